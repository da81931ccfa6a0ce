/*
 * Builds a converted block from the input's description and a shared buffer, which it keeps alive
 * without copying the bytes.
 */
#include "inkforge/rasterfilter/DluttedRasterImage.h"

namespace base {
namespace imaging {

DluttedRasterImage::DluttedRasterImage(std::int32_t outImageType, const IRasterInformation& input,
                                       boost::shared_array<std::uint8_t> pData)
    : m_information(outImageType, input), m_pData(std::move(pData))
{
}

}  // namespace imaging
}  // namespace base
