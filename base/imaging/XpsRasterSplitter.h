#pragma once

#include <atlbase.h>
#include <xpsrassvc.h>

namespace base {
namespace imaging {

// A window of a page in pixels; right and bottom exclusive.
struct RasterWindow {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Renders a window of a page band by band, each band at most the budget of
// 32-bit pixels, from top to bottom.
class XpsRasterSplitter {
public:
    // An empty window: std::invalid_argument.
    XpsRasterSplitter(IXpsRasterizer* pRasterizer, IXpsRasterizerNotificationCallback* pCallback,
                      const RasterWindow& window, unsigned int bandBudget);
    virtual ~XpsRasterSplitter() = default;
    XpsRasterSplitter(const XpsRasterSplitter&) = delete;
    XpsRasterSplitter& operator=(const XpsRasterSplitter&) = delete;

    virtual WICBitmapTransformOptions GetRotation() const { return WICBitmapTransformRotate0; }
    virtual bool HasBand(unsigned int index, unsigned int rows) const;
    // The band's rectangle (left, top, right, bottom); no band: std::out_of_range.
    virtual RasterWindow GetBandRect(unsigned int index, unsigned int rows) const;

    // The next band (one reference for the caller); false when none is left.
    bool RasterizeBand(IWICBitmap** ppBand);
    unsigned int GetRowsPerBand() const { return m_rowsPerBand; }

private:
    IXpsRasterizer* m_pRasterizer;
    CComPtr<IWICImagingFactory> m_factory;
    RasterWindow m_window;
    IXpsRasterizerNotificationCallback* m_pCallback;
    unsigned int m_bandCount;
    unsigned int m_rowsPerBand;
};

}  // namespace imaging
}  // namespace base
