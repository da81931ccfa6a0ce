/*
 * Forwards each part of an XPS job to the consumer, changing documents and pages on the way. The
 * sequence, document and page handlers first read their scope's ticket into the shared feature
 * members, so what one scope sets carries on to later parts whose tickets lack that feature.
 * Documents are rewritten only for a different output paper, while each page goes through a
 * FixedPageValidator. Changes are made before the part is sent.
 */
#include "sheetguard/PageValidateXpsFilter.h"

#include "base/exception/ErrorText.h"
#include "base/xps/printschema/ImageableAreaHandler.h"
#include "sheetguard/FixedDocValidator.h"
#include "sheetguard/FixedPageValidator.h"

#include <stdexcept>

namespace sheetguard {

using namespace base::xps::printschema;

// These values hold until a ticket says otherwise: A4, portrait, automatic bin with the short edge
// first, and fitting to the page media.
PageValidateXpsFilter::PageValidateXpsFilter()
    : m_scaling(0, ScalingSchema::FitApplicationMediaSizeToPageMediaSize),
      m_inputBin(0, InputBinSchema::AutoSelect, InputBinSchema::ShortEdgeFirst),
      m_mediaSize(*FindMediaSizeById(MediaSizeSchema::ISOA4)),
      m_orientation(0, OrientationSchema::Portrait),
      m_printableMediaSize(0, PrintableMediaSizeSchema::PrintableMediaSize),
      m_outputPaper(0, -1)
{
    // HasOutputPaper compares with this option, so without it a job that names no output paper
    // would be treated as having one.
    m_outputPaper.SetOptionId(OutputPaperSchema::SameAsPaperSize);
}

PageValidateXpsFilter::~PageValidateXpsFilter()
{
    if (m_pConsumer) m_pConsumer->Release();
}

void PageValidateXpsFilter::OnStartOperation()
{
    // The part handlers use m_pConsumer without a check, so a missing consumer has to stop the job
    // here. The reference is kept until the destructor releases it.
    GetWriter<IXpsDocumentConsumer>(&m_pConsumer);
    if (!m_pConsumer) throw std::logic_error("m_pConsumer could not get.");
    XpsDocumentProviderFilterBase::OnStartOperation();
}

void PageValidateXpsFilter::OnEndOperation()
{
    XpsDocumentProviderFilterBase::OnEndOperation();
    // CloseSender tells the next filter that no more parts follow, so it comes after the base's
    // own end work.
    if (m_pConsumer) BASE_THROW_IF_FAILED(m_pConsumer->CloseSender());
}

void PageValidateXpsFilter::OnShutdownOperation()
{
    // The pipeline tolerates a second close after the job's own.
    if (m_pConsumer) BASE_THROW_IF_FAILED(m_pConsumer->CloseSender());
}

void PageValidateXpsFilter::OnXpsDocument(IXpsDocument** document)
{
    if (!document || !*document) BASE_THROW(std::invalid_argument, "pXpsDocument is null.");
    BASE_THROW_IF_FAILED(m_pConsumer->SendXpsDocument(*document));
}

void PageValidateXpsFilter::OnFixedDocumentSequence(IFixedDocumentSequence** sequence)
{
    if (!sequence || !*sequence) BASE_THROW(std::invalid_argument, "pFixedDocSequence is null.");
    // Read even though the sequence itself is sent unchanged: the job's values are the starting
    // point for the documents and pages after it.
    ReadScopeFeatures(kPTJobScope);
    BASE_THROW_IF_FAILED(m_pConsumer->SendFixedDocumentSequence(*sequence));
}

void PageValidateXpsFilter::OnFixedDocument(IFixedDocument** document)
{
    if (!document || !*document) BASE_THROW(std::invalid_argument, "pFixedDoc is null.");
    ReadScopeFeatures(kPTDocumentScope);
    if (HasOutputPaper()) {
        FixedDocValidator validator(GetPrintTicketManager().get(), m_pConsumer, *document, m_mediaSize,
                                    m_outputPaper);
        validator.Validate();
    }
    BASE_THROW_IF_FAILED(m_pConsumer->SendFixedDocument(*document));
}

void PageValidateXpsFilter::OnFixedPage(IFixedPage** page)
{
    if (!page || !*page) BASE_THROW(std::invalid_argument, "pFixedPage is null.");
    ReadScopeFeatures(kPTPageScope);
    ImageableArea mediaArea = GetImageableArea(m_mediaSize.GetMediaSize());
    // Without an output paper both areas are the same, and the validator does not scale by them.
    ImageableArea outputArea = mediaArea;
    if (HasOutputPaper()) {
        MediaSizeData output(*FindMediaSizeById(MediaSizeSchema::ISOA4));
        // The A4 entry is just a starting object; its size is replaced by the output paper's
        // before the area is looked up.
        output.SetSize(m_outputPaper.GetWidth(), m_outputPaper.GetHeight());
        outputArea = GetImageableArea(output.GetMediaSize());
    }
    // The values are matched by position, so their order must follow the fields of PageSettings.
    // The validator works on copies, so a turn or swap made for this page does not leak into the
    // filter's members and the next page.
    base::xps::PageSettings settings{m_inputBin,   m_mediaSize,          m_orientation,
                                     m_scaling,    m_printableMediaSize, m_outputPaper,
                                     m_nup.GetPagesPerSheet() > 1};
    base::xps::FixedPageValidator validator(GetPrintTicketManager().get(), m_pConsumer, *page, settings, mediaArea,
                                            outputArea);
    validator.Convert();
    BASE_THROW_IF_FAILED(m_pConsumer->SendFixedPage(*page));
}

void PageValidateXpsFilter::OnUnknownPart(IUnknown** part)
{
    if (!part || !*part) BASE_THROW(std::invalid_argument, "pUnknown is null.");
    BASE_THROW_IF_FAILED(m_pConsumer->SendXpsUnknown(*part));
}

void PageValidateXpsFilter::ReadScopeFeatures(EPrintTicketScope scope)
{
    IXMLDOMDocument2* ticket = nullptr;
    BASE_THROW_IF_FAILED(GetPrintTicketManager()->GetTicket(scope, &ticket));
    m_scaling.ReadFrom(ticket);
    m_inputBin.ReadFrom(ticket);
    m_mediaSize.ReadFrom(ticket);
    m_orientation.ReadFrom(ticket);
    m_printableMediaSize.ReadFrom(ticket);
    m_outputPaper.ReadFrom(ticket);
    m_nup.ReadFrom(ticket);
}

// Reads the area from the capabilities, then recomputes it for two media ids. There m_right and
// m_bottom are positions measured from the origin, not margin widths: a 162000 by 229000 media in
// landscape has w 229000, and with m_left 5000 its m_right is 224000. The result depends on
// m_orientation, so the scope's ticket must have been read first.
ImageableArea PageValidateXpsFilter::GetImageableArea(const MediaSize& media)
{
    ImageableArea area;
    ImageableAreaHandler(GetPrintTicketManager().get()).GetImageableArea(media, &area);
    if (media.m_id != MediaSizeSchema::ISOC5Envelope && media.m_id != MediaSizeSchema::OtherMetricFolio) return area;
    // The capabilities' extent of these two is not used: the margins are
    // taken as equal on both sides.
    int option = m_orientation.GetOptionId();
    bool landscape = option == OrientationSchema::Landscape || option == OrientationSchema::ReverseLandscape;
    int w = landscape ? media.m_height : media.m_width;
    int h = landscape ? media.m_width : media.m_height;
    area.m_width = w;
    area.m_height = h;
    area.m_rect.m_right = w - area.m_rect.m_left;
    area.m_rect.m_bottom = h - area.m_rect.m_top;
    return area;
}

bool PageValidateXpsFilter::HasOutputPaper() const
{
    return m_outputPaper.GetOptionId() != OutputPaperSchema::SameAsPaperSize;
}

}  // namespace sheetguard
