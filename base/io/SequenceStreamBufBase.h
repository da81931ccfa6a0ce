#pragma once

#include "base/exception/ErrorText.h"

#include <istream>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <vector>

namespace base {
namespace io {

// Reads five input streams (not owned) one after another, each to its end, as
// one read-only sequence, in chunks of 65536 bytes.
template <class CharT, class Traits = std::char_traits<CharT>>
class SequenceStreamBufBase : public std::basic_streambuf<CharT, Traits> {
public:
    typedef std::basic_istream<CharT, Traits> Stream;
    typedef typename Traits::int_type int_type;
    static constexpr size_t StreamCount = 5;

    explicit SequenceStreamBufBase(Stream* streams[StreamCount]) : m_bufferingSize(65536)
    {
        if (!streams) BASE_THROW(std::invalid_argument, "streams is null.");
        for (size_t i = 0; i < StreamCount; ++i) {
            if (!streams[i]) BASE_THROW(std::invalid_argument, "streams content is null.");
            m_streams.push_back(streams[i]);
        }
        if (m_bufferingSize == 0) BASE_THROW(std::invalid_argument, "m_bufferingSize is null.");
        m_buffer.resize(m_bufferingSize);
        this->setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
    }

protected:
    int_type underflow() override
    {
        if (this->gptr() < this->egptr()) return Traits::to_int_type(*this->gptr());
        while (m_current < m_streams.size()) {
            Stream& stream = *m_streams[m_current];
            stream.read(m_buffer.data(), std::streamsize(m_bufferingSize));
            std::streamsize count = stream.gcount();
            if (stream.eof() || count == 0) ++m_current;
            if (count > 0) {
                this->setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + count);
                return Traits::to_int_type(*this->gptr());
            }
        }
        return Traits::eof();
    }

private:
    size_t m_bufferingSize;
    std::vector<CharT> m_buffer;
    size_t m_current = 0;
    std::vector<Stream*> m_streams;
};

template <class CharT, class Traits = std::char_traits<CharT>>
class InSequenceStreamBase : public std::basic_istream<CharT, Traits> {
public:
    typedef SequenceStreamBufBase<CharT, Traits> Buffer;

    explicit InSequenceStreamBase(typename Buffer::Stream* streams[Buffer::StreamCount])
        : std::basic_istream<CharT, Traits>(nullptr), m_pBuffer(std::make_shared<Buffer>(streams))
    {
        this->init(m_pBuffer.get());
    }

private:
    std::shared_ptr<Buffer> m_pBuffer;
};

}  // namespace io
}  // namespace base
