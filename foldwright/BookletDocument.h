#pragma once

#include "base/xps/io/OutPrintStreamBase.h"
#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "foldwright/BookletPage.h"
#include "foldwright/ILayoutDocument.h"

#include <memory>

namespace foldwright {

// Writes booklet sheet sides, two pages each, and sends every finished side;
// a side of empty slots only is sent as a blank page of the sheet's size.
class BookletDocument : public ILayoutDocument {
public:
    BookletDocument(const base::xps::printschema::ImageableRect& rect, base::xps::printschema::MediaSize* media,
                    int bindDirection, IXpsDocumentConsumer* consumer);
    // Sends the open side.
    ~BookletDocument() override;
    BookletDocument(const BookletDocument&) = delete;
    BookletDocument& operator=(const BookletDocument&) = delete;

    // A null page is an empty slot.
    HRESULT AddPage(IFixedPage* page, const base::xps::PageSize& ticketSize) override;
    // After a failure: the open side is released unsent.
    void Abandon() { m_abandoned = true; }

private:
    void NewSheet();
    void FlushSheet();
    void ReleaseSheet();

    IXpsDocumentConsumer* m_pConsumer;
    int m_slotsUsed = 0;
    int m_slotsPerSide = 2;
    IFixedPage* m_pSheet = nullptr;
    IPrintWriteStream* m_pSheetStream = nullptr;
    std::shared_ptr<BookletPage> m_pPage;
    base::xps::printschema::MediaSize* m_pMedia;
    base::xps::printschema::ImageableRect m_rect;
    int m_bindDirection;
    std::shared_ptr<base::xps::io::OutPrintStreamBase<char>> m_pOutput;
    bool m_abandoned = false;
};

}  // namespace foldwright
