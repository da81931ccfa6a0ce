/*
 * Turns one input page into a series of sheets, one for each tile of the layout, and sends each
 * sheet on before starting the next. AddPage drives the loop: NewSheet opens the part, its stream
 * and its writer, the tile is pasted, and FlushSheet ends and sends it.
 */
#include "foldwright/PosterDocument.h"

#include "base/exception/ErrorText.h"
#include "base/xps/XpsUtility.h"

namespace foldwright {

PosterDocument::PosterDocument(const base::xps::printschema::ImageableRect& rect, IXpsDocumentConsumer* consumer,
                               const PosterLayout* layout, base::xps::printschema::MediaSize* media, bool cropLines,
                               const base::xps::CancelGate* cancel)
    : m_pConsumer(consumer),
      m_tileCount(layout->m_sheetCount),
      m_pMedia(media),
      m_rect(rect),
      m_pLayout(layout),
      m_cropLines(cropLines),
      m_pCancel(cancel)
{
}

PosterDocument::~PosterDocument()
{
    ReleaseSheet();
}

HRESULT PosterDocument::AddPage(IFixedPage* page, const base::xps::PageSize& ticketSize)
{
    HRESULT hr = S_OK;
    for (m_tileIndex = 0; m_tileIndex < m_tileCount; ++m_tileIndex) {
        // Checked before the part is created, so a stop leaves no new sheet open; sheets already
        // sent stay sent.
        if (m_pCancel) m_pCancel->ThrowIfStopped();
        NewSheet();
        m_pPage->AddPage(page, *m_pOutput, ticketSize);
        BASE_THROW_IF_FAILED(base::xps::CopyPageParts(page, m_pSheet));
        hr = FlushSheet();
    }
    m_tileIndex = 0;
    return hr;
}

void PosterDocument::NewSheet()
{
    // Frees a sheet that an exception left half written in an earlier AddPage; after a normal
    // flush there is nothing to free.
    ReleaseSheet();
    base::xps::XpsUtility::NewFixedPagePart(L"foldwright_", m_pConsumer, &m_pSheet, &m_pSheetStream);
    m_pOutput = std::make_shared<base::xps::io::OutPrintStreamBase<char>>(m_pSheetStream);
    m_pPage = std::make_shared<PosterPage>(m_rect, *m_pMedia, *m_pLayout, m_tileIndex, m_cropLines);
    m_pPage->WriteHeader(*m_pOutput);
}

HRESULT PosterDocument::FlushSheet()
{
    // The end tag must be written while the stream is open, and the stream closed before the part
    // is sent.
    m_pPage->Close(*m_pOutput);
    m_pSheetStream->Close();
    HRESULT hr = m_pConsumer->SendFixedPage(m_pSheet);
    ReleaseSheet();
    return hr;
}

void PosterDocument::ReleaseSheet()
{
    // The output wraps the raw stream, so it goes first. Nulling the pointers lets NewSheet,
    // FlushSheet and the destructor all call this without a double release.
    m_pOutput.reset();
    m_pPage.reset();
    if (m_pSheetStream) m_pSheetStream->Release();
    m_pSheetStream = nullptr;
    if (m_pSheet) m_pSheet->Release();
    m_pSheet = nullptr;
}

}  // namespace foldwright
