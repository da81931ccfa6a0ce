/*
 * Runs a colour converter over BGRA pixels and computes, independently of it, the CMYK or grey
 * values to compare against. The two Convert helpers wrap flat byte vectors in line descriptors
 * and hand them to the converter. The Reference functions work one pixel at a time, first blending
 * each channel over white through Composite. The table-based path then applies the curves and
 * interpolates between packed entries.
 */
#include "CstFixtures.h"

#include <algorithm>

namespace csttest {

using base::imaging::cst::CstLine;

std::vector<Cmyk> ConvertColour(base::imaging::cst::Cst& cst, const std::vector<std::uint8_t>& bgra)
{
    // The channel pointers are non-const, so they point into a copy. At least one whole pixel is
    // needed, since the address of byte 3 is taken.
    std::vector<std::uint8_t> in = bgra;
    const std::int32_t count = static_cast<std::int32_t>(in.size() / 4);
    // Prefilled with 0xEE so that a byte the converter leaves unwritten shows up as 238 rather
    // than as a plausible zero.
    std::vector<std::uint8_t> out(in.size(), 0xEE);
    std::uint8_t* inChannels[4] = {&in[0], &in[1], &in[2], &in[3]};
    std::uint8_t* outChannels[4] = {&out[0], &out[1], &out[2], &out[3]};
    CstLine inLine{4, 4, count, inChannels};
    CstLine outLine{4, 4, count, outChannels};
    cst.Convert(&inLine, &outLine);
    std::vector<Cmyk> result(count);
    for (std::int32_t i = 0; i < count; ++i) result[i] = {out[4 * i], out[4 * i + 1], out[4 * i + 2], out[4 * i + 3]};
    return result;
}

std::vector<std::uint8_t> ConvertMono(base::imaging::cst::Cst& cst, const std::vector<std::uint8_t>& bgra)
{
    std::vector<std::uint8_t> in = bgra;
    const std::int32_t count = static_cast<std::int32_t>(in.size() / 4);
    std::vector<std::uint8_t> out(count, 0xEE);
    std::uint8_t* inChannels[4] = {&in[0], &in[1], &in[2], &in[3]};
    std::uint8_t* outChannels[1] = {out.data()};
    CstLine inLine{4, 4, count, inChannels};
    CstLine outLine{1, 1, count, outChannels};
    cst.Convert(&inLine, &outLine);
    return out;
}

Cmyk Unpack(std::uint32_t entry)
{
    return {std::uint8_t(entry >> 24), std::uint8_t(entry >> 16), std::uint8_t(entry >> 8), std::uint8_t(entry)};
}

std::uint32_t RandomEntry(unsigned r, unsigned g, unsigned b)
{
    // Unsigned arithmetic wraps, so the same corner gives the same entry on every run. Corner (0,
    // 0, 0) hashes to 0.
    std::uint32_t x = (r * 73856093u) ^ (g * 19349663u) ^ (b * 83492791u);
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    return x ^ (x >> 15);
}

unsigned Composite(unsigned v, unsigned a)
{
    if (a == 0) return 255;
    if (a == 255) return v;
    // 255 + (v - 255) * a / 256 rounded toward minus infinity
    const int product = (int(v) - 255) * int(a);
    // Division truncates toward zero, so negative products are negated and rounded up first. For v
    // = 0, a = 128: -32640 gives -128, hence 127.
    const int floorQuotient = product >= 0 ? product / 256 : -((-product + 255) / 256);
    return unsigned(255 + floorQuotient);
}

// Tetrahedral interpolation written the other way round: walk from the cell's
// base corner along the axes in order of decreasing fraction; the weights are
// the differences of the sorted fractions.
Cmyk ReferenceTetrahedral(const TestDlut& lut, unsigned r, unsigned g, unsigned b)
{
    struct Axis {
        unsigned fraction, dr, dg, db;
    } axes[3] = {{r & 15, 1, 0, 0}, {g & 15, 0, 1, 0}, {b & 15, 0, 0, 1}};
    std::stable_sort(axes, axes + 3, [](const Axis& x, const Axis& y) { return x.fraction > y.fraction; });
    unsigned pr = r >> 4, pg = g >> 4, pb = b >> 4;
    // The weights sum to 16, which the final shift by 4 divides out. Fractions 8, 4, 0 give 8, 4,
    // 4, 0. Tied axes leave a zero weight between them, so their order doesn't affect the result.
    unsigned weights[4] = {16 - axes[0].fraction, axes[0].fraction - axes[1].fraction,
                           axes[1].fraction - axes[2].fraction, axes[2].fraction};
    unsigned sums[4] = {0, 0, 0, 0};
    for (int vertex = 0; vertex < 4; ++vertex) {
        if (vertex > 0) {
            pr += axes[vertex - 1].dr;
            pg += axes[vertex - 1].dg;
            pb += axes[vertex - 1].db;
        }
        // An index can reach 16 (255 >> 4 is 15, plus one step), so the table must answer for 17
        // points per axis.
        const Cmyk corner = Unpack(lut.Entry(pr, pg, pb));
        sums[0] += corner.c * weights[vertex];
        sums[1] += corner.m * weights[vertex];
        sums[2] += corner.y * weights[vertex];
        sums[3] += corner.k * weights[vertex];
    }
    return {std::uint8_t(sums[0] >> 4), std::uint8_t(sums[1] >> 4), std::uint8_t(sums[2] >> 4), std::uint8_t(sums[3] >> 4)};
}

Cmyk ReferenceDlut(const TestDlut& lut, unsigned blue, unsigned green, unsigned red, unsigned alpha)
{
    const unsigned r = lut.Curve(2, Composite(red, alpha));
    const unsigned g = lut.Curve(1, Composite(green, alpha));
    const unsigned b = lut.Curve(0, Composite(blue, alpha));
    // Tested after the curves: white yields no ink whatever the table holds at that corner.
    if (r == 255 && g == 255 && b == 255) return {0, 0, 0, 0};
    if (r == 0 && g == 0 && b == 0) return Unpack(lut.Entry(0, 0, 0));
    return ReferenceTetrahedral(lut, r, g, b);
}

Cmyk ReferencePlain(unsigned blue, unsigned green, unsigned red, unsigned alpha)
{
    const unsigned r = Composite(red, alpha), g = Composite(green, alpha), b = Composite(blue, alpha);
    // The shared part of the three inks moves to black: RGB 200, 100, 50 gives 0, 100, 150 with k
    // = 55.
    const unsigned k = std::min(255 - r, std::min(255 - g, 255 - b));
    return {std::uint8_t(255 - r - k), std::uint8_t(255 - g - k), std::uint8_t(255 - b - k), std::uint8_t(k)};
}

std::uint8_t ReferenceGrey(unsigned blue, unsigned green, unsigned red, unsigned alpha)
{
    // The weights sum to 256, so white gives exactly 0 and black 255.
    return std::uint8_t(255 - (77 * Composite(red, alpha) + 151 * Composite(green, alpha) + 28 * Composite(blue, alpha)) / 256);
}

}  // namespace csttest
