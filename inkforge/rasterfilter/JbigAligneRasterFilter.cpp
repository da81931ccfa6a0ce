/*
 * Widens the encoder's line for JbigRasterFilter to a multiple of a fixed alignment.
 */
#include "inkforge/rasterfilter/JbigAligneRasterFilter.h"

#include "base/exception/ErrorText.h"

#include <cstdint>
#include <stdexcept>

namespace inkforge {
namespace rasterfilter {

JbigAligneRasterFilter::JbigAligneRasterFilter(IRasterFilter* pNext, std::uint16_t alignementBytes)
    : JbigRasterFilter(pNext), m_alignementBytes(alignementBytes)
{
    if (alignementBytes == 0) BASE_THROW(std::invalid_argument, "alignementBytes is 0.");
}

std::uint32_t JbigAligneRasterFilter::GetAlignedLineBytes(std::uint32_t width) const
{
    // Rounding 0 up would give 0, a line without pixels.
    if (width == 0) return m_alignementBytes;
    // Width 4961 with alignment 128 gives 5088 / 128 = 39, times 128 = 4992. The 64-bit sum cannot
    // wrap before the range check.
    const std::uint64_t rounded = (std::uint64_t(width) + m_alignementBytes - 1) / m_alignementBytes * m_alignementBytes;
    if (rounded > UINT32_MAX) BASE_THROW(std::invalid_argument, "the line is too wide.");
    return std::uint32_t(rounded);
}

}  // namespace rasterfilter
}  // namespace inkforge
