/*
 * Collects incoming pages into the slots of a combined sheet and sends each finished sheet on to
 * the consumer. One sheet is open at a time: AddPage fills it, and a page that finds no free slot
 * first flushes it and opens the next. The last sheet, full or not, goes out from the destructor
 * unless the document is abandoned, so the consumer must still accept pages then.
 */
#include "foldwright/BookletDocument.h"

#include "base/exception/ErrorText.h"
#include "base/logging/Log.h"
#include "base/xps/BlankFixedPageCreator.h"
#include "base/xps/XpsUtility.h"

namespace foldwright {

namespace {
const wchar_t* const kSheetPrefix = L"foldwright_";
}

BookletDocument::BookletDocument(const base::xps::printschema::ImageableRect& rect,
                                 base::xps::printschema::MediaSize* media, int bindDirection,
                                 IXpsDocumentConsumer* consumer)
    : m_pConsumer(consumer), m_pMedia(media), m_rect(rect), m_bindDirection(bindDirection)
{
    m_pConsumer->AddRef();
    // A constructor that throws never gets its destructor run, so the half-made sheet and the
    // consumer reference are given back here.
    try {
        NewSheet();
    } catch (...) {
        ReleaseSheet();
        m_pConsumer->Release();
        throw;
    }
}

BookletDocument::~BookletDocument()
{
    try {
        if (m_pSheet && !m_abandoned) FlushSheet();
    } catch (const std::exception& error) {
        base::logging::Log::WriteText(2, std::string(error.what()));
    }
    ReleaseSheet();
    m_pConsumer->Release();
}

HRESULT BookletDocument::AddPage(IFixedPage* page, const base::xps::PageSize& ticketSize)
{
    if (m_slotsUsed >= m_slotsPerSide) {
        FlushSheet();
        NewSheet();
    }
    m_pPage->AddPage(page, *m_pOutput, ticketSize);
    // A null page has no parts to copy but still takes up a slot.
    if (page) BASE_THROW_IF_FAILED(base::xps::CopyPageParts(page, m_pSheet));
    ++m_slotsUsed;
    return S_OK;
}

void BookletDocument::NewSheet()
{
    ReleaseSheet();
    base::xps::XpsUtility::NewFixedPagePart(kSheetPrefix, m_pConsumer, &m_pSheet, &m_pSheetStream);
    m_pOutput = std::make_shared<base::xps::io::OutPrintStreamBase<char>>(m_pSheetStream);
    m_pPage = std::make_shared<BookletPage>(*m_pMedia, m_rect, m_bindDirection);
    m_pPage->WriteHeader(*m_pOutput);
}

void BookletDocument::FlushSheet()
{
    m_slotsUsed = 0;
    m_pPage->Close(*m_pOutput);
    m_pSheetStream->Close();
    if (m_pPage->IsBlank()) {
        IFixedPage* blank = nullptr;
        base::xps::BlankFixedPageCreator::Create(&blank, m_pConsumer, m_pSheet);
        HRESULT hr = m_pConsumer->SendFixedPage(blank);
        // Released before the result is checked, so that a failed send does not leak the blank
        // page.
        blank->Release();
        BASE_THROW_IF_FAILED(hr);
    } else {
        m_pConsumer->SendFixedPage(m_pSheet);
    }
    ReleaseSheet();
}

void BookletDocument::ReleaseSheet()
{
    m_pOutput.reset();
    m_pPage.reset();
    if (m_pSheetStream) m_pSheetStream->Release();
    m_pSheetStream = nullptr;
    if (m_pSheet) m_pSheet->Release();
    m_pSheet = nullptr;
}

}  // namespace foldwright
