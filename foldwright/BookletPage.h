#pragma once

#include "base/xps/FixedPageParams.h"
#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "foldwright/BookletLayoutManager.h"

#include <filterpipeline.h>

#include <ostream>
#include <string>

namespace foldwright {

// One side of a booklet sheet: the header, up to two pasted pages, the end.
class BookletPage {
public:
    BookletPage(const base::xps::printschema::MediaSize& media, const base::xps::printschema::ImageableRect& rect,
                int bindDirection);
    virtual ~BookletPage() = default;

    void WriteHeader(std::ostream& output);
    // Pastes page into the next slot; a null page leaves the slot empty.
    // ticketSize stands in for a size that the page's markup lacks.
    void AddPage(IFixedPage* page, std::ostream& output, const base::xps::PageSize& ticketSize = {});
    void Close(std::ostream& output);
    // True until a real page has been placed.
    bool IsBlank() const { return m_blank; }

private:
    enum State { HeaderWritten = 0, PageWritten = 1, Closed = 2 };

    base::xps::FloatRect m_sheet;
    BookletLayoutManager m_manager;
    int m_slotsUsed = 0;
    int m_slotsPerSide = 2;
    int m_state = Closed;
    bool m_blank = true;
    std::string m_header;
};

}  // namespace foldwright
