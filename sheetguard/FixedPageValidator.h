#pragma once

#include "base/xps/FixedPageSaxConvertor.h"
#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/InputBinData.h"
#include "base/xps/printschema/MediaSizeData.h"
#include "base/xps/printschema/OrientationData.h"
#include "base/xps/printschema/OutputPaperData.h"
#include "base/xps/printschema/PrintTicketManager.h"
#include "base/xps/printschema/PrintableMediaSizeData.h"
#include "base/xps/printschema/ScalingData.h"
#include "sheetguard/PrintableMediaSizeSelector.h"

#include <filterpipeline.h>
#include <msxml6.h>

namespace base {
namespace xps {

// The settings one page is validated with, copied from the filter.
struct PageSettings {
    printschema::InputBinData m_inputBin;
    printschema::MediaSizeData m_mediaSize;
    printschema::OrientationData m_orientation;
    printschema::ScalingData m_scaling;
    printschema::PrintableMediaSizeData m_printableMediaSize;
    printschema::OutputPaperData m_outputPaper;
    // The page goes onto an N-up sheet, which turns it to its cell itself: a
    // landscape page keeps its orientation here, else it would be turned
    // twice.
    bool m_placedOnNupSheet = false;
};

// Fits one fixed page to the paper: turns a landscape media to portrait,
// swaps the media for the input bin's feed direction, scales onto another
// output paper and moves a media outside the printable range onto a printable
// one; rewrites the page's PrintTicket and markup when a rule changed them.
// A stack object for one page.
class FixedPageValidator : public FixedPageSaxConvertor {
public:
    // None of the pointers is owned.
    FixedPageValidator(printschema::PrintTicketManager* pManager, IXpsDocumentConsumer* pConsumer, IFixedPage* pPage,
                       const PageSettings& settings, const printschema::ImageableArea& mediaArea,
                       const printschema::ImageableArea& outputArea);

    void Convert() override;
    IPrintReadStream* GetSourceStream() override;
    IPrintWriteStream* GetTargetStream() override;
    ISAXContentHandler* CreateContentHandler(std::ostream* output) override;

    // What the rules made of the page's settings.
    const PageSettings& GetSettings() const { return m_settings; }
    float GetScale() const { return m_scale; }
    bool IsRotated() const { return m_rotate; }

protected:
    void ApplyOrientation();
    bool ApplyFeedDirection();
    void ApplyOutputPaper();
    void FitToPrintableMedia(printschema::MediaSizeData& media);
    void UpdatePageTicket();
    void RewriteMarkup();
    static void LoadTicket(IPrintReadStream* pReader, IXMLDOMDocument2** ppDocument);
    static void SaveTicket(IXMLDOMDocument2* pDocument, IPrintWriteStream* pWriter);

private:
    PageSettings m_settings;
    printschema::ImageableArea m_mediaArea;
    printschema::ImageableArea m_outputArea;
    float m_scale = 1.0f;
    bool m_outputPaperFlag;
    bool m_rotate = false;
    float m_marginLeft = 0.0f;
    float m_marginTop = 0.0f;
    float m_marginRight = 0.0f;
    float m_marginBottom = 0.0f;
    // The pass the next content handler makes.
    float m_passAngle = 0.0f;
    bool m_passFit = false;
    sheetguard::PrintableMediaSizeSelector m_selector;
    printschema::PrintTicketManager* m_pManager;
    IXpsDocumentConsumer* m_pConsumer;
    IFixedPage* m_pPage;
    printschema::MediaSize m_printable;
    int m_mediaOptionId = -1;
};

}  // namespace xps
}  // namespace base
