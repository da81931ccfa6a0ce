#pragma once

#include "inkforge/rasterfilter/IRasterImage.h"
#include "inkforge/rasterfilter/RasterInformation.h"

namespace base {
namespace imaging {

// A raster block over data it does not own: the creator keeps the data alive
// for the length of the call that passes the block on.
class RasterImage : public IRasterImage {
public:
    RasterImage() = default;
    RasterImage(std::uint32_t width, std::uint32_t height, std::uint32_t stride, std::uint16_t bitsPerPixel,
                std::int32_t imageType, std::int32_t compressKind, const std::uint8_t* pData,
                std::uint32_t dataSize);
    ~RasterImage() override = default;

    std::uint32_t GetWidth() const override { return m_information.GetWidth(); }
    std::uint32_t GetHeight() const override { return m_information.GetHeight(); }
    std::uint32_t GetStride() const override { return m_information.GetStride(); }
    std::uint16_t GetBitsPerPixel() const override { return m_information.GetBitsPerPixel(); }
    std::int32_t GetImageType() const override { return m_information.GetImageType(); }
    std::int32_t GetCompressKind() const override { return m_information.GetCompressKind(); }
    std::uint32_t GetDataSize() const override { return m_information.GetDataSize(); }
    const std::uint8_t* GetData() const override { return m_pData; }

    // Overwrites all eight values.
    virtual void Set(std::uint32_t width, std::uint32_t height, std::uint32_t stride, std::uint16_t bitsPerPixel,
                     std::int32_t imageType, std::int32_t compressKind, const std::uint8_t* pData,
                     std::uint32_t dataSize);

private:
    RasterInformation m_information;
    const std::uint8_t* m_pData = nullptr;
};

}  // namespace imaging
}  // namespace base
