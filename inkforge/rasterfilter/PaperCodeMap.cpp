/*
 * Translates a media size id into a printer paper code by searching a table that is keyed the
 * other way, by code. The table is filled once in the constructor of a single shared object and
 * only read afterwards.
 */
#include "inkforge/rasterfilter/PaperCodeMap.h"

#include "base/xps/printschema/MediaSizeSchema.h"

namespace inkforge {
namespace rasterfilter {

namespace {

// Built when the module loads.
[[maybe_unused]] const PaperCodeMap& g_paperCodeMap = PaperCodeMap::Instance();

}  // namespace

const PaperCodeMap& PaperCodeMap::Instance()
{
    // Constructed on the first call, so a static initializer of another module may call this
    // before the reference above is set up.
    static const PaperCodeMap map;
    return map;
}

PaperCodeMap::PaperCodeMap()
{
    typedef base::xps::printschema::MediaSizeSchema M;
    // The keys are unique and have gaps, such as 12 and 17 to 19. A new code must fit eight bits
    // and must not be 255, which means that nothing was found.
    m_mediaSizeOfCode = {
        {0, M::NorthAmericaLetter},
        {1, M::NorthAmericaLegal},
        {2, M::ISOA4},
        {3, M::NorthAmericaExecutive},
        {4, M::NorthAmericaTabloid},
        {5, M::ISOA3},
        {6, M::NorthAmericaNumber10Envelope},
        {7, M::NorthAmericaMonarchEnvelope},
        {8, M::ISOC5Envelope},
        {9, M::ISODLEnvelope},
        {10, M::JISB4},
        {11, M::JISB5},
        {13, M::PostCard},
        {14, M::WPostCard},
        {15, M::ISOA5},
        {16, M::ISOA6},
        {20, M::P16kai},
        {204, M::NorthAmericaStatement},
        {205, M::OtherMetricFolio},
        {211, M::P16kaiGco},
        {212, M::P8kaiGco},
        {215, M::NorthAmerica4x6},
        {216, M::NorthAmerica5x7},
        {224, M::Yougata2},
        {225, M::Yougata3},
        {226, M::Yougata4},
        {227, M::Younaga3},
        {228, M::Nagagata3},
        {229, M::Nagagata4},
        {231, M::Yougata6},
        {232, M::Kakugata3},
    };
}

std::uint8_t PaperCodeMap::FindPaperCode(std::int32_t mediaSizeId) const
{
    // std::map iterates in ascending key order, which is what makes the first match the lowest
    // code. The search is linear, over a few dozen entries at most.
    for (const auto& entry : m_mediaSizeOfCode)
        if (entry.second == mediaSizeId) return entry.first;
    return NoPaperCode;
}

}  // namespace rasterfilter
}  // namespace inkforge
