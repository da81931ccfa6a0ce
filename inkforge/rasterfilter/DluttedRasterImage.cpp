#include "inkforge/rasterfilter/DluttedRasterImage.h"

namespace base {
namespace imaging {

DluttedRasterImage::DluttedRasterImage(std::int32_t outImageType, const IRasterInformation& input)
    : m_information(outImageType, input), m_pData(new std::uint8_t[input.GetDataSize()]())
{
}

}  // namespace imaging
}  // namespace base
