#include "tilepress/NupDocument.h"

#include "base/exception/ErrorText.h"
#include "base/logging/Log.h"
#include "base/xps/XpsUtility.h"

namespace tilepress {

HRESULT OneUpDocument::AddPage(IFixedPage* page, const base::xps::PageSize&)
{
    return m_pConsumer->SendFixedPage(page);
}

TwoPlusUpDocument::TwoPlusUpDocument(const base::xps::printschema::MediaSize& sheet,
                                     const base::xps::printschema::ImageableRect& area, int direction,
                                     const NupLayout& layout, IXpsDocumentConsumer* consumer, bool border)
    : m_pConsumer(consumer),
      m_pageCount(0),
      m_cellsPerSheet(layout.m_pagesPerSheet),
      m_sheetMedia(sheet),
      m_area(area),
      m_direction(direction),
      m_pLayout(&layout),
      m_border(border)
{
    NewSheet();
}

TwoPlusUpDocument::~TwoPlusUpDocument()
{
    try {
        FlushSheet();
    } catch (const std::exception& error) {
        base::logging::Log::WriteText(2, std::string(error.what()));
    }
}

void TwoPlusUpDocument::NewSheet()
{
    CComPtr<IFixedPage> sheet;
    CComPtr<IPrintWriteStream> stream;
    base::xps::XpsUtility::NewFixedPagePart(L"tilepress_", m_pConsumer, &sheet, &stream);
    m_pPage.reset();
    m_pOutput.reset();
    m_pSheet = sheet;
    m_pWriteStream = stream;
    m_pOutput = std::make_shared<base::xps::io::OutPrintStreamBase<char>>(m_pWriteStream);
    m_pPage = std::make_shared<NupPage>(m_sheetMedia, m_area, m_direction, *m_pLayout, m_border);
    m_pPage->WriteHeader(*m_pOutput);
}

void TwoPlusUpDocument::FlushSheet()
{
    m_pageCount = 0;
    if (!m_pPage) return;
    // A sheet holding part of a page is never sent.
    bool corrupt = m_pPage->IsCorrupt();
    m_pPage->Close(*m_pOutput);
    m_pPage.reset();
    m_pOutput.reset();
    m_pWriteStream->Close();
    if (corrupt) return;
    // A sheet the next filter refuses is not reported.
    m_pConsumer->SendFixedPage(m_pSheet);
}

HRESULT TwoPlusUpDocument::AddPage(IFixedPage* page, const base::xps::PageSize& ticketSize)
{
    if (m_pageCount >= m_cellsPerSheet) {
        FlushSheet();
        NewSheet();
    }
    m_pPage->AddPage(page, ticketSize, *m_pOutput);
    BASE_THROW_IF_FAILED(base::xps::XpsUtility::CopyPageParts(page, m_pSheet));
    ++m_pageCount;
    return S_OK;
}

NupDocument::NupDocument(const base::xps::printschema::MediaSize& sheet,
                         const base::xps::printschema::ImageableRect& area, int direction, const NupLayout& layout,
                         IXpsDocumentConsumer* consumer, bool border)
{
    if (layout.m_pagesPerSheet == 1)
        m_pDocument = std::make_shared<OneUpDocument>(consumer);
    else
        m_pDocument = std::make_shared<TwoPlusUpDocument>(sheet, area, direction, layout, consumer, border);
}

}  // namespace tilepress
