#pragma once

#include "base/xps/filterpipeline/XpsDocumentProviderFilterBase.h"
#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/InputBinData.h"
#include "base/xps/printschema/MediaSizeData.h"
#include "base/xps/printschema/NupData.h"
#include "base/xps/printschema/OrientationData.h"
#include "base/xps/printschema/OutputPaperData.h"
#include "base/xps/printschema/PrintableMediaSizeData.h"
#include "base/xps/printschema/ScalingData.h"

#include <prntvpt.h>

namespace sheetguard {

// Passes every part on and fits the pages to the paper really used: a
// document printed on another output paper gets that paper as its media; each
// page is turned, swapped for the feed direction, scaled onto the output
// paper or moved into the printer's printable range as its settings ask.
class PageValidateXpsFilter : public base::xps::filterpipeline::XpsDocumentProviderFilterBase {
public:
    PageValidateXpsFilter();
    ~PageValidateXpsFilter() override;

protected:
    void OnStartOperation() override;
    void OnEndOperation() override;
    void OnShutdownOperation() override;
    void OnUnknownPart(IUnknown** part) override;
    void OnFixedPage(IFixedPage** page) override;
    void OnFixedDocument(IFixedDocument** document) override;
    void OnFixedDocumentSequence(IFixedDocumentSequence** sequence) override;
    void OnXpsDocument(IXpsDocument** document) override;

    // Reads the features of the scope's merged ticket; a feature the ticket
    // lacks keeps its earlier value.
    void ReadScopeFeatures(EPrintTicketScope scope);
    base::xps::printschema::ImageableArea GetImageableArea(const base::xps::printschema::MediaSize& media);

private:
    bool HasOutputPaper() const;

    IXpsDocumentConsumer* m_pConsumer = nullptr;
    base::xps::printschema::ScalingData m_scaling;
    base::xps::printschema::InputBinData m_inputBin;
    base::xps::printschema::MediaSizeData m_mediaSize;
    base::xps::printschema::OrientationData m_orientation;
    base::xps::printschema::PrintableMediaSizeData m_printableMediaSize;
    base::xps::printschema::OutputPaperData m_outputPaper;
    // Pages per sheet: the N-up sheets that follow place each page upright
    // whatever its orientation.
    base::xps::printschema::NupData m_nup;
};

}  // namespace sheetguard
