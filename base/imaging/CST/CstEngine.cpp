#include "base/imaging/CST/CstEngine.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace base {
namespace imaging {
namespace cst {
namespace {

constexpr unsigned kTextChannel = 0;
constexpr unsigned kGraphicsChannel = 1;
constexpr std::uint32_t kClearedAtCreation = 0x18 | 0x380 | 0x20 | 0x40;
constexpr std::uint64_t kLaneMask = 0x00FF00FF00FF00FFull;
constexpr std::size_t kScreenWidth = CstScreenWidth;

std::uint16_t Ask(const CstContext& context, std::uint16_t id)
{
    return context.getParameter != nullptr ? context.getParameter(id, context.parameterUser) : 0;
}

// Over a white background: alpha 0 is white, alpha 255 the value itself,
// otherwise 255 + floor((v - 255) * a / 256). The one expression below gives
// all three.
inline unsigned Composite(unsigned value, unsigned alpha)
{
    return 255 - (((255 - value) * alpha + 255) >> 8);
}

// A pixel as one word: blue | green << 8 | red << 16 | alpha << 24, which is
// also how an interleaved BGRA pixel loads on a little-endian machine.
typedef std::uint32_t Pixel;

// A converted pixel as one word: C | M << 8 | Y << 16 | K << 24 for colour,
// K in the low byte for mono; stored little-endian it is the output pixel.
typedef std::uint32_t Colorant;

struct Rgb {
    unsigned red, green, blue;
};

inline Rgb CompositeOverWhite(Pixel pixel)
{
    const unsigned alpha = pixel >> 24;
    const Rgb rgb = {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
    if (alpha == 255) return rgb;
    return {Composite(rgb.red, alpha), Composite(rgb.green, alpha), Composite(rgb.blue, alpha)};
}

#if defined(__SSE2__)
// 255 minus the composite of every byte of four BGRA pixels, in 16-bit
// lanes: pixels 0 and 1 in low, 2 and 3 in high (the alpha lanes are left
// meaningless).
inline void InvertedComposite(__m128i four, __m128i& low, __m128i& high)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i ff = _mm_set1_epi16(255);
    const __m128i pixels[2] = {_mm_unpacklo_epi8(four, zero), _mm_unpackhi_epi8(four, zero)};
    __m128i inverted[2];
    for (int half = 0; half < 2; ++half) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels[half], 0xFF), 0xFF);
        const __m128i product = _mm_mullo_epi16(_mm_sub_epi16(ff, pixels[half]), alpha);
        inverted[half] = _mm_srli_epi16(_mm_add_epi16(product, ff), 8);
    }
    low = inverted[0];
    high = inverted[1];
}
#endif

// K = 255 - luminance; with every value inverted (t = 255 - v) that is
// (77 tR + 151 tG + 28 tB + 255) / 256.
struct GreyPixel {
    Colorant operator()(Pixel pixel) const
    {
        const Rgb rgb = CompositeOverWhite(pixel);
        return 255 - ((77 * rgb.red + 151 * rgb.green + 28 * rgb.blue) >> 8);
    }
#if defined(__SSE2__)
    // K of four pixels in 32-bit lanes, pixel 0 lowest.
    static inline __m128i FourLanes(const std::uint8_t* in)
    {
        __m128i low, high;
        InvertedComposite(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), low, high);
        const __m128i weights = _mm_set_epi16(0, 77, 151, 28, 0, 77, 151, 28);
        const __m128i rounding = _mm_set1_epi32(255);
        __m128i k[2];
        const __m128i halves[2] = {low, high};
        for (int half = 0; half < 2; ++half) {
            const __m128i pairs = _mm_madd_epi16(halves[half], weights);
            const __m128i sums = _mm_add_epi32(pairs, _mm_srli_epi64(pairs, 32));
            k[half] = _mm_shuffle_epi32(_mm_srli_epi32(_mm_add_epi32(sums, rounding), 8), _MM_SHUFFLE(3, 1, 2, 0));
        }
        return _mm_unpacklo_epi64(k[0], k[1]);
    }
    // K of sixteen pixels, one byte each.
    static __m128i Sixteen(const std::uint8_t* in)
    {
        const __m128i low = _mm_packs_epi32(FourLanes(in), FourLanes(in + 16));
        const __m128i high = _mm_packs_epi32(FourLanes(in + 32), FourLanes(in + 48));
        return _mm_packus_epi16(low, high);
    }
    void Four(const std::uint8_t* in, std::uint8_t* out) const
    {
        const __m128i words = FourLanes(in);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), words);
        const std::uint32_t four = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
        std::memcpy(out, &four, sizeof(four));
    }
#endif
};

// Full under-colour removal: with t = 255 - v, K = min(tR, tG, tB) and C, M,
// Y = tR - K, tG - K, tB - K.
struct PlainPixel {
    Colorant operator()(Pixel pixel) const
    {
        const Rgb rgb = CompositeOverWhite(pixel);
        const unsigned c = 255 - rgb.red, m = 255 - rgb.green, y = 255 - rgb.blue;
        const unsigned k = std::min(c, std::min(m, y));
        return (c - k) | ((m - k) << 8) | ((y - k) << 16) | (k << 24);
    }
#if defined(__SSE2__)
    void Four(const std::uint8_t* in, std::uint8_t* out) const
    {
        __m128i low, high;
        InvertedComposite(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), low, high);
        const __m128i keepRgb = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
        __m128i halves[2] = {low, high};
        for (__m128i& t : halves) {
            const __m128i k = _mm_min_epi16(
                _mm_min_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0x00), 0x00),
                              _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0x55), 0x55)),
                _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0xAA), 0xAA));
            const __m128i rgb = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
            t = _mm_or_si128(_mm_and_si128(_mm_sub_epi16(rgb, k), keepRgb), _mm_andnot_si128(keepRgb, k));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(halves[0], halves[1]));
    }
#endif
};

// The tetrahedron of a grid cell for the fractions (fr, fg, fb): the two
// vertices between the base and the far corner and the four weights, which
// sum to 16. Tied fractions follow the first matching case of the order
// below.
struct Tetrahedron {
    std::uint16_t v1, v2;
    std::uint8_t w0, w1, w2, w3;
};

Tetrahedron SelectTetrahedron(unsigned fr, unsigned fg, unsigned fb)
{
    const std::uint16_t R = 1, G = 17, B = 289;
    typedef std::uint8_t W;
    if (fb >= fg) {
        if (fg >= fr) return {B, B + G, W(16 - fb), W(fb - fg), W(fg - fr), W(fr)};
        if (fr > fb) return {R, R + B, W(16 - fr), W(fr - fb), W(fb - fg), W(fg)};
        return {B, R + B, W(16 - fb), W(fb - fr), W(fr - fg), W(fg)};
    }
    if (fr >= fg) return {R, R + G, W(16 - fr), W(fr - fg), W(fg - fb), W(fb)};
    if (fb > fr) return {G, G + B, W(16 - fg), W(fg - fb), W(fb - fr), W(fr)};
    return {G, R + G, W(16 - fg), W(fg - fr), W(fr - fb), W(fb)};
}

// Every tetrahedron by fr | fg << 4 | fb << 8, so that the per-pixel choice
// is one load instead of a chain of unpredictable branches.
struct TetrahedronTable {
    Tetrahedron entry[4096];
    TetrahedronTable()
    {
        for (unsigned i = 0; i < 4096; ++i) entry[i] = SelectTetrahedron(i & 15, (i >> 4) & 15, i >> 8);
    }
};

const Tetrahedron* Tetrahedra()
{
    static const TetrahedronTable table;
    return table.entry;
}

// The interpolated sum of a pixel (16-bit lanes, C lowest, each sixteen
// times its value) as a Colorant.
inline Colorant PackLanes(std::uint64_t sum)
{
#if defined(__SSE2__) && defined(__x86_64__)
    const __m128i lanes = _mm_srli_epi16(_mm_cvtsi64_si128(static_cast<long long>(sum)), 4);
    return static_cast<Colorant>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
#else
    const std::uint64_t lanes = (sum >> 4) & kLaneMask;
    const std::uint64_t joined = lanes | (lanes >> 8);
    return Colorant((joined & 0xFFFF) | ((joined >> 16) & 0xFFFF0000u));
#endif
}

// Where a pixel falls in the grid, from the sum of its three GridPlace words
// (one per curve output): its cell, the tetrahedron inside it and whether it
// is white.
inline unsigned CellOf(std::uint32_t place)
{
    return place & 0xFFFF;
}
inline unsigned FractionsOf(std::uint32_t place)
{
    return (place >> 16) & 0xFFF;
}
inline bool IsWhite(std::uint32_t place)
{
    return place >= (7u << 28);
}

// Interpolates inside the grid cell over the tetrahedron that the fractions
// select; each 16-bit lane on its own.
inline std::uint64_t CstTetrahedral(const std::uint64_t* grid, const Tetrahedron* tetrahedra, std::uint32_t place)
{
    const Tetrahedron& t = tetrahedra[FractionsOf(place)];
    const std::uint64_t* cell = grid + CellOf(place);
    return cell[0] * t.w0 + cell[t.v1] * t.w1 + cell[t.v2] * t.w2 + cell[1 + 17 + 289] * t.w3;
}

// Input curves, then tetrahedral interpolation in the grid; white after the
// curves gives the background and K 0. Black (all three 0) needs no case of
// its own: its weights are 16, 0, 0, 0 on entry 0.
struct LutPixel {
    const std::uint32_t* places;  // GridPlace words: blue, green, red curve
    const std::uint64_t* grid;
    const Tetrahedron* tetrahedra;
    Colorant white;

    // A pixel already over white (its alpha byte is not looked at).
    Colorant Composited(Pixel over) const
    {
        const std::uint32_t place =
            places[over & 0xFF] + places[256 + ((over >> 8) & 0xFF)] + places[512 + ((over >> 16) & 0xFF)];
        if (IsWhite(place)) return white;
        return PackLanes(CstTetrahedral(grid, tetrahedra, place));
    }
    Colorant operator()(Pixel pixel) const
    {
        const Rgb rgb = CompositeOverWhite(pixel);
        return Composited(rgb.blue | (rgb.green << 8) | (rgb.red << 16));
    }
};

struct InputPixels {
    const std::uint8_t* blue;
    const std::uint8_t* green;
    const std::uint8_t* red;
    const std::uint8_t* alpha;
    std::ptrdiff_t step;

    Pixel At(std::int32_t i) const
    {
        const std::ptrdiff_t s = i * step;
        return Pixel(blue[s]) | (Pixel(green[s]) << 8) | (Pixel(red[s]) << 16) | (Pixel(alpha[s]) << 24);
    }
    // Blue, green, red, alpha adjacent in that order, pixel after pixel.
    bool Interleaved() const { return step == 4 && green == blue + 1 && red == blue + 2 && alpha == blue + 3; }
};

struct OutputPixels {
    std::uint8_t* channel[4];
    unsigned count;
    std::ptrdiff_t step;

    void Put(std::int32_t i, Colorant value) const
    {
        const std::ptrdiff_t at = i * step;
        for (unsigned c = 0; c < count; ++c) channel[c][at] = static_cast<std::uint8_t>(value >> (8 * c));
    }
    // The output channels adjacent in order, one pixel after the other.
    bool Packed() const
    {
        if (step != std::ptrdiff_t(count)) return false;
        for (unsigned c = 1; c < count; ++c)
            if (channel[c] != channel[0] + c) return false;
        return true;
    }
};

bool DescribeInput(const CstLine& line, InputPixels& pixels)
{
    if (line.channels == nullptr || line.channelCount < 4 || line.pixelCount < 0) return false;
    for (unsigned c = 0; c < 4; ++c)
        if (line.channels[c] == nullptr) return false;
    pixels = {line.channels[0], line.channels[1], line.channels[2], line.channels[3], line.pixelStep};
    return true;
}

bool DescribeOutput(const CstLine& line, unsigned channelsNeeded, OutputPixels& pixels)
{
    if (line.channels == nullptr || line.channelCount < channelsNeeded || line.pixelCount < 0) return false;
    pixels.count = channelsNeeded;
    pixels.step = line.pixelStep;
    for (unsigned c = 0; c < channelsNeeded; ++c) {
        if (line.channels[c] == nullptr) return false;
        pixels.channel[c] = line.channels[c];
    }
    return true;
}

inline Pixel Load32(const std::uint8_t* at)
{
    Pixel value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// The first pixel from `from` on that differs from `pixel`, or count: the
// end of a run that FillRun has followed to its last sixteen pixels.
inline std::int32_t RunEnd(const std::uint8_t* line, std::int32_t from, std::int32_t count, Pixel pixel)
{
    std::int32_t i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(pixel));
    for (; i + 4 <= count; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 4 * std::size_t(i)));
        const unsigned equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(four, wanted)));
        if (equal != 0xFFFF) return i + static_cast<std::int32_t>(__builtin_ctz(~equal) / 4);
    }
#endif
    while (i < count && Load32(line + 4 * std::size_t(i)) == pixel) ++i;
    return i;
}

inline void Store(std::uint8_t* out, unsigned channels, std::int32_t at, Colorant value)
{
    if (channels == 1) {
        out[at] = static_cast<std::uint8_t>(value);
    } else {
        std::memcpy(out + 4 * std::size_t(at), &value, sizeof(value));
    }
}

// Writes n packed output pixels of one value from pixel `at` on.
inline void Fill(std::uint8_t* out, unsigned channels, std::int32_t at, std::int32_t n, Colorant value)
{
    if (channels == 1) {
        std::memset(out + at, static_cast<int>(value & 0xFF), std::size_t(n));
        return;
    }
    std::uint8_t* p = out + 4 * std::size_t(at);
    std::int32_t i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(value));
    for (; i + 16 <= n; i += 16) {
        __m128i* at = reinterpret_cast<__m128i*>(p + 4 * std::size_t(i));
        _mm_storeu_si128(at, four);
        _mm_storeu_si128(at + 1, four);
        _mm_storeu_si128(at + 2, four);
        _mm_storeu_si128(at + 3, four);
    }
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4 * std::size_t(i)), four);
#endif
    for (; i < n; ++i) std::memcpy(p + 4 * std::size_t(i), &value, sizeof(value));
}

#if defined(__SSE2__)
// Whether the sixteen pixels at `at` all equal the pixel in every lane of
// `wanted`.
inline bool SixteenEqual(const std::uint8_t* at, __m128i wanted)
{
    const __m128i* p = reinterpret_cast<const __m128i*>(at);
    const __m128i equal = _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p), wanted), _mm_cmpeq_epi32(_mm_loadu_si128(p + 1), wanted)),
        _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p + 2), wanted), _mm_cmpeq_epi32(_mm_loadu_si128(p + 3), wanted)));
    return _mm_movemask_epi8(equal) == 0xFFFF;
}
#endif

// Writes `value` over the run of `pixel` that starts at `from` and returns
// where the run ends. Through the body of the run each sixteen pixels are
// compared and written in one pass, as a copy moves them; outputs never
// reach beyond the inputs already read.
inline std::int32_t FillRun(const std::uint8_t* in, std::uint8_t* out, unsigned channels, std::int32_t from,
                            std::int32_t count, Pixel pixel, Colorant value)
{
    std::int32_t i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(pixel));
    if (channels == 1) {
        const __m128i bytes = _mm_set1_epi8(static_cast<char>(value));
        for (; i + 16 <= count && SixteenEqual(in + 4 * std::size_t(i), wanted); i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
    } else {
        const __m128i four = _mm_set1_epi32(static_cast<int>(value));
        for (; i + 16 <= count && SixteenEqual(in + 4 * std::size_t(i), wanted); i += 16) {
            __m128i* at = reinterpret_cast<__m128i*>(out + 4 * std::size_t(i));
            _mm_storeu_si128(at, four);
            _mm_storeu_si128(at + 1, four);
            _mm_storeu_si128(at + 2, four);
            _mm_storeu_si128(at + 3, four);
        }
    }
#endif
    const std::int32_t end = RunEnd(in, i, count, pixel);
    Fill(out, channels, i, end - i, value);
    return end;
}

inline bool FourEqual(const std::uint8_t* in, Pixel pixel)
{
#if defined(__SSE2__)
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(four, _mm_set1_epi32(static_cast<int>(pixel)))) == 0xFFFF;
#else
    return Load32(in + 4) == pixel && Load32(in + 8) == pixel && Load32(in + 12) == pixel;
#endif
}

#if defined(__SSE2__)
// Four BGRA pixels over white, as words with the alpha byte cleared; opaque
// ones as they stand.
inline void CompositeFour(__m128i four, Pixel* over)
{
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i opaque = _mm_cmpeq_epi8(_mm_or_si128(four, rgb), _mm_set1_epi8(-1));
    if (_mm_movemask_epi8(opaque) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(over), _mm_and_si128(four, rgb));
        return;
    }
    __m128i low, high;
    InvertedComposite(four, low, high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(over), _mm_andnot_si128(_mm_packus_epi16(low, high), rgb));
}
#endif

// Interleaved BGRA in, packed CMYK out, for the table conversion: four equal
// pixels start a run that is found to its end and written in one go; other
// fours are put over white together and converted one by one, a pixel equal
// (over white) to the one before reusing its result. Outputs never reach
// beyond the inputs already read, so in place works here too.
void ConvertTableLine(const std::uint8_t* in, std::uint8_t* out, std::int32_t count, const LutPixel& convert)
{
    std::int32_t i = 0;
#if defined(__SSE2__)
    Pixel last = 0;
    Colorant result = convert.Composited(last);
    while (i + 4 <= count) {
        const std::uint8_t* at = in + 4 * std::size_t(i);
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const Pixel first = Load32(at);
        if (FourEqual(at, first)) {
            i = FillRun(in, out, 4, i, count, first, convert(first));
            continue;
        }
        alignas(16) Pixel over[4];
        CompositeFour(four, over);
        // One store per pixel: four narrow stores read back as one wide load
        // would stall.
        for (int k = 0; k < 4; ++k) {
            if (over[k] != last) {
                last = over[k];
                result = convert.Composited(last);
            }
            Store(out, 4, i + k, result);
        }
        i += 4;
    }
#endif
    for (; i < count; ++i) Store(out, 4, i, convert(Load32(in + 4 * std::size_t(i))));
}

// Interleaved BGRA in, packed output out, for a conversion that is cheap
// on four pixels at once: four equal pixels start a run that is found to its
// end and written in one go, other fours are converted together. Outputs
// never reach beyond the inputs already read, so in place works here too.
template <class Convert>
void ConvertFours(const std::uint8_t* in, std::uint8_t* out, unsigned channels, std::int32_t count, const Convert& convert)
{
    std::int32_t i = 0;
#if defined(__SSE2__)
    while (i + 4 <= count) {
        const std::uint8_t* four = in + 4 * std::size_t(i);
        const Pixel first = Load32(four);
        if (FourEqual(four, first)) {
            i = FillRun(in, out, channels, i, count, first, convert(first));
        } else {
            convert.Four(four, out + channels * std::size_t(i));
            i += 4;
        }
    }
#endif
    for (; i < count; ++i) Store(out, channels, i, convert(Load32(in + 4 * std::size_t(i))));
}

// Any other layout, pixel by pixel; a pixel equal to the one before reuses
// its result.
template <class Convert>
void ConvertEach(const InputPixels& in, const OutputPixels& out, std::int32_t count, const Convert& convert)
{
    Pixel last = 0;
    Colorant result = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const Pixel pixel = in.At(i);
        if (i == 0 || pixel != last) {
            last = pixel;
            result = convert(pixel);
        }
        out.Put(i, result);
    }
}

template <class Convert>
void ConvertPacked(const std::uint8_t* in, std::uint8_t* out, unsigned channels, std::int32_t count, const Convert& convert)
{
    ConvertFours(in, out, channels, count, convert);
}

void ConvertPacked(const std::uint8_t* in, std::uint8_t* out, unsigned, std::int32_t count, const LutPixel& convert)
{
    ConvertTableLine(in, out, count, convert);
}

constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

template <class Convert>
void ConvertLine(const InputPixels& in, const OutputPixels& out, std::int32_t count, const Convert& convert)
{
    if (kLittleEndian && in.Interleaved() && out.Packed()) {
        ConvertPacked(in.blue, out.channel[0], out.count, count, convert);
    } else {
        ConvertEach(in, out, count, convert);
    }
}

void CstGrayLine(const InputPixels& in, const OutputPixels& out, std::int32_t count)
{
    ConvertLine(in, out, count, GreyPixel());
}

// The bits of every byte of a word in reverse order: a compare mask has
// pixel 0 in bit 0, a screened line wants it in the byte's top bit.
inline std::uint64_t ReverseBitsOfEachByte(std::uint64_t x)
{
    x = ((x >> 1) & 0x5555555555555555ull) | ((x & 0x5555555555555555ull) << 1);
    x = ((x >> 2) & 0x3333333333333333ull) | ((x & 0x3333333333333333ull) << 2);
    return ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((x & 0x0F0F0F0F0F0F0F0Full) << 4);
}

#if defined(__SSE2__)
// Grey and screen of sixteen interleaved pixels: bit k set where pixel k's K
// reaches its threshold. Sixteen equal pixels (a margin, a flat tint) are
// converted once, the last such pixel's K kept for the next ones.
struct SixteenScreener {
    GreyPixel grey;
    Pixel last;
    __m128i lastK;  // the last pixel's K in every byte

    explicit SixteenScreener(Pixel first)
        : last(first), lastK(_mm_set1_epi8(static_cast<char>(grey(first))))
    {
    }
    // K of four equal pixels, in 32-bit lanes.
    __m128i Run(Pixel pixel)
    {
        if (pixel != last) {
            last = pixel;
            lastK = _mm_set1_epi8(static_cast<char>(grey(pixel)));
        }
        return lastK;
    }
    // Inlined into the line's loops, so that the screener lives in registers.
#if defined(__GNUC__)
    __attribute__((always_inline))
#endif
    unsigned operator()(const std::uint8_t* at, const std::uint8_t* thresholds)
    {
        const Pixel first = Load32(at);
        // The whole sixteen are compared only when the first four are equal,
        // which a photograph's pixels seldom are.
        const bool firstFour = FourEqual(at, first);
        __m128i k;
        if (firstFour && SixteenEqual(at, _mm_set1_epi32(static_cast<int>(first)))) {
            k = Run(first);
        } else {
            // Four at a time, four equal pixels (a run's part) once.
            const __m128i bytes = _mm_set1_epi32(0xFF);
            __m128i lanes[4];
            lanes[0] = firstFour ? _mm_and_si128(Run(first), bytes) : GreyPixel::FourLanes(at);
            for (unsigned q = 1; q < 4; ++q) {
                const std::uint8_t* four = at + 16 * q;
                const Pixel pixel = Load32(four);
                lanes[q] = FourEqual(four, pixel) ? _mm_and_si128(Run(pixel), bytes) : GreyPixel::FourLanes(four);
            }
            k = _mm_packus_epi16(_mm_packs_epi32(lanes[0], lanes[1]), _mm_packs_epi32(lanes[2], lanes[3]));
        }
        return Compare(k, thresholds);
    }
    static unsigned Compare(__m128i k, const std::uint8_t* thresholds)
    {
        const __m128i threshold = _mm_loadu_si128(reinterpret_cast<const __m128i*>(thresholds));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(k, threshold), k)));
    }
    // The mask of a whole row of thresholds where every pixel is `pixel`.
    std::uint64_t RowOfRun(Pixel pixel, const std::uint8_t* thresholds)
    {
        const __m128i k = Run(pixel);
        std::uint64_t mask = 0;
        for (unsigned part = 0; part < 4; ++part) mask |= std::uint64_t(Compare(k, thresholds + 16 * part)) << (16 * part);
        return mask;
    }
};

// Whether the 64 pixels at `at` all equal `pixel`.
inline bool SixtyFourEqual(const std::uint8_t* at, Pixel pixel)
{
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(pixel));
    const __m128i* p = reinterpret_cast<const __m128i*>(at);
    __m128i equal = _mm_cmpeq_epi32(_mm_loadu_si128(p), wanted);
    for (unsigned q = 1; q < 16; ++q) equal = _mm_and_si128(equal, _mm_cmpeq_epi32(_mm_loadu_si128(p + q), wanted));
    return _mm_movemask_epi8(equal) == 0xFFFF;
}
#endif

// Grey and screen in one pass while the line is interleaved BGRA: a whole
// row of thresholds (64 pixels, 8 output bytes) per step, then sixteen
// pixels per step; K stays in registers, never stored. The rest pixel by
// pixel.
void CstGrayScreenedLine(const InputPixels& in, std::int32_t available, const std::uint8_t* thresholds,
                         std::int32_t count, std::uint8_t* bits)
{
    const GreyPixel grey;
    std::int32_t i = 0;
#if defined(__SSE2__)
    if (kLittleEndian && in.Interleaved() && available >= 16) {
        static_assert(kScreenWidth == 64, "one row of thresholds is one 64-bit mask");
        SixteenScreener screen(Load32(in.blue));
        // The threshold row is the line's: a row of one pixel (a margin, a
        // tint) gives the same bits wherever it lies, kept for the next.
        Pixel runPixel = Load32(in.blue);
        std::uint64_t runWord = ReverseBitsOfEachByte(screen.RowOfRun(runPixel, thresholds));
        for (; i + 64 <= available; i += 64) {
            const std::uint8_t* at = in.blue + 4 * std::size_t(i);
            const Pixel first = Load32(at);
            std::uint64_t word;
            if (FourEqual(at, first) && SixtyFourEqual(at, first)) {
                if (first != runPixel) {
                    runPixel = first;
                    runWord = ReverseBitsOfEachByte(screen.RowOfRun(first, thresholds));
                }
                word = runWord;
            } else {
                std::uint64_t mask = 0;
                for (unsigned part = 0; part < 4; ++part)
                    mask |= std::uint64_t(screen(at + 64 * part, thresholds + 16 * part)) << (16 * part);
                word = ReverseBitsOfEachByte(mask);
            }
            std::memcpy(bits + i / 8, &word, sizeof(word));
        }
        for (; i + 16 <= available; i += 16) {
            const unsigned mask = screen(in.blue + 4 * std::size_t(i), thresholds + std::size_t(i) % kScreenWidth);
            const std::uint16_t word = static_cast<std::uint16_t>(ReverseBitsOfEachByte(mask));
            std::memcpy(bits + i / 8, &word, sizeof(word));
        }
    }
#endif
    unsigned accumulator = 0, filled = 0;
    std::size_t out = std::size_t(i) / 8;
    for (; i < count; ++i) {
        const unsigned k = i < available ? grey(in.At(i)) & 0xFF : 0;
        accumulator = (accumulator << 1) | (k >= thresholds[std::size_t(i) % kScreenWidth] ? 1u : 0u);
        if (++filled == 8) {
            bits[out++] = static_cast<std::uint8_t>(accumulator);
            accumulator = 0;
            filled = 0;
        }
    }
    if (filled != 0) bits[out] = static_cast<std::uint8_t>(accumulator << (8 - filled));
}

// Writes only over pixels at least 4 bytes apart.
void CstSimpleCmyk(const InputPixels& in, const OutputPixels& out, std::int32_t count)
{
    if (out.step >= 4) ConvertLine(in, out, count, PlainPixel());
}

void CstLutInterpolate(const CstContext& context, const InputPixels& in, const OutputPixels& out, std::int32_t count)
{
    const Colorant background = context.background;
    const LutPixel convert = {context.imageGridPlaces, context.spreadImageLut, Tetrahedra(),
                              background | (background << 8) | (background << 16)};
    ConvertLine(in, out, count, convert);
}

std::uint64_t SpreadEntry(std::uint32_t entry)
{
    return std::uint64_t(entry >> 24) | (std::uint64_t((entry >> 16) & 0xFF) << 16) |
           (std::uint64_t((entry >> 8) & 0xFF) << 32) | (std::uint64_t(entry & 0xFF) << 48);
}

// A curve's output v as the word that CellOf, FractionsOf and IsWhite read
// from the sum over the three channels: v / 16 steps along the channel's grid
// axis, v % 16 in the channel's four fraction bits, one bit when v is 255.
std::uint32_t GridPlace(unsigned v, unsigned axisStep, unsigned channel)
{
    const unsigned fractionShift = 16 + 4 * channel, whiteBit = 28 + channel;
    return (v >> 4) * axisStep | (v & 15) << fractionShift | unsigned(v == 255) << whiteBit;
}

void SpreadImageTable(CstContext& context)
{
    const std::uint8_t* curves = context.lut[CstImageChannel];
    const unsigned axisSteps[3] = {289, 17, 1};  // blue, green, red curve
    for (unsigned curve = 0; curve < 3; ++curve)
        for (unsigned v = 0; v < 256; ++v)
            context.imageGridPlaces[256 * curve + v] = GridPlace(curves[256 * curve + v], axisSteps[curve], 2 - curve);
    const std::uint8_t* entries = context.lut[CstImageChannel] + IDlutParameter::CurveBytes;
    for (unsigned i = 0; i < IDlutParameter::EntryCount; ++i) {
        std::uint32_t entry;
        std::memcpy(&entry, entries + 4 * i, sizeof(entry));
        context.spreadImageLut[i] = SpreadEntry(entry);
    }
}

std::uint16_t StoredDlutIndex(std::uint16_t index)
{
    return static_cast<std::uint16_t>((index & 0xFF) | 0x100);
}

}  // namespace

CstContext* CstCreateContext(CstParameterCallback getParameter, void* user)
{
    CstContext* context = new (std::nothrow) CstContext();
    if (context == nullptr) return nullptr;
    context->getParameter = getParameter;
    context->parameterUser = user;

    Ask(*context, 271);
    const bool graphicsMatrix = Ask(*context, 1306) != 0;
    const bool textMatrix = Ask(*context, 1309) != 0;
    if (Ask(*context, 1314) == 0) {
        if (Ask(*context, 273) & 7)
            for (std::uint32_t& flags : context->channelFlags) flags |= CstFlagMatrix1;
        if (textMatrix) context->channelFlags[kTextChannel] |= CstFlagMatrix1 | CstFlagMatrix2;
        if (graphicsMatrix) context->channelFlags[kGraphicsChannel] |= CstFlagMatrix1 | CstFlagMatrix2;
    }
    Ask(*context, 291);
    Ask(*context, 286);
    for (std::uint32_t& flags : context->channelFlags) {
        flags &= ~kClearedAtCreation;
        flags |= CstFlagNoDefaultTone | CstFlagNoOutputTone;
    }
    context->contentFlag = 1;
    context->conversionMode = CstModeInitial;
    context->dlutIndex[kTextChannel] = StoredDlutIndex(Ask(*context, 467));
    context->dlutIndex[kGraphicsChannel] = StoredDlutIndex(Ask(*context, 468));
    context->dlutIndex[CstImageChannel] = StoredDlutIndex(Ask(*context, 466));
    const std::uint16_t colourManagement = Ask(*context, 293);
    if (colourManagement == 0 || colourManagement > 3)
        for (std::uint32_t& flags : context->channelFlags) flags |= CstFlagNoDlut;
    Ask(*context, 1320);
    Ask(*context, 1318);
    for (std::uint32_t& flags : context->channelFlags) flags &= ~CstFlagMatrix2;
    return context;
}

void CstDestroyContext(CstContext* context)
{
    delete context;
}

int CstSetOutputMode(CstContext* context, std::int32_t outputType)
{
    if (context == nullptr) return CstErrorNoContext;
    if (outputType == 1) {
        context->conversionMode = CstModeColor;
    } else if (outputType == 2) {
        context->conversionMode = CstModeMono;
    } else {
        return CstErrorBadOutputType;
    }
    for (std::uint32_t& flags : context->channelFlags) flags &= ~CstFlagMatrix2;
    context->modeWord = 0;
    return CstOk;
}

int CstSetup(CstContext* context, CstDlutCallback getDlut, void* user)
{
    if (context == nullptr) return CstErrorNoContext;
    for (unsigned channel = 0; channel < CstChannelCount; ++channel) {
        context->lut[channel] = nullptr;
        if (context->channelFlags[channel] & CstFlagNoDlut) continue;
        const IDlutParameter* table =
            getDlut != nullptr ? getDlut(static_cast<std::uint16_t>(context->dlutIndex[channel] & 0xFF), user) : nullptr;
        if (table == nullptr || table->GetLut() == nullptr) return CstErrorNoDlut;
        context->lut[channel] = table->GetLut();
    }
    if (context->lut[CstImageChannel] != nullptr) SpreadImageTable(*context);
    return CstOk;
}

int CstConvertLine(const CstLine* in, CstLine* out, CstContext* context)
{
    if (context == nullptr) return CstErrorNoContext;
    InputPixels input;
    OutputPixels output;
    const bool colour = context->conversionMode == CstModeColor;
    if (!colour && context->conversionMode != CstModeMono) return CstErrorBadOutputType;
    if (in == nullptr || out == nullptr || !DescribeInput(*in, input) || !DescribeOutput(*out, colour ? 4 : 1, output))
        return CstErrorBadLine;
    const std::int32_t count = std::min(in->pixelCount, out->pixelCount);
    if (!colour) {
        CstGrayLine(input, output, count);
    } else if (context->channelFlags[CstImageChannel] & CstFlagNoDlut) {
        CstSimpleCmyk(input, output, count);
    } else {
        if (context->lut[CstImageChannel] == nullptr) return CstErrorNoDlut;
        CstLutInterpolate(*context, input, output, count);
    }
    return CstOk;
}

int CstConvertScreenedLine(const CstLine* in, const std::uint8_t* thresholds, std::int32_t count, std::uint8_t* bits,
                           CstContext* context)
{
    if (context == nullptr) return CstErrorNoContext;
    if (context->conversionMode != CstModeMono) return CstErrorBadOutputType;
    InputPixels input;
    if (in == nullptr || thresholds == nullptr || bits == nullptr || count < 0 || !DescribeInput(*in, input))
        return CstErrorBadLine;
    CstGrayScreenedLine(input, std::min(in->pixelCount, count), thresholds, count, bits);
    return CstOk;
}

}  // namespace cst
}  // namespace imaging
}  // namespace base
