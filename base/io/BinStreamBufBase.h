#pragma once

#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <streambuf>

namespace base {
namespace io {

// A growable in-memory byte buffer read and written through one stream: data
// written can be read back; reading ends at the furthest position ever written.
// The capacity starts at 256 bytes and doubles when the put position reaches
// it; new space is zero-filled.
template <class CharT, class Traits = std::char_traits<CharT>>
class BinStreamBufBase : public std::basic_streambuf<CharT, Traits> {
public:
    typedef typename Traits::int_type int_type;
    typedef typename Traits::pos_type pos_type;
    typedef typename Traits::off_type off_type;

    BinStreamBufBase() : m_buffer(new CharT[256](), std::default_delete<CharT[]>()), m_capacity(256) {}

    size_t Capacity() const { return m_capacity; }

protected:
    int_type overflow(int_type c) override
    {
        if (Traits::eq_int_type(c, Traits::eof())) return Traits::not_eof(c);
        if (m_put >= m_capacity) Grow();
        m_buffer.get()[m_put++] = Traits::to_char_type(c);
        if (m_put > m_end) m_end = m_put;
        return c;
    }

    std::streamsize xsputn(const CharT* data, std::streamsize count) override
    {
        for (std::streamsize i = 0; i < count; ++i) overflow(Traits::to_int_type(data[i]));
        return count;
    }

    int_type underflow() override
    {
        return m_get < m_end ? Traits::to_int_type(m_buffer.get()[m_get]) : Traits::eof();
    }

    int_type uflow() override
    {
        return m_get < m_end ? Traits::to_int_type(m_buffer.get()[m_get++]) : Traits::eof();
    }

    std::streamsize xsgetn(CharT* data, std::streamsize count) override
    {
        size_t available = m_get < m_end ? m_end - m_get : 0;
        size_t taken = size_t(count) < available ? size_t(count) : available;
        Traits::copy(data, m_buffer.get() + m_get, taken);
        m_get += taken;
        return std::streamsize(taken);
    }

    std::streamsize showmanyc() override { return m_get < m_end ? std::streamsize(m_end - m_get) : -1; }

    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override
    {
        pos_type result = pos_type(off_type(-1));
        if (which & std::ios_base::in) {
            if (!Move(m_get, offset, way)) return pos_type(off_type(-1));
            result = pos_type(off_type(m_get));
        }
        if (which & std::ios_base::out) {
            if (!Move(m_put, offset, way)) return pos_type(off_type(-1));
            result = pos_type(off_type(m_put));
        }
        return result;
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    bool Move(size_t& position, off_type offset, std::ios_base::seekdir way)
    {
        off_type base;
        if (way == std::ios_base::beg)
            base = 0;
        else if (way == std::ios_base::cur)
            base = off_type(position);
        else if (way == std::ios_base::end)
            base = off_type(m_capacity);
        else
            throw std::invalid_argument("invalide std::ios_base::seekdir");
        off_type target = base + offset;
        if (target < 0 || target > off_type(m_capacity)) return false;
        position = size_t(target);
        return true;
    }

    void Grow()
    {
        size_t capacity = m_capacity * 2;
        std::shared_ptr<CharT> grown(new CharT[capacity](), std::default_delete<CharT[]>());
        Traits::copy(grown.get(), m_buffer.get(), m_capacity);
        m_buffer = grown;
        m_capacity = capacity;
    }

    std::shared_ptr<CharT> m_buffer;
    size_t m_capacity;
    size_t m_get = 0;
    size_t m_put = 0;
    size_t m_end = 0;
};

template <class CharT, class Traits = std::char_traits<CharT>>
class IOBinStreamBase : public std::basic_iostream<CharT, Traits> {
public:
    typedef BinStreamBufBase<CharT, Traits> Buffer;

    IOBinStreamBase() : std::basic_iostream<CharT, Traits>(nullptr), m_pBuffer(std::make_shared<Buffer>())
    {
        this->init(m_pBuffer.get());
    }
    Buffer& GetBuffer() { return *m_pBuffer; }

private:
    std::shared_ptr<Buffer> m_pBuffer;
};

}  // namespace io
}  // namespace base
