/*
 * Passes written bytes to a target stream buffer according to a state: kept while Holding,
 * discarded while Dropping, sent while Passing. The first write after OpeningWritten finds the
 * state Armed and sends the kept opening ahead of its own bytes.
 */
#include "inkforge/rasterfilter/DocumentOutputBuffer.h"

namespace inkforge {
namespace rasterfilter {

DocumentOutputBuffer::int_type DocumentOutputBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize DocumentOutputBuffer::xsputn(const char* data, std::streamsize size)
{
    switch (m_state) {
    case State::Holding:
        m_held.append(data, size_t(size));
        return size;
    case State::Dropping:
        return size;
    case State::Armed:
        if (!Release()) return 0;
        break;
    case State::Passing:
        break;
    }
    const std::streamsize written = m_pTarget->sputn(data, size);
    // Only what the target accepted is captured; the opening goes out through Release and so is
    // not part of a capture.
    if (m_pCapture && written > 0) m_pCapture->append(data, size_t(written));
    return written;
}

int DocumentOutputBuffer::sync()
{
    return m_state == State::Passing ? m_pTarget->pubsync() : 0;
}

bool DocumentOutputBuffer::Release()
{
    m_state = State::Passing;
    m_opening.swap(m_held);
    m_held.clear();
    return m_pTarget->sputn(m_opening.data(), std::streamsize(m_opening.size())) ==
           std::streamsize(m_opening.size());
}

}  // namespace rasterfilter
}  // namespace inkforge
