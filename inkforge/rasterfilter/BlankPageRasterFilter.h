#pragma once

#include "inkforge/rasterfilter/PageConfiguration.h"
#include "inkforge/rasterfilter/RasterDecorator.h"
#include "inkforge/rasterfilter/RasterInformation.h"

#include <cstdint>
#include <vector>

namespace inkforge {
namespace rasterfilter {

// The link after the chain's head: passes every page on and remembers the
// raster and settings of the last one, so that a blank page like it (the
// blank back of a two-sided sheet) can be sent: white, in the same bands,
// marked blank in its page record.
class BlankPageRasterFilter : public RasterDecorator {
public:
    explicit BlankPageRasterFilter(IRasterFilter* pNext) : RasterDecorator(pNext) {}
    ~BlankPageRasterFilter() override = default;

    bool StartPage(base::imaging::IRasterInformation* pInformation,
                   IPageConfiguration* pPageConfiguration) override;
    bool WriteRasterBlock(base::imaging::IRasterImage* pImage) override;

    // Whether the last page was printed two-sided.
    bool IsLastPageTwoSided() const { return m_hasLastPage && m_lastConfiguration.GetDuplexMode() != 0; }
    // Sends a blank page like the last one with the page index; false when a
    // link refused it or no page has passed yet.
    bool SendBlankPage(std::uint32_t pageIndex);

private:
    bool m_hasLastPage = false;
    base::imaging::RasterInformation m_lastInformation;
    PageConfiguration m_lastConfiguration;
    std::vector<std::uint32_t> m_lastBandHeights;
};

}  // namespace rasterfilter
}  // namespace inkforge
