/*
 * Lets code that writes to a standard ostream feed an XPS print pipeline. The ostream owns a
 * buffer object, and that object holds a reference on the write stream and forwards the output to
 * it unbuffered. Positions are kept by counting the bytes the pipeline reports as written, so the
 * stream can move forward but not back. Reading is refused with an exception.
 */
#pragma once

#include <filterpipeline.h>

#include <ostream>
#include <stdexcept>
#include <streambuf>

namespace base {
namespace xps {
namespace io {

// A stream buffer without a put area over a pipeline write stream: every
// character and every block goes straight to WriteBytes. tellp() reports the
// bytes written so far; seekp(n, cur) writes n zero bytes.
template <class CharT, class Traits = std::char_traits<CharT>>
class PrintStreamBufBase : public std::basic_streambuf<CharT, Traits> {
public:
    typedef typename Traits::int_type int_type;
    typedef typename Traits::pos_type pos_type;
    typedef typename Traits::off_type off_type;

    explicit PrintStreamBufBase(IPrintWriteStream* stream) : m_pWriteStream(stream)
    {
        // Holds its own reference, so the caller may release the stream while the buffer lives.
        if (m_pWriteStream) m_pWriteStream->AddRef();
    }
    ~PrintStreamBufBase() override
    {
        if (m_pWriteStream) m_pWriteStream->Release();
    }
    PrintStreamBufBase(const PrintStreamBufBase&) = delete;
    PrintStreamBufBase& operator=(const PrintStreamBufBase&) = delete;

protected:
    int_type overflow(int_type c) override
    {
        // Without a put area, sputc lands here for each character. Returning eof makes the ostream
        // set badbit.
        if (Traits::eq_int_type(c, Traits::eof()) || !m_pWriteStream) return Traits::eof();
        CharT character = Traits::to_char_type(c);
        ULONG written = 0;
        HRESULT hr = m_pWriteStream->WriteBytes(&character, sizeof character, &written);
        // Counted before the result is checked, so bytes accepted ahead of a failure still show in
        // the position.
        m_written += written;
        return FAILED(hr) ? Traits::eof() : c;
    }

    std::streamsize xsputn(const CharT* data, std::streamsize count) override
    {
        if (!m_pWriteStream) throw std::logic_error("write data from buffer which to use for read.");
        ULONG written = 0;
        HRESULT hr = m_pWriteStream->WriteBytes(data, ULONG(count * sizeof(CharT)), &written);
        m_written += written;
        // The ostream's output functions catch this and set badbit; it reaches their caller only
        // if badbit is enabled in exceptions().
        if (FAILED(hr)) throw std::overflow_error("IPrintWriteStream::WriteBytes failed.");
        // Converts bytes back to characters: with a two-byte CharT, 10 bytes written are reported
        // as 5.
        return std::streamsize(written / sizeof(CharT));
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override
    {
        if (way != std::ios_base::beg && way != std::ios_base::cur && way != std::ios_base::end)
            throw std::invalid_argument("invalide std::ios_base::seekdir");
        // Moves backwards, from the start or from the end are reported as failed with -1, as the
        // pipeline stream is written in sequence.
        if (offset < 0 || way != std::ios_base::cur) return pos_type(off_type(-1));
        if (which & std::ios_base::in) throw std::logic_error("read data from buffer which to use for write.");
        // Skipping forward writes zero characters one by one. With char and 10 bytes written,
        // seekp(3, cur) adds three and returns 13; tellp() arrives with offset 0, writes nothing
        // and returns the count.
        for (off_type i = 0; i < offset; ++i)
            if (Traits::eq_int_type(overflow(Traits::to_int_type(CharT())), Traits::eof()))
                return pos_type(off_type(-1));
        return pos_type(off_type(m_written));
    }

    // Absolute positions are refused, even the current one.
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(off_type(-1)); }

    int_type underflow() override { throw std::logic_error("read data from buffer which to use for write."); }
    int_type uflow() override { throw std::logic_error("read data from buffer which to use for write."); }
    std::streamsize xsgetn(CharT*, std::streamsize) override
    {
        throw std::logic_error("read data from buffer which to use for write.");
    }
    // Nothing is held back here, so a flush has nothing to send.
    int sync() override { return 0; }
    std::streamsize showmanyc() override { return 0; }

private:
    IPrintWriteStream* m_pWriteStream;
    ULONGLONG m_written = 0;
};

// A standard output stream over a pipeline write stream; writers hand it whole
// blocks, since each call reaches the pipeline directly.
template <class CharT, class Traits = std::char_traits<CharT>>
class OutPrintStreamBase : public std::basic_ostream<CharT, Traits> {
public:
    explicit OutPrintStreamBase(IPrintWriteStream* stream)
        : std::basic_ostream<CharT, Traits>(nullptr), m_pBuffer(new (std::nothrow) PrintStreamBufBase<CharT, Traits>(stream))
    {
        // The buffer does not exist yet when the base class is constructed, so it is attached
        // here; init also resets the stream state to match the buffer.
        this->init(m_pBuffer);
        if (!m_pBuffer) this->setstate(std::ios_base::badbit);
    }
    // A basic_ostream does not own its buffer, so it is deleted here.
    ~OutPrintStreamBase() override { delete m_pBuffer; }

private:
    PrintStreamBufBase<CharT, Traits>* m_pBuffer;
};

}  // namespace io
}  // namespace xps
}  // namespace base
