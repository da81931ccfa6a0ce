#include "inkforge/DefaultDlutParameter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace inkforge {
namespace rasterfilter {

namespace {

const unsigned Last = base::imaging::IDlutParameter::GridPoints - 1;

// K of the grey axis, from black to white.
const std::uint8_t GreyK[17] = {255, 255, 250, 230, 210, 190, 171, 153, 134, 115, 97, 79, 63, 47, 31, 15, 0};

struct Cmy {
    double c, m, y;
};

// The full primaries (one channel lit) and secondaries (two lit).
const Cmy Red = {0, 254, 255}, Green = {202, 0, 232}, Blue = {255, 184, 0};
const Cmy Yellow = {0, 0, 254}, Magenta = {0, 255, 0}, Cyan = {217, 0, 54};

std::uint32_t Channel(double value)
{
    return std::uint32_t(std::min(255.0, std::max(0.0, value + 0.5)));
}

// Tetrahedral blend: the chroma of the strongest channel over the middle one
// and of the two strongest over the weakest; K follows the grey axis of the
// strongest channel, so grey points carry K only.
std::uint32_t Entry(unsigned r, unsigned g, unsigned b)
{
    unsigned high = std::max(r, std::max(g, b)), low = std::min(r, std::min(g, b));
    unsigned mid = r + g + b - high - low;
    const Cmy* primary = r == high ? &Red : g == high ? &Green : &Blue;
    const Cmy* secondary = low == b ? &Yellow : low == g ? &Magenta : &Cyan;
    const double p = double(high - mid) / Last, s = double(mid - low) / Last;
    Cmy cmy = {p * primary->c + s * secondary->c, p * primary->m + s * secondary->m,
               p * primary->y + s * secondary->y};
    return Channel(cmy.c) << 24 | Channel(cmy.m) << 16 | Channel(cmy.y) << 8 | GreyK[high];
}

std::vector<std::uint32_t> BuildTable()
{
    using base::imaging::IDlutParameter;
    std::vector<std::uint32_t> table(IDlutParameter::CurveBytes / 4 + IDlutParameter::EntryCount);
    std::uint8_t* curves = reinterpret_cast<std::uint8_t*>(table.data());
    for (unsigned n = 0; n < IDlutParameter::CurveBytes; ++n) curves[n] = std::uint8_t(n % 256);
    std::uint32_t* entries = table.data() + IDlutParameter::CurveBytes / 4;
    const unsigned g = IDlutParameter::GridPoints;
    for (unsigned k = 0; k < g; ++k)
        for (unsigned j = 0; j < g; ++j)
            for (unsigned i = 0; i < g; ++i) entries[i + g * j + g * g * k] = Entry(i, j, k);
    return table;
}

}  // namespace

const std::uint8_t* DefaultDlutParameter::GetLut() const
{
    static const std::vector<std::uint32_t> table = BuildTable();
    return reinterpret_cast<const std::uint8_t*>(table.data());
}

}  // namespace rasterfilter
}  // namespace inkforge
