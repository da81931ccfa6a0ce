#pragma once

#include "base/xps/printschema/MediaSizeData.h"
#include "base/xps/printschema/OutputPaperData.h"
#include "base/xps/printschema/PrintTicketManager.h"

#include <filterpipeline.h>
#include <msxml6.h>

#include <memory>

namespace sheetguard {

// Gives a fixed document a new PrintTicket part whose PageMediaSize is the
// output paper.
class FixedDocValidator {
public:
    // None of the pointers is owned. The document's own ticket part is
    // rewritten, so the merged tickets of the manager are not needed.
    FixedDocValidator(base::xps::printschema::PrintTicketManager* pManager, IXpsDocumentConsumer* pConsumer,
                      IFixedDocument* pDocument, const base::xps::printschema::MediaSizeData& media,
                      const base::xps::printschema::OutputPaperData& outputPaper);
    virtual ~FixedDocValidator() = default;

    virtual void Validate();

protected:
    void UpdateDocumentTicket();
    static void LoadTicket(IPrintReadStream* pReader, IXMLDOMDocument2** ppDocument);
    static void SaveTicket(IXMLDOMDocument2* pDocument, IPrintWriteStream* pWriter);

private:
    base::xps::printschema::MediaSizeData m_media;
    base::xps::printschema::OutputPaperData m_outputPaper;
    IXpsDocumentConsumer* m_pConsumer;
    IFixedDocument* m_pDocument;
};

}  // namespace sheetguard
