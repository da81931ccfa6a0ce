/*
 * Writes the markup of one sheet side to the stream passed to each call. m_state enforces the
 * order WriteHeader, AddPage, Close, and a call out of order throws std::logic_error before it
 * writes anything. Close does not reset the slot count, so an object serves one side.
 */
#include "foldwright/BookletPage.h"

#include "base/exception/ErrorText.h"
#include "foldwright/LayoutSaxHandler.h"
#include "foldwright/SheetMarkup.h"

#include <atlbase.h>

#include <stdexcept>

namespace foldwright {

BookletPage::BookletPage(const base::xps::printschema::MediaSize& media,
                         const base::xps::printschema::ImageableRect& rect, int bindDirection)
    : m_sheet(SheetMarkup::ToPageUnits(rect)), m_manager(bindDirection == 0), m_header(SheetMarkup::MakeHeader(media))
{
}

void BookletPage::WriteHeader(std::ostream& output)
{
    if (m_state != Closed) BASE_THROW(std::logic_error, "Invalid operation sequence.");
    output << m_header;
    m_state = HeaderWritten;
}

void BookletPage::AddPage(IFixedPage* page, std::ostream& output, const base::xps::PageSize& ticketSize)
{
    if (m_state == Closed) BASE_THROW(std::logic_error, "Invalid operation sequence.");
    if (m_slotsUsed >= m_slotsPerSide) BASE_THROW(std::logic_error, "Invalid operation.");
    if (page) {
        m_blank = false;
        CComPtr<LayoutSaxHandler> handler;
        // Attach adds no reference, so the one the handler is created with is released by the
        // CComPtr.
        handler.Attach(new LayoutSaxHandler(&output, &m_manager, m_slotsUsed, m_sheet.m_left, m_sheet.m_top,
                                            m_sheet.m_right, m_sheet.m_bottom));
        // Must precede PastePage, since the handler reads this size when it meets the page's root
        // element.
        handler->SetTicketPageSize(ticketSize);
        SheetMarkup::PastePage(page, handler);
    }
    // An empty slot counts too, so that the next page lands in the other half.
    ++m_slotsUsed;
    m_state = PageWritten;
}

void BookletPage::Close(std::ostream& output)
{
    if (m_state == Closed) BASE_THROW(std::logic_error, "Invalid operation sequence.");
    output << "</FixedPage>";
    m_state = Closed;
}

}  // namespace foldwright
