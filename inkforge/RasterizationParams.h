/*
 * Holds the raster geometry of one page, computed in the constructor and then read through the
 * getters. The ratio of rasterization dpi to output dpi is the print scale: 300 to 600 prints at
 * half size.
 */
#pragma once

#include "base/imaging/XpsRasterSplitter.h"
#include "base/xps/FixedPageParams.h"
#include "inkforge/PrintTicketParams.h"

namespace inkforge {

// The resolution at which a page is rendered and the window of it that is
// printed, from the ticket's scaling, resolution and media settings.
class RasterizationParams {
public:
    static constexpr unsigned int kBandBudget = 0x2000000;

    RasterizationParams(const PrintTicketParams& params, const base::xps::FixedPageParams& page);
    virtual ~RasterizationParams() = default;

    float GetRasterizationDpi() const { return m_rasterizationDpi; }
    float GetOutputDpiX() const { return m_outputDpiX; }
    float GetOutputDpiY() const { return m_outputDpiY; }
    // In pixels at the rasterization dpi, relative to the page's origin. Left and top can be
    // negative, which leaves a margin before the page.
    const base::imaging::RasterWindow& GetWindow() const { return m_window; }
    unsigned int GetBandBudget() const { return m_bandBudget; }

protected:
    virtual void SetUpForResolution();
    virtual void SetUpForCustomScale();
    virtual void SetUpForFit();

private:
    // Sides in 1/96 inch, with top smaller than bottom; a width or height of zero or less counts
    // as empty.
    struct Box {
        float left, top, right, bottom;
        float Width() const { return right - left; }
        float Height() const { return bottom - top; }
    };
    Box SourceBox(int option) const;
    Box TargetBox(int option, bool listed) const;

    // Both are references, so the ticket settings and the page must outlive this object.
    const PrintTicketParams& m_params;
    const base::xps::FixedPageParams& m_page;
    float m_dpi;
    float m_rasterizationDpi;
    float m_outputDpiX;
    float m_outputDpiY;
    base::imaging::RasterWindow m_window;
    unsigned int m_bandBudget;
};

}  // namespace inkforge
