#include "inkforge/rasterfilter/Alla5chAddMarkerRasterFilter.h"

#include "base/exception/ErrorText.h"

#include <cstdint>
#include <stdexcept>

namespace inkforge {
namespace rasterfilter {

using namespace base::imaging;

namespace {

const std::uint8_t ColorMarker[Alla5chAddMarkerRasterFilter::MarkerSize] = {0xFF, 0xFF, 0xFF, 0xFF};
const std::uint8_t MonoMarker[Alla5chAddMarkerRasterFilter::MarkerSize] = {0xFF, 0x00, 0x00, 0x00};

}  // namespace

Alla5chAddMarkerRasterFilter::Alla5chAddMarkerRasterFilter(std::uint16_t alignementBytes,
                                                           std::uint32_t dataSizeThreshold, IRasterFilter* pNext)
    : Alla5chAligneRasterFilter(alignementBytes, dataSizeThreshold, pNext)
{
}

std::uint32_t Alla5chAddMarkerRasterFilter::GetAlignedLineBytes(std::uint32_t width) const
{
    if (width > UINT32_MAX - 8) BASE_THROW(std::invalid_argument, "the line is too wide.");
    return RoundUp(width + 8, m_alignementBytes);
}

std::uint32_t Alla5chAddMarkerRasterFilter::WriteLineMarker(Alla5ch& alla5ch) const
{
    alla5ch.SetLineData(0, IsColorImageType(m_imageType) ? ColorMarker : MonoMarker, MarkerSize);
    return MarkerSize;
}

std::int32_t Alla5chAddMarkerRasterFilter::GetCompressKind() const
{
    return CompressAlla5chMarked;
}

}  // namespace rasterfilter
}  // namespace inkforge
