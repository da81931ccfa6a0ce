#pragma once

#include "base/imaging/WicBitmapUtility.h"
#include "inkforge/PrintTicketParams.h"
#include "inkforge/rasterfilter/IRasterFilter.h"

#include <atlbase.h>
#include <filterpipeline.h>
#include <xpsrassvc.h>

namespace inkforge {

// The head of a raster chain on the rasterization service: renders each
// fixed page band by band, paints a white frame into its edges and passes
// the bands on as BGRA raster blocks.
class XpsToRasterFilter {
public:
    // Takes the rasterization factory from the property bag; pLiveness is
    // asked between bands whether the job goes on.
    XpsToRasterFilter(rasterfilter::IRasterFilter* pNext, IPrintPipelinePropertyBag* pPropertyBag,
                      IXpsRasterizerNotificationCallback* pLiveness);
    virtual ~XpsToRasterFilter() = default;
    XpsToRasterFilter(const XpsToRasterFilter&) = delete;
    XpsToRasterFilter& operator=(const XpsToRasterFilter&) = delete;

    virtual bool StartDocument();
    virtual bool StartPageAndWriteRasterBlock(IFixedPage* pFixedPage, const PrintTicketParams& params,
                                              unsigned int pageIndex, bool blankPage);
    virtual bool EndPage();
    virtual bool EndDocument();

    // Paints the white frame into one band: mx and my pixels (4.1 mm at the
    // resolution) at the page's sides, top and bottom.
    static void WhitenMargins(const base::imaging::BandLock& band, unsigned int pageHeight, unsigned int firstRow,
                              double dpiX, double dpiY);

private:
    rasterfilter::IRasterFilter* m_pNext;
    CComPtr<IXpsRasterizationFactory> m_factory;
    CComPtr<IXpsRasterizerNotificationCallback> m_liveness;
};

}  // namespace inkforge
