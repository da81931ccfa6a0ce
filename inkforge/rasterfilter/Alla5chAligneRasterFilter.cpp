#include "inkforge/rasterfilter/Alla5chAligneRasterFilter.h"

#include "base/exception/ErrorText.h"

#include <cstdint>
#include <stdexcept>

namespace inkforge {
namespace rasterfilter {

Alla5chAligneRasterFilter::Alla5chAligneRasterFilter(std::uint16_t alignementBytes, std::uint32_t dataSizeThreshold,
                                                     IRasterFilter* pNext)
    : Alla5chRasterFilter(dataSizeThreshold, pNext), m_alignementBytes(alignementBytes)
{
    if (alignementBytes == 0) BASE_THROW(std::invalid_argument, "alignementBytes is 0.");
}

std::uint32_t Alla5chAligneRasterFilter::RoundUp(std::uint32_t width, std::uint16_t alignment)
{
    if (width == 0) return alignment;
    const std::uint64_t rounded = (std::uint64_t(width) + alignment - 1) / alignment * alignment;
    if (rounded > UINT32_MAX) BASE_THROW(std::invalid_argument, "the line is too wide.");
    return std::uint32_t(rounded);
}

std::uint32_t Alla5chAligneRasterFilter::GetAlignedLineBytes(std::uint32_t width) const
{
    return RoundUp(width, m_alignementBytes);
}

}  // namespace rasterfilter
}  // namespace inkforge
