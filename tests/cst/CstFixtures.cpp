#include "CstFixtures.h"

namespace csttest {

using base::imaging::cst::CstLine;

std::vector<Cmyk> ConvertColour(base::imaging::cst::Cst& cst, const std::vector<std::uint8_t>& bgra)
{
    std::vector<std::uint8_t> in = bgra;
    const std::int32_t count = static_cast<std::int32_t>(in.size() / 4);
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

}  // namespace csttest
