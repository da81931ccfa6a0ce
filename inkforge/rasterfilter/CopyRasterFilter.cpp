/*
 * Hands the five chain operations to an inner pass-through filter and returns its answers
 * unchanged.
 */
#include "inkforge/rasterfilter/CopyRasterFilter.h"

namespace inkforge {
namespace rasterfilter {

// The next link is given to the inner filter; no method here calls it directly, so changes to
// forwarding belong in that filter.
CopyRasterFilter::CopyRasterFilter(IRasterFilter* pNext)
    : m_pPassThrough(std::make_shared<PassThroughRasterFilter>(pNext))
{
}

bool CopyRasterFilter::StartDocument()
{
    return m_pPassThrough->StartDocument();
}

bool CopyRasterFilter::StartPage(base::imaging::IRasterInformation* pInformation,
                                 IPageConfiguration* pPageConfiguration)
{
    return m_pPassThrough->StartPage(pInformation, pPageConfiguration);
}

bool CopyRasterFilter::WriteRasterBlock(base::imaging::IRasterImage* pImage)
{
    return m_pPassThrough->WriteRasterBlock(pImage);
}

bool CopyRasterFilter::EndPage()
{
    return m_pPassThrough->EndPage();
}

bool CopyRasterFilter::EndDocument()
{
    return m_pPassThrough->EndDocument();
}

}  // namespace rasterfilter
}  // namespace inkforge
