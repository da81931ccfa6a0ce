/*
 * Fills a page configuration either with zeros and false or with the values read through another
 * configuration's getters, so the result no longer depends on the source object.
 */
#include "inkforge/rasterfilter/PageConfiguration.h"

namespace inkforge {
namespace rasterfilter {

PageConfiguration::PageConfiguration()
    : m_pageIndex(0), m_duplexMode(0), m_blankPage(false), m_paperInfo{0, 0, 0, 0, 0}, m_mediaSizeId(0)
{
}

PageConfiguration::PageConfiguration(const IPageConfiguration& source) : PageConfiguration()
{
    // The delegated constructor has already zeroed the fields, so the paper info is defined even
    // if the source writes nothing to it.
    CopyFrom(source);
}

void PageConfiguration::CopyFrom(const IPageConfiguration& source)
{
    m_pageIndex = source.GetPageIndex();
    m_duplexMode = source.GetDuplexMode();
    m_blankPage = source.IsBlankPage();
    source.GetPaperInfo(&m_paperInfo);
    m_mediaSizeId = source.GetMediaSizeId();
}

void PageConfiguration::GetPaperInfo(PaperInfo* pPaperInfo) const
{
    if (pPaperInfo) *pPaperInfo = m_paperInfo;
}

void PageConfiguration::SetPaperInfo(const PaperInfo* pPaperInfo)
{
    // A null pointer leaves the stored paper info as it was.
    if (pPaperInfo) m_paperInfo = *pPaperInfo;
}

}  // namespace rasterfilter
}  // namespace inkforge
