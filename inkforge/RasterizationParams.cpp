/*
 * Computes the resolution at which a page is rendered and the pixel window that is cut from it.
 * The constructor picks one of three set-up methods by the ticket's scaling option. Lengths go
 * from microns through 1/96 inch to pixels. Scaling is done by rendering at a different dpi, while
 * the output dpi and the window's size stay those of the media at the printer's resolution.
 */
#include "inkforge/RasterizationParams.h"

#include "base/exception/ErrorText.h"

#include <algorithm>
#include <cmath>

namespace inkforge {

namespace {

using base::xps::printschema::ScalingSchema;

// Microns to 1/96 inch.
float To96(int microns)
{
    // For example, 210000 microns give about 793.7, which at 600 dpi becomes 4961 pixels.
    return float(microns) / 25400.0f * 96.0f;
}

// Rounds to the nearest integer, halves away from zero.
int Nearest(float value)
{
    return int(std::lround(value));
}

// One dpi serves both axes: 600 by 1200 gives 1200.
float LargerResolution(const base::xps::printschema::ResolutionData& resolution)
{
    return float(std::max(resolution.GetResolutionX(), resolution.GetResolutionY()));
}

}  // namespace

RasterizationParams::RasterizationParams(const PrintTicketParams& params, const base::xps::FixedPageParams& page)
    : m_params(params), m_page(page), m_dpi(LargerResolution(params.GetResolutionData())), m_rasterizationDpi(0),
      m_outputDpiX(0), m_outputDpiY(0), m_bandBudget(kBandBudget)
{
    // Called from a constructor, the virtual set-up methods resolve to this class's own versions.
    // An option not named here prints unscaled.
    switch (params.GetScalingData().GetOptionId()) {
    case ScalingSchema::Custom:
    case ScalingSchema::CustomSquare: SetUpForCustomScale(); break;
    case ScalingSchema::FitApplicationBleedSizeToPageImageableSize:
    case ScalingSchema::FitApplicationContentSizeToPageImageableSize:
    case ScalingSchema::FitApplicationMediaSizeToPageImageableSize:
    case ScalingSchema::FitApplicationMediaSizeToPageMediaSize: SetUpForFit(); break;
    default: SetUpForResolution(); break;
    }
}

void RasterizationParams::SetUpForResolution()
{
    const auto& media = m_params.GetMediaSizeData();
    m_rasterizationDpi = m_outputDpiX = m_outputDpiY = m_dpi;
    m_window = base::imaging::RasterWindow{0, 0, Nearest(To96(media.GetWidth()) * m_dpi / 96),
                                           Nearest(To96(media.GetHeight()) * m_dpi / 96)};
}

void RasterizationParams::SetUpForCustomScale()
{
    const auto& scaling = m_params.GetScalingData();
    const auto& media = m_params.GetMediaSizeData();
    m_outputDpiX = m_outputDpiY = m_dpi;
    // The smaller percentage applies to both axes, which keeps the proportions. At 600 dpi, 50 by
    // 80 percent renders at 300 dpi, so the page comes out half as large in a window still
    // measured at 600.
    m_rasterizationDpi = m_dpi * float(std::min(scaling.GetScaleWidth(), scaling.GetScaleHeight()) * 0.01);
    // The offset uses the scaled dpi, so it is a distance on the unscaled page: 25400 microns at
    // 300 dpi move the window by 300 pixels.
    const int left = Nearest(To96(scaling.GetOffsetWidth()) * m_rasterizationDpi / 96);
    const int top = Nearest(To96(scaling.GetOffsetHeight()) * m_rasterizationDpi / 96);
    m_window = base::imaging::RasterWindow{left, top, left + Nearest(To96(media.GetWidth()) * m_dpi / 96),
                                           top + Nearest(To96(media.GetHeight()) * m_dpi / 96)};
}

// Gives the part of the page to be fitted, in 1/96 inch like TargetBox, so that the two can be
// divided directly.
RasterizationParams::Box RasterizationParams::SourceBox(int option) const
{
    const base::xps::PageSize& size = m_page.GetPageSize();
    const Box pageBox{0, 0, size.width, size.height};
    base::xps::PageBox box;
    switch (option) {
    case ScalingSchema::FitApplicationBleedSizeToPageImageableSize: box = m_page.GetBleedBox(); break;
    case ScalingSchema::FitApplicationContentSizeToPageImageableSize: box = m_page.GetContentBox(); break;
    case ScalingSchema::FitApplicationMediaSizeToPageImageableSize:
    case ScalingSchema::FitApplicationMediaSizeToPageMediaSize: return pageBox;
    default: BASE_THROW_HR(E_UNEXPECTED);
    }
    const Box result{box.left, box.top, box.right, box.bottom};
    // An empty box cannot be scaled: the page stands in for it.
    return result.Width() > 0 && result.Height() > 0 ? result : pageBox;
}

// With listed set, the sides of the media are swapped: 793.7 by 1122.5 becomes 1122.5 by 793.7.
RasterizationParams::Box RasterizationParams::TargetBox(int option, bool listed) const
{
    const auto& media = m_params.GetMediaSizeData();
    const Box mediaBox{0, 0, To96(listed ? media.GetHeight() : media.GetWidth()),
                       To96(listed ? media.GetWidth() : media.GetHeight())};
    switch (option) {
    case ScalingSchema::FitApplicationBleedSizeToPageImageableSize:
    case ScalingSchema::FitApplicationContentSizeToPageImageableSize:
    case ScalingSchema::FitApplicationMediaSizeToPageImageableSize: {
        const auto& area = m_params.GetImageableArea();
        const Box box{To96(area.m_left), To96(area.m_top), To96(area.m_right), To96(area.m_bottom)};
        // Capabilities that describe no imageable area leave the media.
        return box.Width() > 0 && box.Height() > 0 ? box : mediaBox;
    }
    case ScalingSchema::FitApplicationMediaSizeToPageMediaSize: return mediaBox;
    default: BASE_THROW_HR(E_UNEXPECTED);
    }
}

void RasterizationParams::SetUpForFit()
{
    const int option = m_params.GetScalingData().GetOptionId();
    const auto& media = m_params.GetMediaSizeData();
    // Media size and input bin together decide whether the sides are swapped. The window and the
    // media box must use the same answer.
    const bool listed = m_params.GetFeedOrientationData().IsListed(media.GetOptionId(),
                                                                   m_params.GetInputBinData().GetOptionId());
    const int across = Nearest(m_dpi * To96(listed ? media.GetHeight() : media.GetWidth()) / 96);
    const int down = Nearest(m_dpi * To96(listed ? media.GetWidth() : media.GetHeight()) / 96);
    const Box source = SourceBox(option);
    const Box target = TargetBox(option, listed);
    const float sx = float(target.Width() / source.Width());
    const float sy = float(target.Height() / source.Height());
    // The smaller ratio lets the whole source fit. A source of 816 by 1056 and a target of 768 by
    // 1008 give 0.941 and 0.955, so 600 dpi becomes about 564.7.
    m_rasterizationDpi = std::min(float(sx * m_dpi), float(sy * m_dpi));
    m_outputDpiX = m_outputDpiY = m_dpi;
    // Places the source's corner on the target's corner, leaving spare room at the right or
    // bottom. With source left 0 and target left 24 at 600 dpi, -150.5 truncates to -150, so the
    // page starts 150 pixels inside the window.
    const int left = int(float(source.left * m_rasterizationDpi / 96) - float(target.left * m_dpi / 96) - 0.5);
    const int top = int(float(source.top * m_rasterizationDpi / 96) - float(target.top * m_dpi / 96) - 0.5);
    m_window = base::imaging::RasterWindow{left, top, left + across, top + down};
}

}  // namespace inkforge
