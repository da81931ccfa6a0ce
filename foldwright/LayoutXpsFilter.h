#pragma once

#include "base/xps/filterpipeline/CancelGate.h"
#include "base/xps/filterpipeline/XpsDocumentProviderFilterBase.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "foldwright/BookletLayout.h"
#include "foldwright/ILayoutDocument.h"
#include "foldwright/PageSequenceState.h"
#include "foldwright/PrintTicketParams.h"

#include <memory>

namespace foldwright {

// The layout filter: booklets at the end of the job, posters page by page,
// otherwise pages turned for the back side, the feed direction and the
// output tray, with blank pages where a new sheet must start on its front.
class LayoutXpsFilter : public base::xps::filterpipeline::XpsDocumentProviderFilterBase {
public:
    LayoutXpsFilter();
    ~LayoutXpsFilter() override;

protected:
    void OnStartOperation() override;
    void OnEndOperation() override;
    void OnShutdownOperation() override;

    void OnUnknownPart(IUnknown** part) override;
    void OnFixedPage(IFixedPage** page) override;
    void OnFixedDocument(IFixedDocument** document) override;
    void OnFixedDocumentSequence(IFixedDocumentSequence** sequence) override;
    void OnXpsDocument(IXpsDocument** document) override;

private:
    void ApplyTicket(int scope);
    void RefuseUnprintableLayout();
    bool IsBookletMode();
    bool IsPosterMode();
    bool IsCropLinesOn();
    bool NeedsFeedRotation();
    bool NeedsImageRotation();
    base::xps::printschema::MediaSize* GetSheetMediaSize();

    void QueueBookletPage(IFixedPage* page);
    bool AddPosterPage(IFixedPage* page);
    void SendNormalPage(IFixedPage* page);
    void UpdateSequence();
    void KeepLastPage(IFixedPage* page);
    void SendTrailingBlankPage();
    // Under document-scope duplex, a blank page ends a document of an odd
    // page count, so that the next one starts on a front side.
    void EndDocumentOnFullSheet();
    bool NeedsBlankBack();
    // The size of the current page by its ticket's media and orientation.
    base::xps::PageSize GetTicketPageSize();

    IXpsDocumentConsumer* m_pConsumer = nullptr;
    IFixedPage* m_pLastPage = nullptr;
    std::shared_ptr<ILayoutDocument> m_pPosterDocument;
    PrintTicketParams m_params;
    PageSequenceState m_sequence;
    std::shared_ptr<BookletLayout> m_pBooklet;
    base::xps::printschema::MediaSize m_sheetMedia;
    int m_documentCount = 0;
    int m_pageCount = 0;
    // A cancel from another thread never waits for a page being tiled: the
    // poster stops before its next sheet, and the handler at work releases
    // the poster document as it leaves.
    base::xps::CancelGate m_cancel{[this] { m_pPosterDocument.reset(); }};
};

}  // namespace foldwright
