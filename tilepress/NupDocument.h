#pragma once

#include "base/xps/FixedPageParams.h"
#include "base/xps/io/OutPrintStreamBase.h"
#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "tilepress/NupLayouts.h"
#include "tilepress/NupPage.h"

#include <atlbase.h>
#include <filterpipeline.h>

#include <memory>

namespace tilepress {

// What the filter does with the fixed pages of one fixed document.
class INupDocument {
public:
    // ticketSize: the size the page's PrintTicket gives, for a page whose
    // markup names none.
    virtual HRESULT AddPage(IFixedPage* page, const base::xps::PageSize& ticketSize) = 0;
    virtual ~INupDocument() = default;
};

// One page per sheet: every page is sent on as it is.
class OneUpDocument : public INupDocument {
public:
    explicit OneUpDocument(IXpsDocumentConsumer* consumer) : m_pConsumer(consumer) {}
    HRESULT AddPage(IFixedPage* page, const base::xps::PageSize& ticketSize) override;

private:
    IXpsDocumentConsumer* m_pConsumer;
};

// Several pages per sheet: the pages are pasted into new fixed pages, which
// are sent when full and when the object is released.
class TwoPlusUpDocument : public INupDocument {
public:
    TwoPlusUpDocument(const base::xps::printschema::MediaSize& sheet,
                      const base::xps::printschema::ImageableRect& area, int direction, const NupLayout& layout,
                      IXpsDocumentConsumer* consumer, bool border);
    // Sends the open sheet.
    ~TwoPlusUpDocument() override;
    TwoPlusUpDocument(const TwoPlusUpDocument&) = delete;
    TwoPlusUpDocument& operator=(const TwoPlusUpDocument&) = delete;

    HRESULT AddPage(IFixedPage* page, const base::xps::PageSize& ticketSize) override;

private:
    void NewSheet();
    void FlushSheet();

    IXpsDocumentConsumer* m_pConsumer;
    int m_pageCount;
    int m_cellsPerSheet;
    CComPtr<IFixedPage> m_pSheet;
    CComPtr<IPrintWriteStream> m_pWriteStream;
    std::shared_ptr<base::xps::io::OutPrintStreamBase<char>> m_pOutput;
    base::xps::printschema::MediaSize m_sheetMedia;
    base::xps::printschema::ImageableRect m_area;
    int m_direction;
    const NupLayout* m_pLayout;
    std::shared_ptr<NupPage> m_pPage;
    bool m_border;
};

// The N-up object of one fixed document: one page per sheet forwards, any
// other layout assembles sheets.
class NupDocument {
public:
    NupDocument(const base::xps::printschema::MediaSize& sheet, const base::xps::printschema::ImageableRect& area,
                int direction, const NupLayout& layout, IXpsDocumentConsumer* consumer, bool border);

    HRESULT AddPage(IFixedPage* page, const base::xps::PageSize& ticketSize)
    {
        return m_pDocument->AddPage(page, ticketSize);
    }

private:
    std::shared_ptr<INupDocument> m_pDocument;
};

}  // namespace tilepress
