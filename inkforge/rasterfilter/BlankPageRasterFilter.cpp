/*
 * Forwards each page to the next link while keeping its raster information, settings and band
 * heights, and replays that shape in white on request. StartPage starts the memory afresh,
 * WriteRasterBlock adds to it and SendBlankPage reads it. The blank page goes straight to the next
 * link, so it leaves the memory as it was and can be sent again.
 */
#include "inkforge/rasterfilter/BlankPageRasterFilter.h"

#include "base/exception/ErrorText.h"
#include "inkforge/rasterfilter/RasterImage.h"

#include <algorithm>
#include <stdexcept>

namespace inkforge {
namespace rasterfilter {

bool BlankPageRasterFilter::StartPage(base::imaging::IRasterInformation* pInformation,
                                      IPageConfiguration* pPageConfiguration)
{
    if (!pInformation) BASE_THROW(std::invalid_argument, "pInformation is null.");
    if (!pPageConfiguration) BASE_THROW(std::invalid_argument, "pPageConfiguration is null.");
    m_lastInformation = base::imaging::RasterInformation(*pInformation);
    m_lastConfiguration = PageConfiguration(*pPageConfiguration);
    m_lastBandHeights.clear();
    m_hasLastPage = true;
    return m_pNext->StartPage(pInformation, pPageConfiguration);
}

bool BlankPageRasterFilter::WriteRasterBlock(base::imaging::IRasterImage* pImage)
{
    // A null image adds no height but is still passed on, so the next link decides the answer.
    if (pImage) m_lastBandHeights.push_back(pImage->GetHeight());
    return m_pNext->WriteRasterBlock(pImage);
}

bool BlankPageRasterFilter::SendBlankPage(std::uint32_t pageIndex)
{
    if (!m_hasLastPage) return false;
    PageConfiguration configuration(m_lastConfiguration);
    configuration.SetPageIndex(pageIndex);
    configuration.SetBlankPage(true);
    base::imaging::RasterInformation information(m_lastInformation);
    if (!m_pNext->StartPage(&information, &configuration)) return false;
    const std::uint32_t stride = information.GetStride();
    const std::uint32_t tallest =
        m_lastBandHeights.empty() ? 0 : *std::max_element(m_lastBandHeights.begin(), m_lastBandHeights.end());
    // One buffer as tall as the tallest band serves them all: bands of 64, 64 and 20 rows share 64
    // rows, and the last uses the first 20.
    const std::vector<std::uint8_t> white(size_t(stride) * tallest, 0xFF);
    for (std::uint32_t rows : m_lastBandHeights) {
        base::imaging::RasterImage band(information.GetWidth(), rows, stride, information.GetBitsPerPixel(),
                                        information.GetImageType(), information.GetCompressKind(), white.data(),
                                        stride * rows);
        if (!m_pNext->WriteRasterBlock(&band)) return false;
    }
    return m_pNext->EndPage();
}

}  // namespace rasterfilter
}  // namespace inkforge
