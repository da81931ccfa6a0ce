/*
 * Moves code bytes between the bit accumulators and the area that the callbacks empty or fill. The
 * inline put and take in the header handle the common case and come here when the area is full,
 * runs low or has to be flushed. Errors are recorded in the shared ErrorState rather than
 * returned, so coding carries on until the caller looks there.
 */
#include "base/imaging/alla/CodeBuffer.h"

#include <cstring>

namespace base {
namespace imaging {
namespace alla {

CodeBuffer::CodeBuffer(const MemoryHooks* hooks, ErrorState* error, Callback callback, void* user)
    : Buffer(kAreaBytes + kSpareBytes, hooks, error), m_callback(callback), m_pUser(user)
{
}

OutCodeBuffer::OutCodeBuffer(const MemoryHooks* hooks, ErrorState* error, Callback callback, void* user)
    : CodeBuffer(hooks, error, callback, user)
{
}

void OutCodeBuffer::store_byte(std::uint8_t byte)
{
    area()[m_position++] = byte;
    if (m_position == kAreaBytes) hand_out_full();
}

void OutCodeBuffer::hand_out_full()
{
    // Rewound before the failure check: after a failed callback, later codes overwrite the area
    // instead of running past its end. They are dropped until reset.
    m_position = 0;
    if (m_failed) return;
    const int written = m_callback != nullptr ? m_callback(area(), kAreaBytes, m_pUser) : 0;
    if (written != kAreaBytes) {
        m_failed = true;
        m_pError->set(kErrorWriteCallback);
        return;
    }
    m_handed += written;
}

void OutCodeBuffer::align()
{
    // After 13 bits rest is 5, so three 1-bits are added to make 16.
    const std::uint32_t rest = static_cast<std::uint32_t>(m_bits % 8);
    if (rest != 0) put(8 - rest, 0xFFu);
}

void OutCodeBuffer::flush()
{
    align();
    // put has already stored the complete words, so 0 to 3 whole bytes remain at the top of the
    // accumulator. With 16 bits, two bytes are taken, at shifts 24 and 16.
    const int pendingBytes = static_cast<int>(m_bits % 32) / 8;
    for (int i = 0; i < pendingBytes; ++i) store_byte(static_cast<std::uint8_t>(m_accumulator >> (24 - 8 * i)));
    m_accumulator = 0;
    // May be 0 when the area has just been handed out; the callback is still called and must then
    // return 0. Position and bit count are kept, so reset has to come before a new stream.
    const int rest = m_position;
    if (m_failed) return;
    const int written = m_callback != nullptr ? m_callback(area(), rest, m_pUser) : 0;
    if (written != rest) {
        m_failed = true;
        m_pError->set(kErrorFlushCallback);
        return;
    }
    m_handed += written;
}

void OutCodeBuffer::reset()
{
    m_bits = 0;
    m_accumulator = 0;
    m_position = 0;
    m_handed = 0;
    m_failed = false;
}

InCodeBuffer::InCodeBuffer(const MemoryHooks* hooks, ErrorState* error, Callback callback, void* user)
    : CodeBuffer(hooks, error, callback, user)
{
}

void InCodeBuffer::reset()
{
    m_bits = 0;
    m_unread = 0;
    m_position = 0;
    m_end = 0;
    m_filler = 0;
    m_taken = 0;
    m_delivered = 0;
}

bool InCodeBuffer::next_byte(std::uint32_t& byte)
{
    if (m_position >= m_end) {
        int got = m_callback != nullptr ? m_callback(area(), kAreaBytes, m_pUser) : 0;
        if (got < 0) got = 0;
        // Keeps m_end inside the area whatever the callback returns.
        if (got > kAreaBytes) got = kAreaBytes;
        m_delivered += got;
        m_position = 0;
        m_end = got;
        if (got == 0) return false;
    }
    byte = area()[m_position++];
    ++m_taken;
    return true;
}

// The limit counts over the whole stream. The fifth filler byte sets the error but is still
// returned like the others.
std::uint32_t InCodeBuffer::filler_byte()
{
    ++m_taken;
    if (++m_filler > kMaxFillerBytes) m_pError->set(kErrorReadCallback);
    return kFiller;
}

// unreadBefore is the number of bits that were unread before the current take. At the end of the
// stream, take(5) with 3 bits left passes 3 and gets filler without an error at this point, while
// with 0 bits left it sets the error.
std::uint32_t InCodeBuffer::next_two_bytes_refilling(int unreadBefore)
{
    std::uint32_t high = 0;
    if (!next_byte(high)) {
        // Nothing left at all: fine as look-ahead behind unread bits, an
        // error when the symbol itself starts past the end.
        if (unreadBefore <= 0) m_pError->set(kErrorReadCallback);
        high = filler_byte();
        return (high << 8) | filler_byte();
    }
    // A single byte left over is data; only the byte after it is filler.
    std::uint32_t low = 0;
    if (!next_byte(low)) low = filler_byte();
    return (high << 8) | low;
}

std::size_t InCodeBuffer::drain(std::uint8_t* out, std::size_t capacity)
{
    // Drops the rest of a partly read byte: 19 unread bits become 16, which come out as two bytes,
    // earliest first. The area follows, since its bytes come later in the stream. The callback is
    // not asked for more.
    align();
    std::size_t copied = 0;
    while (m_unread >= 8 && copied < capacity) {
        m_unread -= 8;
        out[copied++] = static_cast<std::uint8_t>(m_bits >> m_unread);
    }
    while (m_position < m_end && copied < capacity) out[copied++] = area()[m_position++];
    return copied;
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
