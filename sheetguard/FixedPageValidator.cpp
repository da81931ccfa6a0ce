/*
 * Works out the media, orientation and scaling one page ends up with, then writes them to the
 * page's ticket and, where the layout changes, to its markup. The constructor settles the turn and
 * the printable fallback media; Convert then applies the feed direction, the output paper and the
 * range check in that order, each step working on the media the last one left in m_settings. The
 * markup passes run in the base class, with CreateContentHandler supplying a handler built from
 * the pass fields, so those must be set before each pass.
 */
#include "sheetguard/FixedPageValidator.h"

#include "base/exception/ErrorText.h"
#include "base/xps/PageLayoutSaxHandler.h"
#include "sheetguard/FitScalingCalculator.h"
#include "sheetguard/PrintSchemaScope.h"
#include "sheetguard/TicketPart.h"

#include <atlbase.h>

#include <stdexcept>
#include <utility>

namespace base {
namespace xps {

using namespace printschema;

namespace {

// Page units are 1/96 inch and an inch is 25400 microns, so 6350 microns become 24 units.
float MicronsToPageUnits(int microns)
{
    return float(microns) / 25400.0f * 96.0f;
}

void CheckPointers(IXpsDocumentConsumer* pConsumer, IFixedPage* pPage)
{
    if (!pConsumer) BASE_THROW(std::invalid_argument, "pXpsDocuConsumer is null.");
    if (!pPage) BASE_THROW(std::invalid_argument, "pPage is null.");
}

}  // namespace

// The comma expression checks the pointers before any other member is built. Members are
// initialized in the order the class declares them, not the order listed here, so m_printable must
// stay declared after m_selector, whose Select it calls.
FixedPageValidator::FixedPageValidator(PrintTicketManager* pManager, IXpsDocumentConsumer* pConsumer,
                                       IFixedPage* pPage, const PageSettings& settings,
                                       const ImageableArea& mediaArea, const ImageableArea& outputArea)
    : m_settings((CheckPointers(pConsumer, pPage), settings)),
      m_mediaArea(mediaArea),
      m_outputArea(outputArea),
      m_outputPaperFlag(settings.m_outputPaper.GetOptionId() != OutputPaperSchema::SameAsPaperSize),
      m_selector(pManager, settings.m_printableMediaSize),
      m_pManager(pManager),
      m_pConsumer(pConsumer),
      m_pPage(pPage),
      m_printable(m_selector.Select())
{
    ApplyOrientation();
}

// A landscape media becomes the portrait media of the turned size.
void FixedPageValidator::ApplyOrientation()
{
    MediaSizeData& media = m_settings.m_mediaSize;
    OrientationData& orientation = m_settings.m_orientation;
    // The id is kept from before any size change so that ApplyFeedDirection can set it again after
    // its swap.
    m_mediaOptionId = media.GetOptionId();
    // An orientation that no ticket supplied counts as -1, which matches neither landscape option,
    // so the page is not turned.
    int option = orientation.GetScope() != Scope::None ? orientation.GetOptionId() : -1;
    m_rotate = (option == OrientationSchema::Landscape || option == OrientationSchema::ReverseLandscape) &&
               !m_settings.m_placedOnNupSheet;
    if (!m_rotate) return;
    // Size and orientation change together: a 297000 by 210000 Landscape media becomes 210000 by
    // 297000 Portrait, and ReverseLandscape becomes ReversePortrait.
    media.SetSize(media.GetHeight(), media.GetWidth());
    sheetguard::RotateOrientation(orientation);
}

// The media's long edge goes the way the bin feeds it; a standard size is
// set again from its table entry afterwards.
bool FixedPageValidator::ApplyFeedDirection()
{
    MediaSizeData& media = m_settings.m_mediaSize;
    const InputBinData& bin = m_settings.m_inputBin;
    if (bin.GetScope() == Scope::None) return false;
    int w = media.GetWidth(), h = media.GetHeight();
    // Width is the edge compared with the feed: LongEdgeFirst wants it to be the longer one, so
    // 210000 by 297000 is swapped, while ShortEdgeFirst leaves that size alone. A square media
    // counts as a swap under LongEdgeFirst, which still has the ticket and markup rewritten.
    bool swap = (bin.GetFeedDirection() == InputBinSchema::LongEdgeFirst && h >= w) ||
                (bin.GetFeedDirection() == InputBinSchema::ShortEdgeFirst && h < w);
    if (!swap) return false;
    media.SetSize(h, w);
    media.SetOptionId(m_mediaOptionId);
    return true;
}

void FixedPageValidator::ApplyOutputPaper()
{
    const OutputPaperData& paper = m_settings.m_outputPaper;
    // This replaces the media size whatever the feed direction made of it. The scale below comes
    // from the two imageable areas given to the constructor, not from this size.
    m_settings.m_mediaSize.SetSize(paper.GetWidth(), paper.GetHeight());
    const ImageableRect& media = m_mediaArea.m_rect;
    const ImageableRect& output = m_outputArea.m_rect;
    // Without an imageable extent to scale by, the content keeps its size.
    if (media.GetWidth() > 0 && media.GetHeight() > 0) {
        float width = float(output.GetWidth()) / float(media.GetWidth());
        float height = float(output.GetHeight()) / float(media.GetHeight());
        // The smaller ratio lets the content fit both ways: 0.7 across and 0.75 down give 0.7.
        m_scale = width < height ? width : height;
    }
    m_marginLeft = MicronsToPageUnits(output.m_left);
    m_marginTop = MicronsToPageUnits(output.m_top);
    m_marginRight = MicronsToPageUnits(output.m_right);
    m_marginBottom = MicronsToPageUnits(output.m_bottom);
}

void FixedPageValidator::Convert()
{
    bool feedSwap = ApplyFeedDirection();
    bool changed = feedSwap;
    if (m_outputPaperFlag) {
        ApplyOutputPaper();
        changed = true;
    }
    MediaSizeData& media = m_settings.m_mediaSize;
    int w = media.GetWidth(), h = media.GetHeight();
    // The check comes after the feed swap and the output paper, as either can move the media into
    // or out of the range. Sizes equal to a limit are inside.
    bool outside = w > m_selector.GetMaxWidth() || h > m_selector.GetMaxHeight() || w < m_selector.GetMinWidth() ||
                   h < m_selector.GetMinHeight();
    if (outside) FitToPrintableMedia(media);
    if (outside || changed) UpdatePageTicket();
    // A media that was only outside the range changes the ticket alone; the content stays as it
    // is.
    if (feedSwap || m_outputPaperFlag) RewriteMarkup();
}

// A page both turned and fitted onto the output paper is turned first and
// then fitted in a second pass: the fit keeps the margin corner in place for
// content the size of the media it was scaled by, which a landscape page is
// only once it has been turned.
void FixedPageValidator::RewriteMarkup()
{
    // The pass fields are read when the base asks for a content handler. With neither a turn nor
    // an output paper, after a feed swap alone, the single pass has angle 0 and no fit.
    m_passAngle = m_rotate ? 270.0f : 0.0f;
    m_passFit = m_outputPaperFlag;
    if (m_rotate && m_outputPaperFlag) {
        m_passFit = false;
        // The qualified name runs the base's conversion. A plain Convert() would call this class's
        // override again and never end.
        FixedPageSaxConvertor::Convert();
        m_passAngle = 0.0f;
        m_passFit = true;
    }
    FixedPageSaxConvertor::Convert();
}

void FixedPageValidator::FitToPrintableMedia(MediaSizeData& media)
{
    ScalingData& scaling = m_settings.m_scaling;
    if (scaling.GetOptionId() == ScalingSchema::FitApplicationMediaSizeToPageMediaSize) {
        sheetguard::FitScalingCalculator calculator(m_pManager);
        int offsetWidth = 0, offsetHeight = 0;
        float scale = 1.0f;
        // Must run before the media is overwritten below, since it is the source of the scale.
        // When it returns false the scaling settings stay as they were, but the media is still
        // replaced.
        if (calculator.Calculate(media.GetMediaSize(), m_printable, &offsetWidth, &offsetHeight, &scale)) {
            scaling.SetOptionId(ScalingSchema::Custom);
            scaling.SetOffsetWidth(offsetWidth);
            scaling.SetOffsetHeight(offsetHeight);
            // Both directions get the same whole percentage, so 0.707 becomes 71, while the
            // offsets come from the unrounded scale.
            int percent = sheetguard::RoundHalfAway(100.0f * scale);
            scaling.SetScaleWidth(percent);
            scaling.SetScaleHeight(percent);
        }
    }
    media.SetFeatureId(MediaSizeSchema::PageMediaSize);
    media.SetOptionId(m_printable.m_id);
    media.SetSize(m_printable.m_width, m_printable.m_height);
}

void FixedPageValidator::LoadTicket(IPrintReadStream* pReader, IXMLDOMDocument2** ppDocument)
{
    sheetguard::TicketPart::Load(pReader, ppDocument, __FILE__, __LINE__);
}

void FixedPageValidator::SaveTicket(IXMLDOMDocument2* pDocument, IPrintWriteStream* pWriter)
{
    sheetguard::TicketPart::Save(pDocument, pWriter, __FILE__, __LINE__);
}

void FixedPageValidator::UpdatePageTicket()
{
    CComPtr<IXMLDOMDocument2> ticket;
    CComPtr<IPartPrintTicket> oldPart;
    std::wstring oldUri;
    sheetguard::TicketPart::Read(m_pPage, &ticket, &oldUri, &oldPart);
    // The page's old ticket resource is removed before its replacement is attached; a page without
    // a ticket part has nothing to delete.
    if (oldPart) BASE_THROW_IF_FAILED(m_pPage->DeleteResource(oldUri.c_str()));
    m_settings.m_mediaSize.WriteTo(ticket, Scope::Page);
    m_settings.m_orientation.WriteTo(ticket, Scope::Page);
    m_settings.m_scaling.WriteTo(ticket, Scope::Page);
    CComPtr<IPartPrintTicket> newPart;
    sheetguard::TicketPart::Write(m_pConsumer, sheetguard::TicketPart::NextUri(oldUri), ticket, &newPart);
    BASE_THROW_IF_FAILED(m_pPage->SetPrintTicket(newPart));
}

IPrintReadStream* FixedPageValidator::GetSourceStream()
{
    IPrintReadStream* stream = nullptr;
    BASE_THROW_IF_FAILED(m_pPage->GetStream(&stream));
    return stream;
}

IPrintWriteStream* FixedPageValidator::GetTargetStream()
{
    IPrintWriteStream* stream = nullptr;
    BASE_THROW_IF_FAILED(m_pPage->GetWriteStream(&stream));
    return stream;
}

ISAXContentHandler* FixedPageValidator::CreateContentHandler(std::ostream* output)
{
    FloatRect margins;
    margins.m_left = m_marginLeft;
    margins.m_top = m_marginTop;
    margins.m_right = m_marginRight;
    margins.m_bottom = m_marginBottom;
    // The scale counts only in a fitting pass; a turning pass gets 1.0, so a page that is turned
    // and fitted is scaled once.
    return new PageLayoutSaxHandler(output, m_passAngle, m_passFit ? m_scale : 1.0f, m_passFit, margins);
}

}  // namespace xps
}  // namespace base
