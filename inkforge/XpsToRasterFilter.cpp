#include "inkforge/XpsToRasterFilter.h"

#include "base/exception/ErrorText.h"
#include "base/imaging/XpsRasterSplitter.h"
#include "base/xps/FixedPageParams.h"
#include "inkforge/RasterizationParams.h"
#include "inkforge/rasterfilter/PageConfiguration.h"
#include "inkforge/rasterfilter/RasterImage.h"
#include "inkforge/rasterfilter/RasterImageTypes.h"
#include "inkforge/rasterfilter/RasterInformation.h"

#include <oleauto.h>

#include <algorithm>
#include <stdexcept>

namespace inkforge {

namespace {

using base::imaging::WicBitmapUtility::FillWhite;

CComPtr<IXpsRasterizationFactory> FactoryFromPropertyBag(IPrintPipelinePropertyBag* pPropertyBag)
{
    VARIANT value;
    VariantInit(&value);
    if (!pPropertyBag || FAILED(pPropertyBag->GetProperty(XPS_FP_MS_RASTERIZATION_FACTORY, &value)))
        BASE_THROW(std::runtime_error, "GetProperty failed.");
    CComPtr<IXpsRasterizationFactory> factory;
    HRESULT hr = E_NOINTERFACE;
    if (value.vt == VT_UNKNOWN && value.punkVal)
        hr = value.punkVal->QueryInterface(__uuidof(IXpsRasterizationFactory), reinterpret_cast<void**>(&factory.p));
    VariantClear(&value);
    if (FAILED(hr)) BASE_THROW(std::runtime_error, "QueryInterface failed.");
    return factory;
}

rasterfilter::PageConfiguration MakePageConfiguration(const PrintTicketParams& params, unsigned int pageIndex,
                                                      bool blankPage)
{
    const auto& media = params.GetMediaSizeData();
    const bool listed =
        params.GetFeedOrientationData().IsListed(media.GetOptionId(), params.GetInputBinData().GetOptionId());
    rasterfilter::PageConfiguration configuration;
    configuration.SetPageIndex(pageIndex);
    configuration.SetBlankPage(blankPage);
    configuration.SetDuplexMode(ConvertDuplexMode(params.GetDuplexData().GetOptionId()));
    rasterfilter::PaperInfo paper;
    paper.width = media.GetWidth() / 100;
    paper.height = media.GetHeight() / 100;
    paper.orientation = ConvertPageOrientation(params.GetOrientationData().GetOptionId());
    paper.feed = listed ? 0 : 1;
    paper.sizeUnit = 2;
    configuration.SetPaperInfo(&paper);
    configuration.SetMediaSizeId(media.GetOptionId());
    return configuration;
}

// Releases a band's lock at the end of a scope.
struct ScopedBandLock {
    base::imaging::BandLock lock;
    ~ScopedBandLock() { base::imaging::WicBitmapUtility::Unlock(lock); }
};

}  // namespace

XpsToRasterFilter::XpsToRasterFilter(rasterfilter::IRasterFilter* pNext, IPrintPipelinePropertyBag* pPropertyBag,
                                     IXpsRasterizerNotificationCallback* pLiveness)
    : m_pNext(pNext), m_factory(FactoryFromPropertyBag(pPropertyBag)), m_liveness(pLiveness)
{
}

bool XpsToRasterFilter::StartDocument()
{
    return m_pNext->StartDocument();
}

bool XpsToRasterFilter::EndPage()
{
    return m_pNext->EndPage();
}

bool XpsToRasterFilter::EndDocument()
{
    return m_pNext->EndDocument();
}

void XpsToRasterFilter::WhitenMargins(const base::imaging::BandLock& band, unsigned int pageHeight,
                                      unsigned int firstRow, double dpiX, double dpiY)
{
    const int mx = int(dpiX * 4.1 / 25.4 + 0.5);
    const int my = int(dpiY * 4.1 / 25.4 + 0.5);
    const int width = int(band.width);
    const int h = int(band.height);
    if (firstRow == 0) FillWhite(band, 0, 0, width, my);
    base::imaging::WicBitmapUtility::WhitenSides(band, mx);
    const long long r = firstRow;
    const long long H = pageHeight;
    if (r + h == H) {
        FillWhite(band, 0, h - std::min(h, my), width, std::min(h, my));
    } else if (H - h - r < my) {
        const int k = int(std::min<long long>(r + h + my - H, h));
        FillWhite(band, 0, h - k, width, k);
    }
}

bool XpsToRasterFilter::StartPageAndWriteRasterBlock(IFixedPage* pFixedPage, const PrintTicketParams& params,
                                                     unsigned int pageIndex, bool blankPage)
{
    base::xps::FixedPageParams page(pFixedPage);
    RasterizationParams rasterization(params, page);
    CComPtr<IXpsRasterizer> rasterizer;
    BASE_THROW_IF_FAILED(m_factory->CreateRasterizer(page.GetPage(), rasterization.GetRasterizationDpi(),
                                                     XPSRAS_RENDERING_MODE_ALIASED, XPSRAS_RENDERING_MODE_ALIASED,
                                                     &rasterizer.p));
    rasterfilter::PageConfiguration configuration = MakePageConfiguration(params, pageIndex, blankPage);
    const base::imaging::RasterWindow& window = rasterization.GetWindow();
    base::imaging::XpsRasterSplitter splitter(rasterizer, m_liveness, window, rasterization.GetBandBudget());

    const std::uint32_t width = std::uint32_t(window.right - window.left);
    const std::uint32_t height = std::uint32_t(window.bottom - window.top);
    const std::uint32_t stride = (4 * width + 7) & ~7u;
    base::imaging::RasterInformation information(width, height, stride, 32, base::imaging::ImageTypeBgra,
                                                 base::imaging::CompressNone, stride * height);
    if (!m_pNext->StartPage(&information, &configuration)) return false;

    unsigned int row = 0;
    for (;;) {
        CComPtr<IWICBitmap> band;
        if (!splitter.RasterizeBand(&band.p)) break;
        band->SetResolution(rasterization.GetOutputDpiX(), rasterization.GetOutputDpiY());
        ScopedBandLock scoped{base::imaging::WicBitmapUtility::Lock(band)};
        const base::imaging::BandLock& lock = scoped.lock;
        WhitenMargins(lock, height, row, rasterization.GetOutputDpiX(), rasterization.GetOutputDpiY());
        base::imaging::RasterImage image(lock.width, lock.height, lock.stride, 32, base::imaging::ImageTypeBgra,
                                         base::imaging::CompressNone, lock.pData, lock.bufferSize);
        row += lock.height;
        if (!m_pNext->WriteRasterBlock(&image)) return false;
    }
    return true;
}

}  // namespace inkforge
