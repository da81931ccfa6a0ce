/*
 * Derives the description of converted data from the input's: width, height, compression and data
 * size carry over, while stride and type follow the output.
 */
#include "inkforge/rasterfilter/DluttedRasterInformation.h"

#include "base/exception/NotSupportedException.h"

namespace base {
namespace imaging {

DluttedRasterInformation::DluttedRasterInformation(std::int32_t outImageType, const IRasterInformation& input)
    : RasterInformation(input.GetWidth(), input.GetHeight(), StrideOf(outImageType, input), 8, outImageType,
                        input.GetCompressKind(), input.GetDataSize())
{
}

std::uint32_t DluttedRasterInformation::StrideOf(std::int32_t outImageType, const IRasterInformation& input)
{
    switch (outImageType) {
    // A CMYK pixel takes 4 bytes like a BGRA one, so the input's line layout still fits.
    case ImageTypeCmyk: return input.GetStride();
    case ImageTypeK: return input.GetWidth();
    default: throw base::exception::NotSupportedException("Invalid outImageType is specified.");
    }
}

}  // namespace imaging
}  // namespace base
