/*
 * Finds how far a line repeats earlier pixels and writes such repeats back. init derives a
 * referer's mode from its code, and set_line, due for each new line, turns the code into a pointer
 * to the unit that position 0 refers to. Predictor then measures runs by comparing blocks, then
 * words, then bytes, while Distributor writes runs of a given length. Both take references and the
 * RUC value through the same Referer methods, so they agree only while their lines and remembered
 * units match.
 */
#include "base/imaging/alla/Referer.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace base {
namespace imaging {
namespace alla {

namespace {

// memcpy allows any alignment, and since the words are only tested for equality, byte order does
// not matter.
inline std::uint64_t Load64(const std::uint8_t* p)
{
    std::uint64_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

#if defined(__SSE2__)
// The start of the first 64-byte block, below blocks, where a and b differ;
// b steps with a, or is one 64-byte block that repeats (bRepeats).
inline int EqualBlocks(const std::uint8_t* a, const std::uint8_t* b, bool bRepeats, int blocks)
{
    int i = 0;
    for (; i + 64 <= blocks; i += 64) {
        const __m128i* x = reinterpret_cast<const __m128i*>(a + i);
        const __m128i* y = reinterpret_cast<const __m128i*>(b + (bRepeats ? 0 : i));
        const __m128i equal = _mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(x), _mm_loadu_si128(y)),
                          _mm_cmpeq_epi8(_mm_loadu_si128(x + 1), _mm_loadu_si128(y + 1))),
            _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(x + 2), _mm_loadu_si128(y + 2)),
                          _mm_cmpeq_epi8(_mm_loadu_si128(x + 3), _mm_loadu_si128(y + 3))));
        // One differing byte in any of the four vectors clears a mask bit. The block's start is
        // returned, and the caller's word loop finds the exact byte.
        if (_mm_movemask_epi8(equal) != 0xFFFF) break;
    }
    return i;
}
#endif

// Equal bytes from the start, at most limit; reads whole words, which may
// pass the limit (the line slots have slack behind them). The first inLine
// bytes lie inside the line and are compared in blocks.
inline int EqualBytes(const std::uint8_t* a, const std::uint8_t* b, int limit, int inLine)
{
    int i = 0;
#if defined(__SSE2__)
    // With 150 bytes to compare inside the line, only the blocks at 0 and 64 fit; if both are
    // equal, the word loop goes on from 128.
    i = EqualBlocks(a, b, false, std::min(limit, inLine));
#else
    (void)inLine;
#endif
    while (i < limit) {
        if (Load64(a + i) != Load64(b + i)) {
            while (a[i] == b[i]) ++i;
            // The words differ, so the scan ends within them, but perhaps past the limit: with
            // limit 10 and the first difference at 13 the result is 10.
            return i < limit ? i : limit;
        }
        i += 8;
    }
    return limit;
}

inline int EqualToPattern(const std::uint8_t* a, std::uint64_t pattern, int limit, int inLine)
{
    int i = 0;
#if defined(__SSE2__)
    std::uint64_t block[8];
    for (std::uint64_t& word : block) word = pattern;
    // i moves by 64 here and by 8 below, so each compare starts at the pattern's first byte.
    i = EqualBlocks(a, reinterpret_cast<const std::uint8_t*>(block), true, std::min(limit, inLine));
#else
    (void)inLine;
#endif
    while (i < limit) {
        const std::uint64_t word = Load64(a + i);
        if (word != pattern) {
            std::uint8_t bytes[8];
            std::memcpy(bytes, &pattern, sizeof(bytes));
            int j = 0;
            while (a[i + j] == bytes[j]) ++j;
            i += j;
            return i < limit ? i : limit;
        }
        i += 8;
    }
    return limit;
}

}  // namespace

bool Referer::init(std::int32_t code, int unitBytes, const std::uint8_t* initial)
{
    m_code = code;
    m_unitBytes = unitBytes;
    // Eight bytes are read from initial whatever the unit size.
    std::memcpy(m_a, initial, sizeof(m_a));
    std::memcpy(m_b, initial, sizeof(m_b));
    if (code == 1) m_mode = kModeValue;
    else if ((code >= 2 && code <= 32) || (code >= 128 && code <= 131)) m_mode = kModeCopy;
    else if (code == 240) m_mode = kModeRuc;
    else if (code == 255) m_mode = kModeNone;
    else return false;
    return true;
}

void Referer::set_line(std::uint8_t* current, std::uint8_t* previous)
{
    m_pCurrent = current;
    std::ptrdiff_t displacement;
    const std::uint8_t* base = current;
    if (m_code >= 2 && m_code <= 32) {
        displacement = -m_code;
    } else if (m_code >= 128 && m_code <= 131) {
        base = previous;
        // Codes 128 to 131 give -1, 0, 1 and 2, from one unit left of the position above to two
        // units right of it.
        displacement = m_code - 129;
    } else {
        displacement = -1;
    }
    // For position 0, code 32 points 32 units before the line, so the memory there must be
    // readable.
    m_pReference = base + displacement * m_unitBytes;
}

int Predictor::run_length(int position, int cap, int units) const
{
    if (cap <= 0) return 0;
    const std::uint8_t* here = m_pCurrent + static_cast<std::ptrdiff_t>(position) * m_unitBytes;
    // The results below are divided by the unit size, which drops a partly equal unit: 11 equal
    // bytes of 4-byte units make a run of 2.
    const int limit = cap * m_unitBytes;
    const int inLine = (units - position) * m_unitBytes;
    switch (m_mode) {
    case kModeCopy:
    case kModeValue:
        // A value run is a copy run from the unit to the left.
        return EqualBytes(here, reference(position), limit, inLine) / m_unitBytes;
    case kModeRuc: {
        const std::uint8_t* value = ruc_value(position);
        std::uint8_t word[8];
        // Fills the word with whole units, so the unit size has to divide 8; a 2-byte unit is
        // written four times.
        for (int i = 0; i < 8; i += m_unitBytes) std::memcpy(word + i, value, static_cast<std::size_t>(m_unitBytes));
        std::uint64_t pattern;
        std::memcpy(&pattern, word, sizeof(pattern));
        return EqualToPattern(here, pattern, limit, inLine) / m_unitBytes;
    }
    default:
        return 0;
    }
}

bool Predictor::predicts(int position, int offset) const
{
    const std::size_t unit = static_cast<std::size_t>(m_unitBytes);
    const std::uint8_t* here = m_pCurrent + static_cast<std::ptrdiff_t>(position + offset) * m_unitBytes;
    switch (m_mode) {
    case kModeCopy:
    case kModeValue:
        return std::memcmp(here, reference(position + offset), unit) == 0;
    case kModeRuc:
        // The value is chosen at the start of the run and holds for all of it, whereas a copy's
        // reference moves with the offset.
        return std::memcmp(here, ruc_value(position), unit) == 0;
    default:
        return false;
    }
}

void Distributor::distribute(int position, int count)
{
    std::uint8_t* target = m_pCurrent + static_cast<std::ptrdiff_t>(position) * m_unitBytes;
    const std::size_t bytes = static_cast<std::size_t>(count) * m_unitBytes;
    const std::size_t unit = static_cast<std::size_t>(m_unitBytes);
    switch (m_mode) {
    case kModeCopy: {
        const std::uint8_t* source = reference(position);
        // With code 2 and a run of six units, only the first two source units exist yet. The
        // others are written by this loop itself, which memmove would not reproduce.
        if (source < target && static_cast<std::size_t>(target - source) < bytes) {
            // Overlapping forward copy repeats the period.
            for (std::size_t i = 0; i < bytes; ++i) target[i] = source[i];
        } else {
            std::memmove(target, source, bytes);
        }
        break;
    }
    case kModeValue: {
        const std::uint8_t* value = reference(position);
        for (std::size_t i = 0; i < bytes; i += unit) std::memcpy(target + i, value, unit);
        break;
    }
    case kModeRuc: {
        std::uint8_t value[8];
        // Chosen once, before the run is written: with A = 7, B = 9 and a 7 to the left, the run
        // repeats 9.
        std::memcpy(value, ruc_value(position), unit);
        for (std::size_t i = 0; i < bytes; i += unit) std::memcpy(target + i, value, unit);
        break;
    }
    default:
        break;
    }
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
