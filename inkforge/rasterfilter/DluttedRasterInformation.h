#pragma once

#include "inkforge/rasterfilter/RasterInformation.h"

namespace base {
namespace imaging {

// The description of colour-converted data: 8 bits per channel, the output
// type, the input's stride for C, M, Y, K and its width for K.
class DluttedRasterInformation : public RasterInformation {
public:
    // Throws NotSupportedException for an output type other than 1 and 2.
    DluttedRasterInformation(std::int32_t outImageType, const IRasterInformation& input);
    ~DluttedRasterInformation() override = default;

    std::int32_t GetOutImageType() const { return m_imageType; }

private:
    static std::uint32_t StrideOf(std::int32_t outImageType, const IRasterInformation& input);
};

}  // namespace imaging
}  // namespace base
