#pragma once

#include "base/xps/filterpipeline/CancelGate.h"
#include "base/xps/filterpipeline/XpsDocumentProviderFilterBase.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "tilepress/NupDocument.h"
#include "tilepress/PrintTicketParams.h"

#include <filterpipeline.h>

#include <memory>
#include <atomic>

namespace tilepress {

// The N-up filter: passes the document structure on and lays the fixed pages
// of each fixed document out several to a sheet, as the tickets ask.
class NupXpsFilter : public base::xps::filterpipeline::XpsDocumentProviderFilterBase {
public:
    NupXpsFilter();
    ~NupXpsFilter() override;

    // The ticket scope numbers of the PrintTicket manager.
    enum EPrintTicketScope { PageScope = 0, DocumentScope = 1, JobScope = 2 };

protected:
    void OnStartOperation() override;
    void OnEndOperation() override;
    void OnShutdownOperation() override;
    void OnUnknownPart(IUnknown** part) override;
    void OnFixedPage(IFixedPage** page) override;
    void OnFixedDocument(IFixedDocument** document) override;
    void OnFixedDocumentSequence(IFixedDocumentSequence** sequence) override;
    void OnXpsDocument(IXpsDocument** document) override;

    void ApplyTicket(EPrintTicketScope scope);
    const base::xps::printschema::MediaSize* GetSheetMediaSize();
    // Sends the open sheet and closes the consumer.
    void Finish();

private:
    IXpsDocumentConsumer* m_pConsumer = nullptr;
    PrintTicketParams m_params;
    std::shared_ptr<NupDocument> m_pNupDocument;
    base::xps::printschema::MediaSize m_sheetMedia;
    // Parts arriving after a cancel are refused; a cancel never waits for a
    // handler at work: that handler sends the open sheet as it leaves.
    base::xps::CancelGate m_cancel{[this] { m_pNupDocument.reset(); }};
};

}  // namespace tilepress
