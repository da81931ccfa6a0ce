/*
 * Keeps the size, layout, type and compression of a raster as plain values behind the read
 * interface. It has no setters, but a whole object can be assigned, which is how RasterImage takes
 * on new values.
 */
#pragma once

#include "inkforge/rasterfilter/IRasterInformation.h"

namespace base {
namespace imaging {

// A raster description fixed when it is built.
class RasterInformation : public IRasterInformation {
public:
    // Describes an empty, uncompressed BGRA raster, using the initial values of the fields below.
    RasterInformation() = default;
    RasterInformation(std::uint32_t width, std::uint32_t height, std::uint32_t stride, std::uint16_t bitsPerPixel,
                      std::int32_t imageType, std::int32_t compressKind, std::uint32_t dataSize);
    // A copy of any description.
    explicit RasterInformation(const IRasterInformation& source);
    ~RasterInformation() override = default;

    std::uint32_t GetWidth() const override { return m_width; }
    std::uint32_t GetHeight() const override { return m_height; }
    std::uint32_t GetStride() const override { return m_stride; }
    std::uint16_t GetBitsPerPixel() const override { return m_bitsPerPixel; }
    std::int32_t GetImageType() const override { return m_imageType; }
    std::int32_t GetCompressKind() const override { return m_compressKind; }
    std::uint32_t GetDataSize() const override { return m_dataSize; }

protected:
    // Protected, so a derived description can adjust single values after construction.
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_stride = 0;
    std::uint16_t m_bitsPerPixel = 0;
    std::int32_t m_imageType = ImageTypeBgra;
    std::int32_t m_compressKind = CompressNone;
    // Stored as given, not computed from stride and height, since compressed data has a size of
    // its own.
    std::uint32_t m_dataSize = 0;
};

}  // namespace imaging
}  // namespace base
