/*
 * Pairs a raster description with a pointer to its data. Both the constructor and Set store the
 * pointer without copying or checking the bytes against the given size.
 */
#include "inkforge/rasterfilter/RasterImage.h"

namespace base {
namespace imaging {

RasterImage::RasterImage(std::uint32_t width, std::uint32_t height, std::uint32_t stride, std::uint16_t bitsPerPixel,
                         std::int32_t imageType, std::int32_t compressKind, const std::uint8_t* pData,
                         std::uint32_t dataSize)
    : m_information(width, height, stride, bitsPerPixel, imageType, compressKind, dataSize), m_pData(pData)
{
}

void RasterImage::Set(std::uint32_t width, std::uint32_t height, std::uint32_t stride, std::uint16_t bitsPerPixel,
                      std::int32_t imageType, std::int32_t compressKind, const std::uint8_t* pData,
                      std::uint32_t dataSize)
{
    // The description has no setters, so it is replaced as a whole; one image object can thus
    // serve for many blocks.
    m_information = RasterInformation(width, height, stride, bitsPerPixel, imageType, compressKind, dataSize);
    m_pData = pData;
}

}  // namespace imaging
}  // namespace base
