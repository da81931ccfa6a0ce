#pragma once

#include "inkforge/rasterfilter/PassThroughRasterFilter.h"

#include <memory>

namespace inkforge {
namespace rasterfilter {

// The first link after the chain's head: hands every call to a pass-through
// link of its own over the next link.
class CopyRasterFilter : public IRasterFilter {
public:
    explicit CopyRasterFilter(IRasterFilter* pNext);
    ~CopyRasterFilter() override = default;

    bool StartDocument() override;
    bool StartPage(base::imaging::IRasterInformation* pInformation,
                   IPageConfiguration* pPageConfiguration) override;
    bool WriteRasterBlock(base::imaging::IRasterImage* pImage) override;
    bool EndPage() override;
    bool EndDocument() override;

private:
    std::shared_ptr<PassThroughRasterFilter> m_pPassThrough;
};

}  // namespace rasterfilter
}  // namespace inkforge
