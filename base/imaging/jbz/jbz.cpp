#include "base/imaging/jbz/jbz.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace base {
namespace imaging {
namespace jbz {
namespace {

// QM-coder probability estimation (T.82 Table 24): Qe, next state after an
// MPS, next state after an LPS and the MPS switch flag.
constexpr std::uint16_t kQe[113] = {
    0x5a1d, 0x2586, 0x1114, 0x080b, 0x03d8, 0x01da, 0x00e5, 0x006f, 0x0036, 0x001a, 0x000d, 0x0006,
    0x0003, 0x0001, 0x5a7f, 0x3f25, 0x2cf2, 0x207c, 0x17b9, 0x1182, 0x0cef, 0x09a1, 0x072f, 0x055c,
    0x0406, 0x0303, 0x0240, 0x01b1, 0x0144, 0x00f5, 0x00b7, 0x008a, 0x0068, 0x004e, 0x003b, 0x002c,
    0x5ae1, 0x484c, 0x3a0d, 0x2ef1, 0x261f, 0x1f33, 0x19a8, 0x1518, 0x1177, 0x0e74, 0x0bfb, 0x09f8,
    0x0861, 0x0706, 0x05cd, 0x04de, 0x040f, 0x0363, 0x02d4, 0x025c, 0x01f8, 0x01a4, 0x0160, 0x0125,
    0x00f6, 0x00cb, 0x00ab, 0x008f, 0x5b12, 0x4d04, 0x412c, 0x37d8, 0x2fe8, 0x293c, 0x2379, 0x1edf,
    0x1aa9, 0x174e, 0x1424, 0x119c, 0x0f6b, 0x0d51, 0x0bb6, 0x0a40, 0x5832, 0x4d1c, 0x438e, 0x3bdd,
    0x34ee, 0x2eae, 0x299a, 0x2516, 0x5570, 0x4ca9, 0x44d9, 0x3e22, 0x3824, 0x32b4, 0x2e17, 0x56a8,
    0x4f46, 0x47e5, 0x41cf, 0x3c3d, 0x375e, 0x5231, 0x4c0f, 0x4639, 0x415e, 0x5627, 0x50e7, 0x4b85,
    0x5597, 0x504f, 0x5a10, 0x5522, 0x59eb};

constexpr std::uint8_t kNextMps[113] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  13,  15,  16,  17,  18,  19,  20, 21, 22, 23,
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 9,   37,  38,  39,  40,  41,  42,  43,  44, 45, 46,
    47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59,  60,  61,  62,  63,  32,  65,  66,  67, 68, 69,
    70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 48, 81, 82,  83,  84,  85,  86,  87,  71,  89,  90, 91, 92,
    93, 94, 86, 96, 97, 98, 99, 100, 93, 102, 103, 104, 99, 106, 107, 103, 109, 107, 111, 109, 111};

constexpr std::uint8_t kNextLps[113] = {
    1,  14, 16, 18, 20, 23, 25, 28, 30, 33, 35, 9,   10,  12, 15,  36,  38,  39,  40,  42,  43,  45, 46,
    48, 49, 51, 52, 54, 56, 57, 59, 60, 62, 63, 32,  33,  37, 64,  65,  67,  68,  69,  70,  72,  73, 74,
    75, 77, 78, 79, 48, 50, 50, 51, 52, 53, 54, 55,  56,  57, 58,  59,  61,  61,  65,  80,  81,  82, 83,
    84, 86, 87, 87, 72, 72, 74, 74, 75, 77, 77, 80,  88,  89, 90,  91,  92,  93,  86,  88,  95,  96, 97,
    99, 99, 93, 95, 101, 102, 103, 104, 99, 105, 106, 107, 103, 105, 108, 109, 110, 111, 110, 112, 112};

// States whose LPS exchanges the meaning of MPS and LPS.
constexpr bool SwitchesMps(unsigned index)
{
    return index == 0 || index == 14 || index == 36 || index == 64 || index == 80 || index == 88 ||
           index == 95 || index == 105 || index == 110 || index == 112;
}

// Each line buffer holds zero bytes before and after the line, so that the
// pixels left of the first and right of the last read as white and the
// word loads around either end stay inside the buffer.
constexpr unsigned kLeftPadding = 8;
constexpr unsigned kRightPadding = 16;
constexpr unsigned kLineBufferBytes = kLeftPadding + jbzMaxWidth / 8 + kRightPadding;
constexpr unsigned kContextCount = 1024;
constexpr unsigned char kEscape = 0xFF;
constexpr unsigned char kStuff = 0x00;
constexpr unsigned char kStripeEndNormal = 0x02;

struct ArithmeticCoder {
    std::uint32_t a;
    std::uint32_t c;
    int ct;
    int buffer;                 // byte that may still be raised by a carry; -1 when none
    std::uint64_t stackedFF;    // 0xFF bytes that may still be raised by a carry
    std::uint64_t heldZeros;    // coded 0x00 bytes not yet known to be followed by data
};

struct EncoderState {
    int error;
    std::uint32_t state;
    int mode;
    std::uint32_t dl, d, p, xd, yd, l0, mx, my, order, options;
    std::uint32_t lineCount;
    bool resetStatistics;
    jbzOutputHandler handler;
    void* user;
    jbzContext* self;
    ArithmeticCoder coder;
    std::uint8_t statistics[kContextCount];  // bit 7 MPS, bits 0-6 state index
    unsigned current;                        // index of the current line buffer
    std::uint8_t lines[3][kLineBufferBytes];
};
static_assert(sizeof(EncoderState) <= jbzContextSize, "encoder state must fit the context record");

int DiscardByte(jbzContext*, unsigned char, void*)
{
    return 0;
}

EncoderState& StateOf(jbzContext* context)
{
    return *std::launder(reinterpret_cast<EncoderState*>(context->m_storage));
}

const EncoderState& StateOf(const jbzContext* context)
{
    return *std::launder(reinterpret_cast<const EncoderState*>(context->m_storage));
}

int Fail(EncoderState& s, int code)
{
    if (s.error == jbzOk) s.error = code;
    return s.error;
}

void PutRaw(EncoderState& s, unsigned char byte)
{
    if (s.handler(s.self, byte, s.user) != 0 && s.error == jbzOk) s.error = jbzErrorOutput;
}

// One byte of coded data: 0xFF is stuffed, 0x00 is held until a non-zero byte
// follows, so a stripe's trailing zero bytes never reach the output.
void PutCoded(EncoderState& s, unsigned char byte)
{
    if (byte == 0) {
        ++s.coder.heldZeros;
        return;
    }
    for (; s.coder.heldZeros != 0; --s.coder.heldZeros) PutRaw(s, 0x00);
    PutRaw(s, byte);
    if (byte == kEscape) PutRaw(s, kStuff);
}

void PutBigEndian32(EncoderState& s, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) PutRaw(s, static_cast<unsigned char>(value >> shift));
}

int CheckParameters(const EncoderState& s)
{
    if (s.dl != 0) return jbzErrorDL;
    if (s.d != 0) return jbzErrorD;
    if (s.p != 1) return jbzErrorP;
    if (s.xd == 0 || s.xd > jbzMaxWidth) return jbzErrorXD;
    if (s.yd == 0) return jbzErrorYD;
    if (s.l0 == 0) return jbzErrorL0;
    if (s.mx > 127) return jbzErrorMX;
    if (s.my != 0) return jbzErrorMY;
    return jbzOk;
}

// BYTEOUT of T.82: carries propagate into the buffered byte and the stacked
// 0xFF bytes. Returns C without the byte.
std::uint32_t ByteOut(EncoderState& s, std::uint32_t c)
{
    ArithmeticCoder& coder = s.coder;
    std::uint32_t temp = c >> 19;
    if (temp > 0xFF) {
        if (coder.buffer >= 0) PutCoded(s, static_cast<unsigned char>(coder.buffer + 1));
        for (; coder.stackedFF != 0; --coder.stackedFF) PutCoded(s, 0x00);
        coder.buffer = static_cast<int>(temp & 0xFF);
    } else if (temp == 0xFF) {
        ++coder.stackedFF;
    } else {
        if (coder.buffer >= 0) PutCoded(s, static_cast<unsigned char>(coder.buffer));
        for (; coder.stackedFF != 0; --coder.stackedFF) PutCoded(s, 0xFF);
        coder.buffer = static_cast<int>(temp);
    }
    return c & 0x7FFFF;
}

// One decision for every statistic byte (bit 7 MPS, bits 0-6 state index)
// and pixel value, indexed by pixel << 8 | statistic: Qe, the statistic byte
// after the decision, whether the pixel is the LPS, and the least A from
// which the decision changes nothing but A (an MPS that needs no
// renormalisation; never for an LPS, as A is at most 0x10000).
struct Decision {
    std::uint32_t quietFrom;
    std::uint16_t qe;
    std::uint8_t next;
    std::uint8_t lps;
};

constexpr unsigned kPixelIndexShift = 8;

struct DecisionTable {
    Decision entry[512];
    constexpr DecisionTable() : entry()
    {
        for (unsigned pixel = 0; pixel < 2; ++pixel)
            for (unsigned statistic = 0; statistic < 256; ++statistic) {
                const unsigned index = statistic & 0x7F, mps = statistic >> 7;
                Decision& d = entry[pixel << kPixelIndexShift | statistic];
                if (index >= 113) {
                    d = {0x10001, 0, 0, 1};
                } else if (pixel == mps) {
                    d = {0x8000u + kQe[index], kQe[index], static_cast<std::uint8_t>((mps << 7) | kNextMps[index]), 0};
                } else {
                    const unsigned lpsMps = SwitchesMps(index) ? mps ^ 1 : mps;
                    d = {0x10001, kQe[index], static_cast<std::uint8_t>((lpsMps << 7) | kNextLps[index]), 1};
                }
            }
    }
};

// Built by the compiler, so ready before any static initialiser runs.
constexpr DecisionTable kDecisions;

// The coder's A and C registers and the shifts left before the next byte of
// C goes out. The line loop holds them in a local and hands them on by
// value, so that they stay in machine registers.
struct Registers {
    std::uint32_t a;
    std::uint32_t c;
    int ct;
};

// Doubles A and C `shifts` times, handing out a byte of C every 8 shifts.
[[gnu::noinline]] Registers ShiftOut(EncoderState& s, Registers r, int shifts)
{
    while (shifts >= r.ct) {
        r.a <<= r.ct;
        r.c = ByteOut(s, r.c << r.ct);
        shifts -= r.ct;
        r.ct = 8;
    }
    r.a <<= shifts;
    r.c <<= shifts;
    r.ct -= shifts;
    return r;
}

// Doubles A and C until A is 0x8000 or more.
inline void Renormalise(EncoderState& s, Registers& r)
{
    const int shifts = __builtin_clz(r.a) - 16;
    if (shifts >= r.ct) {
        r = ShiftOut(s, r, shifts);
        return;
    }
    r.a <<= shifts;
    r.c <<= shifts;
    r.ct -= shifts;
}

// Codes one decision; pixelIndex is the pixel shifted to kPixelIndexShift.
inline void Encode(EncoderState& s, Registers& r, unsigned context, unsigned pixelIndex)
{
    std::uint8_t& statistic = s.statistics[context];
    const Decision& d = kDecisions.entry[statistic | pixelIndex];
    if (r.a >= d.quietFrom) {
        r.a -= d.qe;
        return;
    }
    // The MPS takes the upper part of the interval, unless that has become
    // the smaller one; the LPS takes the lower part, unless that is smaller.
    const std::uint32_t a = r.a - d.qe;
    const std::uint32_t exchange = 0u - (unsigned(a < d.qe) ^ d.lps);
    r.c += a & exchange;
    r.a = (d.qe & exchange) | (a & ~exchange);
    statistic = d.next;
    Renormalise(s, r);
}

void StartStripe(EncoderState& s)
{
    if (s.resetStatistics) {
        std::memset(s.statistics, 0, sizeof(s.statistics));
        s.resetStatistics = false;
    }
    s.coder.a = 0x10000;
    s.coder.c = 0;
    s.coder.ct = 11;
    s.coder.buffer = -1;
    s.coder.stackedFF = 0;
    s.coder.heldZeros = 0;
    s.state = jbzStateInStripe;
}

// FLUSH of T.82, then the stripe's end marker.
void EndStripe(EncoderState& s)
{
    ArithmeticCoder& coder = s.coder;
    std::uint32_t c = coder.c;
    std::uint32_t temp = (coder.a - 1 + c) & 0xFFFF0000u;
    c = temp < c ? temp + 0x8000 : temp;
    c <<= coder.ct;
    if (c & 0xF8000000u) {
        if (coder.buffer >= 0) PutCoded(s, static_cast<unsigned char>(coder.buffer + 1));
        for (; coder.stackedFF != 0; --coder.stackedFF) PutCoded(s, 0x00);
    } else {
        if (coder.buffer >= 0) PutCoded(s, static_cast<unsigned char>(coder.buffer));
        for (; coder.stackedFF != 0; --coder.stackedFF) PutCoded(s, 0xFF);
    }
    PutCoded(s, static_cast<unsigned char>((c >> 19) & 0xFF));
    PutCoded(s, static_cast<unsigned char>((c >> 11) & 0xFF));
    coder.heldZeros = 0;
    PutRaw(s, kEscape);
    PutRaw(s, kStripeEndNormal);
    s.state = jbzStateBetweenStripes;
}

// Codes n decisions that are all the MPS of one context. A decision that
// leaves A at 0x8000 or above changes nothing but A, so the decisions up to
// the next renormalisation are taken in one subtraction; the one that
// renormalises is coded as usual.
inline void EncodeMpsRun(EncoderState& s, Registers& r, unsigned context, std::uint32_t n)
{
    const std::uint8_t& statistic = s.statistics[context];
    while (n != 0) {
        const std::uint32_t qe = kDecisions.entry[statistic].qe;
        const std::uint32_t room = r.a - 0x8000;
        if (n * qe <= room) {
            r.a -= n * qe;
            return;
        }
        const std::uint32_t quiet = room / qe;
        r.a -= quiet * qe;
        Encode(s, r, context, unsigned(statistic >> 7) << kPixelIndexShift);
        n -= quiet + 1;
    }
}

// Codes n decisions of one pixel value in one context.
[[gnu::noinline]] Registers EncodeRun(EncoderState& s, Registers r, unsigned context, unsigned pixel, std::uint32_t n)
{
    for (; n != 0; --n) {
        if ((s.statistics[context] >> 7) == pixel) {
            EncodeMpsRun(s, r, context, n);
            break;
        }
        Encode(s, r, context, pixel << kPixelIndexShift);
    }
    return r;
}

inline std::uint64_t Load64(const std::uint8_t* at)
{
    std::uint64_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// 64 pixels from at on, the first in the most significant bit.
inline std::uint64_t LoadPixels64(const std::uint8_t* at)
{
    const std::uint64_t value = Load64(at);
    return kLittleEndian ? __builtin_bswap64(value) : value;
}

// The number of whole bytes from j on (before end) in which the current line
// and the two above hold only `fill`, and so does the next byte of the lines
// above. Started in the context of all `fill`, every pixel of those bytes is
// `fill` in that same context, and the context after them is that one again.
std::uint32_t UniformBytes(const std::uint8_t* cur, const std::uint8_t* up1, const std::uint8_t* up2, std::uint32_t j,
                           std::uint32_t end, std::uint8_t fill)
{
    std::uint32_t k = j;
    if (kLittleEndian) {
        const std::uint64_t pattern = 0x0101010101010101ull * fill;
        for (; k + 8 <= end; k += 8) {
            const std::uint64_t differs = (Load64(cur + k) ^ pattern) | (Load64(up1 + k) ^ pattern) |
                                          (Load64(up2 + k) ^ pattern) | (Load64(up1 + k + 1) ^ pattern) |
                                          (Load64(up2 + k + 1) ^ pattern);
            if (differs != 0) return k - j + static_cast<std::uint32_t>(__builtin_ctzll(differs) / 8);
        }
    }
    while (k < end && (cur[k] & up1[k] & up2[k] & up1[k + 1] & up2[k + 1]) == fill &&
           (cur[k] | up1[k] | up2[k] | up1[k + 1] | up2[k + 1]) == fill)
        ++k;
    return k - j;
}

constexpr unsigned kAllWhite = 0;
constexpr unsigned kAllBlack = 0x3FF;

// Pixels of a line whose template and own value are all white, or all
// black, code as a run in context kAllWhite or kAllBlack. Such pixels are
// held back and coded when a pixel of another kind comes, which keeps the
// order of decisions.
class QuietRun {
public:
    void Add(EncoderState& s, Registers& r, unsigned pixel, std::uint32_t n)
    {
        if (pixel != m_pixel) Flush(s, r);
        m_pixel = pixel;
        m_count += n;
    }

    void Flush(EncoderState& s, Registers& r)
    {
        if (m_count == 0) return;
        r = EncodeRun(s, r, m_pixel != 0 ? kAllBlack : kAllWhite, m_pixel, m_count);
        m_count = 0;
    }

private:
    unsigned m_pixel = 0;
    std::uint32_t m_count = 0;
};

// Pixels x0 - 8 .. x0 + 55 of the current line and the two above, x0 the
// first pixel of byte j, one bit each, the first in the most significant bit.
// Pixel x0 + i of a line sits at bit 55 - i.
struct Neighbourhood {
    std::uint64_t cur, up1, up2;
    Neighbourhood(const std::uint8_t* curLine, const std::uint8_t* up1Line, const std::uint8_t* up2Line,
                  std::uint32_t j)
        : cur(LoadPixels64(curLine + j - 1)), up1(LoadPixels64(up1Line + j - 1)), up2(LoadPixels64(up2Line + j - 1))
    {
    }
};

// Pixels coded from one neighbourhood: 48, so that every template stays
// inside its 64 bits.
constexpr unsigned kChunkPixels = 48;

// Bit 63 - i set where pixel x0 + i and its template are all white; all
// black in the second.
struct QuietMasks {
    std::uint64_t white, black;
    explicit QuietMasks(const Neighbourhood& n)
    {
        // The line shifted left by 8 + d has pixel x0 + i + d at bit 63 - i.
        const std::uint64_t anyCur = (n.cur << 6) | (n.cur << 7) | (n.cur << 8);
        const std::uint64_t allCur = (n.cur << 6) & (n.cur << 7) & (n.cur << 8);
        const std::uint64_t anyUp1 = (n.up1 << 6) | (n.up1 << 7) | (n.up1 << 8) | (n.up1 << 9) | (n.up1 << 10);
        const std::uint64_t allUp1 = (n.up1 << 6) & (n.up1 << 7) & (n.up1 << 8) & (n.up1 << 9) & (n.up1 << 10);
        const std::uint64_t anyUp2 = (n.up2 << 7) | (n.up2 << 8) | (n.up2 << 9);
        const std::uint64_t allUp2 = (n.up2 << 7) & (n.up2 << 8) & (n.up2 << 9);
        white = ~(anyCur | anyUp1 | anyUp2);
        black = allCur & allUp1 & allUp2;
    }
};

// The bits of mask that lie in runs of kShortestRun or more set bits; shorter
// runs cost less coded one by one.
constexpr unsigned kShortestRun = 8;

inline std::uint64_t LongRuns(std::uint64_t mask)
{
    // Bits that start (from the top) a run of kShortestRun ...
    std::uint64_t starts = mask;
    for (unsigned covered = 1; covered < kShortestRun; covered *= 2)
        starts &= starts << std::min(covered, kShortestRun - covered);
    // ... and the run's bits from each start on.
    std::uint64_t runs = starts;
    for (unsigned covered = 1; covered < kShortestRun; covered *= 2)
        runs |= runs >> std::min(covered, kShortestRun - covered);
    return runs & mask;
}

// The contexts of a chunk's pixels with the three-line template (bits 9-7
// are pixels x-1, x, x+1 two lines above, bits 6-2 pixels x-2 .. x+2 of the
// line above, bits 1-0 pixels x-2 and x-1 of this line) and the pixels
// shifted to kPixelIndexShift. For each byte, a 16-bit window of each line
// starts at pixel x-2 of the byte's first pixel; pixel k of the byte sees it
// shifted left by k.
struct ChunkPixels {
    std::uint16_t context[kChunkPixels];
    std::uint16_t pixelIndex[kChunkPixels];
};

inline unsigned WindowOfByte(std::uint64_t line, unsigned byte)
{
    return unsigned(line >> (42 - 8 * byte)) & 0xFFFF;
}

void TemplateContexts(const Neighbourhood& n, ChunkPixels& out)
{
    static_assert(kPixelIndexShift == 8, "the pixel x sits at bit 13 of its window");
#if defined(__SSE2__)
    const __m128i shifts = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
    const __m128i twoAboveBits = _mm_set1_epi16(0x380);
    const __m128i aboveBits = _mm_set1_epi16(0x7C);
    const __m128i pixelBit = _mm_set1_epi16(0x100);
    for (unsigned byte = 0; byte < kChunkPixels / 8; ++byte) {
        const __m128i cur = _mm_mullo_epi16(_mm_set1_epi16(short(WindowOfByte(n.cur, byte))), shifts);
        const __m128i up1 = _mm_mullo_epi16(_mm_set1_epi16(short(WindowOfByte(n.up1, byte))), shifts);
        const __m128i up2 = _mm_mullo_epi16(_mm_set1_epi16(short(WindowOfByte(n.up2, byte))), shifts);
        const __m128i context = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi16(up2, 5), twoAboveBits),
                                                          _mm_and_si128(_mm_srli_epi16(up1, 9), aboveBits)),
                                             _mm_srli_epi16(cur, 14));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.context + 8 * byte), context);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.pixelIndex + 8 * byte),
                         _mm_and_si128(_mm_srli_epi16(cur, 5), pixelBit));
    }
#else
    for (unsigned byte = 0; byte < kChunkPixels / 8; ++byte) {
        const unsigned cur = WindowOfByte(n.cur, byte), up1 = WindowOfByte(n.up1, byte), up2 = WindowOfByte(n.up2, byte);
        for (unsigned k = 0; k < 8; ++k) {
            const unsigned c = (cur << k) & 0xFFFF, a1 = (up1 << k) & 0xFFFF, a2 = (up2 << k) & 0xFFFF;
            out.context[8 * byte + k] = std::uint16_t(((a2 >> 5) & 0x380) | ((a1 >> 9) & 0x7C) | (c >> 14));
            out.pixelIndex[8 * byte + k] = std::uint16_t((c >> 5) & 0x100);
        }
    }
#endif
}

// Codes the current line: whole bytes of one colour all around in one
// step, then the line in chunks in which the quiet pixels go to the run and
// the others are coded one by one.
void EncodeCurrentLine(EncoderState& s, const std::uint8_t* cur, const std::uint8_t* up1,
                       const std::uint8_t* up2)
{
    Registers r{s.coder.a, s.coder.c, s.coder.ct};
    QuietRun run;
    const std::uint32_t fullBytes = s.xd / 8;
    for (std::uint32_t j = 0; 8 * j < s.xd;) {
        for (const std::uint8_t fill : {std::uint8_t(0x00), std::uint8_t(0xFF)}) {
            if (j < fullBytes && (cur + j)[-1] == fill && (up1 + j)[-1] == fill && (up2 + j)[-1] == fill) {
                const std::uint32_t bytes = UniformBytes(cur, up1, up2, j, fullBytes, fill);
                run.Add(s, r, fill & 1u, 8 * bytes);
                j += bytes;
            }
        }
        if (8 * j >= s.xd) break;
        const Neighbourhood neighbourhood(cur, up1, up2, j);
        const unsigned count = std::min<std::uint32_t>(kChunkPixels, s.xd - 8 * j);
        const QuietMasks quiet(neighbourhood);
        const std::uint64_t inside = ~0ull << (64 - count);
        const std::uint64_t white = LongRuns(quiet.white & inside);
        const std::uint64_t black = LongRuns(quiet.black & inside);
        const std::uint64_t either = white | black;
        ChunkPixels pixels;
        if (either != inside) TemplateContexts(neighbourhood, pixels);
        for (unsigned i = 0; i < count;) {
            const std::uint64_t quietFromHere = either << i;
            if (quietFromHere >> 63) {
                const bool isWhite = (white << i) >> 63;
                const std::uint64_t same = (isWhite ? white : black) << i;
                const unsigned length = same == ~0ull ? 64 - i : unsigned(__builtin_clzll(~same));
                run.Add(s, r, isWhite ? 0u : 1u, length);
                i += length;
                continue;
            }
            const unsigned end = quietFromHere == 0 ? count : std::min(count, i + unsigned(__builtin_clzll(quietFromHere)));
            run.Flush(s, r);
#pragma GCC unroll 4
            for (; i < end; ++i) Encode(s, r, pixels.context[i], pixels.pixelIndex[i]);
        }
        j += kChunkPixels / 8;
    }
    run.Flush(s, r);
    s.coder.a = r.a;
    s.coder.c = r.c;
    s.coder.ct = r.ct;
}

bool IsEncodingState(std::uint32_t state)
{
    return state == jbzStateBetweenStripes || state == jbzStateEncoding || state == jbzStateInStripe;
}

}  // namespace

int jbzEncodeInit(jbzContext* context, int mode, unsigned long version, unsigned long constant,
                  unsigned long contextSize)
{
    if (context == nullptr || contextSize != jbzContextSize) return jbzErrorInterface;
    if (mode < 0 || mode > 2) return jbzErrorMode;
    EncoderState& s = *new (context->m_storage) EncoderState();
    s.self = context;
    s.handler = DiscardByte;
    s.mode = mode;
    if (version != jbzInterfaceVersion || constant != jbzInterfaceConstant) return Fail(s, jbzErrorInterface);
    s.state = jbzStateInitialized;
    s.p = 1;
    s.xd = 1;
    s.yd = 1;
    s.l0 = 128;
    s.resetStatistics = true;
    return jbzOk;
}

int jbzSetImageSize(jbzContext* context, unsigned long xd, unsigned long yd)
{
    if (context == nullptr) return jbzErrorInterface;
    EncoderState& s = StateOf(context);
    if (s.error != jbzOk) return s.error;
    if (s.state != jbzStateInitialized) return Fail(s, jbzErrorState);
    // Values beyond 32 bits cannot be written into the header; keep them
    // out of range so that the header check refuses them.
    s.xd = xd > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<std::uint32_t>(xd);
    s.yd = yd > 0xFFFFFFFFul ? 0u : static_cast<std::uint32_t>(yd);
    return jbzOk;
}

int jbzSetStripeHeight(jbzContext* context, unsigned long l0)
{
    if (context == nullptr) return jbzErrorInterface;
    EncoderState& s = StateOf(context);
    if (s.error != jbzOk) return s.error;
    if (s.state != jbzStateInitialized) return Fail(s, jbzErrorState);
    s.l0 = l0 > 0xFFFFFFFFul ? 0u : static_cast<std::uint32_t>(l0);
    return jbzOk;
}

int jbzEncodeSetOutputHandler(jbzContext* context, jbzOutputHandler handler, void* user)
{
    if (context == nullptr) return jbzErrorInterface;
    EncoderState& s = StateOf(context);
    if (s.error != jbzOk) return s.error;
    if (s.state != jbzStateInitialized) return Fail(s, jbzErrorState);
    s.handler = handler != nullptr ? handler : DiscardByte;
    s.user = user;
    return jbzOk;
}

int jbzEncodeWriteHeader(jbzContext* context)
{
    if (context == nullptr) return jbzErrorInterface;
    EncoderState& s = StateOf(context);
    if (s.error != jbzOk) return s.error;
    if (s.state != jbzStateInitialized) return Fail(s, jbzErrorState);
    if (int check = CheckParameters(s)) return Fail(s, check);
    PutRaw(s, static_cast<unsigned char>(s.dl));
    PutRaw(s, static_cast<unsigned char>(s.d));
    PutRaw(s, static_cast<unsigned char>(s.p));
    PutRaw(s, 0);
    PutBigEndian32(s, s.xd);
    PutBigEndian32(s, s.yd);
    PutBigEndian32(s, s.l0);
    PutRaw(s, static_cast<unsigned char>(s.mx));
    PutRaw(s, static_cast<unsigned char>(s.my));
    PutRaw(s, static_cast<unsigned char>(s.order));
    PutRaw(s, static_cast<unsigned char>(s.options));
    if (s.error != jbzOk) return s.error;
    s.state = jbzStateHeaderWritten;
    return jbzOk;
}

int jbzEncodeStart(jbzContext* context)
{
    if (context == nullptr) return jbzErrorInterface;
    EncoderState& s = StateOf(context);
    if (s.error != jbzOk) return s.error;
    if (s.state == jbzStateInitialized) {
        if (int check = CheckParameters(s)) return Fail(s, check);
        s.state = jbzStateHeaderWritten;
        return jbzOk;
    }
    if (s.state != jbzStateHeaderWritten) return Fail(s, jbzErrorState);
    s.state = jbzStateEncoding;
    return jbzOk;
}

int jbzEncodeLine(jbzContext* context, const unsigned char* line)
{
    if (context == nullptr) return jbzErrorInterface;
    EncoderState& s = StateOf(context);
    if (s.error != jbzOk) return s.error;
    if (!IsEncodingState(s.state)) return Fail(s, jbzErrorState);
    if (s.lineCount >= s.yd) return jbzOk;
    if (line == nullptr) return Fail(s, jbzErrorArgument);

    if (s.lineCount % s.l0 == 0) StartStripe(s);

    std::uint8_t* cur = s.lines[s.current] + kLeftPadding;
    const std::uint8_t* up1 = s.lines[(s.current + 2) % 3] + kLeftPadding;
    const std::uint8_t* up2 = s.lines[(s.current + 1) % 3] + kLeftPadding;
    const std::uint32_t lineBytes = (s.xd + 7) / 8;
    std::memcpy(cur, line, lineBytes);
    if (s.xd % 8 != 0) cur[lineBytes - 1] &= static_cast<std::uint8_t>(0xFF << (8 - s.xd % 8));

    EncodeCurrentLine(s, cur, up1, up2);

    if (s.lineCount % s.l0 == s.l0 - 1 || s.lineCount == s.yd - 1) EndStripe(s);
    s.current = (s.current + 1) % 3;
    ++s.lineCount;
    return s.error;
}

std::uint32_t jbzGetState(const jbzContext* context)
{
    return context == nullptr ? 0 : StateOf(context).state;
}

int jbzGetError(const jbzContext* context)
{
    return context == nullptr ? jbzErrorInterface : StateOf(context).error;
}

}  // namespace jbz
}  // namespace imaging
}  // namespace base
