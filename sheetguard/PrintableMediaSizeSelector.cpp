/*
 * Picks a media the printer can print on, for pages whose own media is out of range. Select tries
 * the document's media, then the job's, then the usual paper of the user's locale, and returns the
 * first one inside the range; if none fits, it returns the range's minimum size.
 */
#include "sheetguard/PrintableMediaSizeSelector.h"

#include "base/exception/HresultError.h"
#include "base/xps/printschema/MediaSizeData.h"
#include "sheetguard/PrintSchemaScope.h"

#include <winnls.h>

#include <cwchar>
#include <vector>

namespace sheetguard {

using namespace base::xps::printschema;

// The setting is the text 1 for the U.S. system and 0 for metric. A failed query counts as metric.
bool IsMetricLocale()
{
    int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, nullptr, 0);
    if (length <= 0) return true;
    std::vector<wchar_t> buffer(size_t(length), L'\0');
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, buffer.data(), length) <= 0) return true;
    buffer.back() = L'\0';
    return std::wcstol(buffer.data(), nullptr, 10) != 1;
}

PrintableMediaSizeSelector::PrintableMediaSizeSelector(PrintTicketManager* pManager,
                                                       const PrintableMediaSizeData& range)
    : m_pManager(pManager),
      m_maxWidth(range.GetMaxWidth()),
      m_maxHeight(range.GetMaxHeight()),
      m_minWidth(range.GetMinWidth()),
      m_minHeight(range.GetMinHeight())
{
}

bool PrintableMediaSizeSelector::IsInRange(int width, int height) const
{
    // Both ends are inclusive, so the minimum size returned as a last resort is itself in range
    // when the limits are in order.
    return m_minWidth <= width && width <= m_maxWidth && m_minHeight <= height && height <= m_maxHeight;
}

MediaSize PrintableMediaSizeSelector::Select() const
{
    MediaSizeData media(*FindMediaSizeById(MediaSizeSchema::ISOA4));
    for (Scope scope : {Scope::Document, Scope::Job}) {
        IXMLDOMDocument2* ticket = nullptr;
        BASE_THROW_IF_FAILED(m_pManager->GetTicket(ToPrintTicketScope(scope), &ticket));
        // The same object is read twice, so the job's ticket is laid over what the document's
        // left.
        media.ReadFrom(ticket);
        if (IsInRange(media.GetWidth(), media.GetHeight())) return media.GetMediaSize();
    }
    const MediaSize& paper =
        *FindMediaSizeById(IsMetricLocale() ? MediaSizeSchema::ISOA4 : MediaSizeSchema::NorthAmericaLetter);
    media.SetOptionId(paper.m_id);
    media.SetSize(paper.m_width, paper.m_height);
    if (IsInRange(media.GetWidth(), media.GetHeight())) return media.GetMediaSize();
    // Only the size is set here, after the locale paper's id: with a maximum width of 150000, an
    // A4 210000 wide fails and the minimum width and height are used.
    media.SetSize(m_minWidth, m_minHeight);
    return media.GetMediaSize();
}

}  // namespace sheetguard
