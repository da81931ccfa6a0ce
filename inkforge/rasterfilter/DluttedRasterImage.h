#pragma once

#include "inkforge/rasterfilter/DluttedRasterInformation.h"
#include "inkforge/rasterfilter/IRasterImage.h"

#include <boost/shared_array.hpp>

namespace base {
namespace imaging {

// A colour-converted block that owns its data (a share of it): a buffer of at
// least the input block's data size, laid out as its DluttedRasterInformation
// says. The colour stage hands every piece of a block the same buffer, which
// it keeps from one band and page to the next.
class DluttedRasterImage : public IRasterImage {
public:
    DluttedRasterImage(std::int32_t outImageType, const IRasterInformation& input,
                       boost::shared_array<std::uint8_t> pData);
    ~DluttedRasterImage() override = default;

    std::uint32_t GetWidth() const override { return m_information.GetWidth(); }
    std::uint32_t GetHeight() const override { return m_information.GetHeight(); }
    std::uint32_t GetStride() const override { return m_information.GetStride(); }
    std::uint16_t GetBitsPerPixel() const override { return m_information.GetBitsPerPixel(); }
    std::int32_t GetImageType() const override { return m_information.GetImageType(); }
    std::int32_t GetCompressKind() const override { return m_information.GetCompressKind(); }
    std::uint32_t GetDataSize() const override { return m_information.GetDataSize(); }
    const std::uint8_t* GetData() const override { return m_pData.get(); }
    std::uint8_t* GetMutableData() { return m_pData.get(); }

private:
    DluttedRasterInformation m_information;
    boost::shared_array<std::uint8_t> m_pData;
};

}  // namespace imaging
}  // namespace base
