/*
 * Cuts a page window into horizontal bands and renders one on each call to RasterizeBand, which
 * passes the result through a WIC rotator and hands out a new bitmap. The constructor fixes the
 * rows per band from the budget, and m_bandCount remembers the next band. HasBand, GetBandRect and
 * GetRotation are virtual, so a derived class can change the layout or rotation that RasterizeBand
 * uses.
 */
#include "base/imaging/XpsRasterSplitter.h"

#include "base/exception/ErrorText.h"

#include <algorithm>
#include <stdexcept>

namespace base {
namespace imaging {

// The rasterizer and callback are kept as plain pointers without a reference, so both must outlive
// the splitter. COM must already be initialised on the calling thread.
XpsRasterSplitter::XpsRasterSplitter(IXpsRasterizer* pRasterizer, IXpsRasterizerNotificationCallback* pCallback,
                                     const RasterWindow& window, unsigned int bandBudget)
    : m_pRasterizer(pRasterizer), m_window(window), m_pCallback(pCallback), m_bandCount(0), m_rowsPerBand(0)
{
    if (!m_pRasterizer) BASE_THROW(std::invalid_argument, "pRasterizer is null.");
    if (window.right <= window.left || window.bottom <= window.top)
        BASE_THROW(std::invalid_argument, "The raster window is empty.");
    const unsigned int width = unsigned(window.right - window.left);
    // A band holds at least one row, however wide the page.
    m_rowsPerBand = std::max(1u, (bandBudget / 4) / width);
    m_pRasterizer->SetMinimalLineWidth(1);
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                reinterpret_cast<void**>(&m_factory.p))))
        BASE_THROW(std::runtime_error, "CoCreateInstance(CLSID_WICImagingFactory) failed.");
}

bool XpsRasterSplitter::HasBand(unsigned int index, unsigned int rows) const
{
    return (long long)index * rows + m_window.top < m_window.bottom;
}

RasterWindow XpsRasterSplitter::GetBandRect(unsigned int index, unsigned int rows) const
{
    if (!HasBand(index, rows)) throw std::out_of_range("");
    const int bandTop = int((long long)index * rows + m_window.top);
    // The last band gets the remainder. For top 100, bottom 350 and 100 rows, band 2 starts at 300
    // and keeps 250 % 100 = 50 rows. The remainder cannot be 0 here, because a window of whole
    // bands never passes the bottom.
    if ((long long)bandTop + rows > m_window.bottom) rows = unsigned(m_window.bottom - m_window.top) % rows;
    return RasterWindow{m_window.left, bandTop, m_window.right, int(bandTop + rows)};
}

bool XpsRasterSplitter::RasterizeBand(IWICBitmap** ppBand)
{
    *ppBand = nullptr;
    if (!HasBand(m_bandCount, m_rowsPerBand)) return false;
    // The counter advances before rendering, so after an exception the next call continues with
    // the following band.
    const RasterWindow band = GetBandRect(m_bandCount++, m_rowsPerBand);
    CComPtr<IWICBitmap> rendered;
    if (FAILED(m_pRasterizer->RasterizeRect(band.left, band.top, band.right - band.left, band.bottom - band.top,
                                            m_pCallback, &rendered.p)))
        BASE_THROW(std::runtime_error, "RasterizeRect failed.");
    CComPtr<IWICBitmapFlipRotator> rotator;
    if (FAILED(m_factory->CreateBitmapFlipRotator(&rotator.p)))
        BASE_THROW(std::runtime_error, "CreateBitmapFlipRotator failed.");
    if (FAILED(rotator->Initialize(rendered, GetRotation())))
        BASE_THROW(std::runtime_error, "IWICBitmapFlipRotator::Initialize failed.");
    if (FAILED(m_factory->CreateBitmapFromSource(rotator, WICBitmapNoCache, ppBand)))
        BASE_THROW(std::runtime_error, "CreateBitmapFromSource failed.");
    return true;
}

}  // namespace imaging
}  // namespace base
