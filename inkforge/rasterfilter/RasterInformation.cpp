/*
 * Builds raster descriptions from seven given values or from another description, storing them
 * unchecked.
 */
#include "inkforge/rasterfilter/RasterInformation.h"

namespace base {
namespace imaging {

RasterInformation::RasterInformation(std::uint32_t width, std::uint32_t height, std::uint32_t stride,
                                     std::uint16_t bitsPerPixel, std::int32_t imageType, std::int32_t compressKind,
                                     std::uint32_t dataSize)
    : m_width(width), m_height(height), m_stride(stride), m_bitsPerPixel(bitsPerPixel), m_imageType(imageType),
      m_compressKind(compressKind), m_dataSize(dataSize)
{
}

RasterInformation::RasterInformation(const IRasterInformation& source)
    : RasterInformation(source.GetWidth(), source.GetHeight(), source.GetStride(), source.GetBitsPerPixel(),
                        source.GetImageType(), source.GetCompressKind(), source.GetDataSize())
{
}

}  // namespace imaging
}  // namespace base
