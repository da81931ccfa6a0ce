#pragma once

// Code buffers: one per code stream, a 1024-byte area handed to or filled by
// the caller's callback.

#include <cstddef>
#include <cstdint>

#include "base/imaging/alla/Buffer.h"

namespace base {
namespace imaging {
namespace alla {

class CodeBuffer : public Buffer {
public:
    static constexpr int kAreaBytes = Info::kCodeBufferBytes;
    static constexpr int kSpareBytes = 4;

    CodeBuffer(const MemoryHooks* hooks, ErrorState* error, Callback callback, void* user);

    void set_callback(Callback callback, void* user)
    {
        m_callback = callback;
        m_pUser = user;
    }

protected:
    std::uint8_t* area() { return data() + kSpareBytes; }

    Callback m_callback;
    void* m_pUser;
    std::uint32_t m_accumulator = 0;
    int m_position = 0;
};

// Writing side. Bits fill a 32-bit accumulator from its most significant bit;
// whole words go to the area most significant byte first; a full area goes
// to callback_out.
class OutCodeBuffer : public CodeBuffer {
public:
    OutCodeBuffer(const MemoryHooks* hooks, ErrorState* error, Callback callback, void* user);

    // Puts the low n bits (1 to 32) of value; higher bits are ignored.
    void put(std::uint32_t n, std::uint32_t value)
    {
        if (n == 0) return;
        if (n < 32) value &= (1u << n) - 1u;
        const int k = 32 - static_cast<int>(n) - static_cast<int>(m_bits & 31);
        m_bits += n;
        if (k > 0) {
            m_accumulator |= value << k;
        } else {
            store_word(m_accumulator | (value >> -k));
            // k = 0 leaves no bit over; a shift by 32 would be undefined.
            m_accumulator = k == 0 ? 0u : value << (32 + k);
        }
    }

    // Pads to a byte boundary with 1-bits.
    void align();
    // Aligns, stores the partial word and hands out the rest of the area.
    void flush();
    void reset();

    std::uint64_t bits() const { return m_bits; }
    std::int64_t coded_bytes() const { return static_cast<std::int64_t>((m_bits + 7) / 8); }
    std::int64_t handed_bytes() const { return m_handed; }

private:
    void store_word(std::uint32_t word)
    {
        if (m_position + 4 <= kAreaBytes) {
            std::uint8_t* out = area() + m_position;
            out[0] = static_cast<std::uint8_t>(word >> 24);
            out[1] = static_cast<std::uint8_t>(word >> 16);
            out[2] = static_cast<std::uint8_t>(word >> 8);
            out[3] = static_cast<std::uint8_t>(word);
            m_position += 4;
            if (m_position == kAreaBytes) hand_out_full();
            return;
        }
        for (int shift = 24; shift >= 0; shift -= 8) store_byte(static_cast<std::uint8_t>(word >> shift));
    }
    void store_byte(std::uint8_t byte);
    void hand_out_full();

    std::uint64_t m_bits = 0;
    std::int64_t m_handed = 0;
    bool m_failed = false;
};

// Reading side: two bytes at a time into a 32-bit accumulator.
class InCodeBuffer : public CodeBuffer {
public:
    InCodeBuffer(const MemoryHooks* hooks, ErrorState* error, Callback callback, void* user);

    // n from 1 to 16.
    std::uint32_t take(int n)
    {
        m_unread -= n;
        if (m_unread < 0) {
            m_bits = (m_bits << 16) | next_two_bytes(m_unread + n);
            m_unread += 16;
        }
        return static_cast<std::uint32_t>(m_bits >> m_unread) & ((1u << n) - 1u);
    }
    void untake(int n) { m_unread += n; }
    // At least n bits (n up to 16) ready for peek, taking four more bytes of
    // the area when it holds them; false near the end of the area, where
    // take's own refilling rules apply.
    bool ensure(int n)
    {
        if (m_unread >= n) return true;
        if (m_end - m_position < 4) return false;
        const std::uint8_t* in = area() + m_position;
        m_position += 4;
        m_taken += 4;
        m_bits = (m_bits << 32) | (static_cast<std::uint32_t>(in[0]) << 24) | (static_cast<std::uint32_t>(in[1]) << 16) |
                 (static_cast<std::uint32_t>(in[2]) << 8) | in[3];
        m_unread += 32;
        return true;
    }
    // The next n ensured bits, left unread.
    std::uint32_t peek(int n) const { return static_cast<std::uint32_t>(m_bits >> (m_unread - n)) & ((1u << n) - 1u); }
    void skip(int n) { m_unread -= n; }
    void align() { m_unread -= m_unread % 8; }
    void reset();

    // Bytes of the stream used so far.
    std::int64_t position() const { return m_taken - m_unread / 8; }
    // Bytes that callback_in has delivered.
    std::int64_t delivered() const { return m_delivered; }

    // Aligns and copies the unread bytes; returns how many were copied.
    std::size_t drain(std::uint8_t* out, std::size_t capacity);

private:
    static constexpr std::uint32_t kFiller = 0xFF;
    // Look-ahead past the end of a stream may read this many filler bytes.
    static constexpr int kMaxFillerBytes = 4;

    std::uint32_t next_two_bytes(int unreadBefore)
    {
        if (m_end - m_position >= 2) {
            const std::uint8_t* in = area() + m_position;
            m_position += 2;
            m_taken += 2;
            return (static_cast<std::uint32_t>(in[0]) << 8) | in[1];
        }
        return next_two_bytes_refilling(unreadBefore);
    }
    std::uint32_t next_two_bytes_refilling(int unreadBefore);
    bool next_byte(std::uint32_t& byte);
    std::uint32_t filler_byte();

    // Unread bits are the low m_unread bits (at most 47).
    std::uint64_t m_bits = 0;
    int m_unread = 0;
    int m_end = 0;
    int m_filler = 0;
    std::int64_t m_taken = 0;
    std::int64_t m_delivered = 0;
};

}  // namespace alla
}  // namespace imaging
}  // namespace base
