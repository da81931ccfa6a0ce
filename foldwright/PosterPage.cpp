/*
 * Writes the markup of one sheet in a fixed order: header, enlarged tile, end tag. m_state
 * enforces that order by throwing std::logic_error; it starts as Closed, so WriteHeader has to
 * come first, and Close brings it back there.
 */
#include "foldwright/PosterPage.h"

#include "base/exception/ErrorText.h"
#include "foldwright/PosterSaxHandler.h"
#include "foldwright/SheetMarkup.h"

#include <atlbase.h>

#include <stdexcept>

namespace foldwright {

PosterPage::PosterPage(const base::xps::printschema::ImageableRect& rect,
                       const base::xps::printschema::MediaSize& media, const PosterLayout& layout, int tileIndex,
                       bool cropLines)
    : m_sheet(SheetMarkup::ToPageUnits(rect)),
      m_manager(layout.m_columns, layout.m_rows),
      m_tileIndex(tileIndex),
      m_tileCount(layout.m_sheetCount),
      m_header(SheetMarkup::MakeHeader(media)),
      m_cropLines(cropLines)
{
}

void PosterPage::WriteHeader(std::ostream& output)
{
    if (m_state != Closed) BASE_THROW(std::logic_error, "Invalid operation sequence.");
    output << m_header;
    m_state = HeaderWritten;
}

void PosterPage::AddPage(IFixedPage* page, std::ostream& output, const base::xps::PageSize& ticketSize)
{
    // Only Closed is refused, so a second page may follow the first; it would be cut at the same
    // tile, as the index is fixed for the object.
    if (m_state == Closed) BASE_THROW(std::logic_error, "Invalid operation sequence.");
    if (m_tileIndex >= m_tileCount) BASE_THROW(std::logic_error, "Invalid operation.");
    if (!page) BASE_THROW(std::invalid_argument, "pFixedPage is null.");
    CComPtr<PosterSaxHandler> handler;
    // Attach adds no reference, so the one the handler is created with is released when this scope
    // ends.
    handler.Attach(new PosterSaxHandler(&output, &m_manager, m_tileIndex, m_cropLines, m_sheet.m_left, m_sheet.m_top,
                                        m_sheet.m_right, m_sheet.m_bottom));
    handler->SetTicketPageSize(ticketSize);
    SheetMarkup::PastePage(page, handler);
    m_state = TileWritten;
}

void PosterPage::Close(std::ostream& output)
{
    // Closing straight after the header is allowed and gives a sheet without content.
    if (m_state == Closed) BASE_THROW(std::logic_error, "Invalid operation sequence.");
    output << "</FixedPage>";
    m_state = Closed;
}

}  // namespace foldwright
