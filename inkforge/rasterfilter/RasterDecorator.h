#pragma once

#include "inkforge/rasterfilter/IRasterFilter.h"

namespace inkforge {
namespace rasterfilter {

// A link that forwards every operation to the next link (not owned) unless a
// derived link overrides it.
class RasterDecorator : public IRasterFilter {
public:
    explicit RasterDecorator(IRasterFilter* pNext) : m_pNext(pNext) {}
    ~RasterDecorator() override = default;

    bool StartDocument() override { return m_pNext->StartDocument(); }
    bool StartPage(base::imaging::IRasterInformation* pInformation,
                   IPageConfiguration* pPageConfiguration) override
    {
        return m_pNext->StartPage(pInformation, pPageConfiguration);
    }
    bool WriteRasterBlock(base::imaging::IRasterImage* pImage) override { return m_pNext->WriteRasterBlock(pImage); }
    bool EndPage() override { return m_pNext->EndPage(); }
    bool EndDocument() override { return m_pNext->EndDocument(); }

protected:
    IRasterFilter* m_pNext;
};

}  // namespace rasterfilter
}  // namespace inkforge
