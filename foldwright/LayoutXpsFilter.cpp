/*
 * Runs the print filter: takes the parts of an XPS job in order, applies each print ticket and
 * sends the result to the consumer. m_params holds the settings of the last ticket parsed, so a
 * handler calls ApplyTicket before it asks for the mode. A page then goes one of three ways: into
 * the booklet queue, which is printed at the end of the job, to the current document's poster, or
 * straight on, with blank pages and turns as the settings need. m_pageCount and m_pLastPage are
 * shared by these paths and decide where blank pages are added.
 */
#include "foldwright/LayoutXpsFilter.h"

#include "base/exception/ErrorText.h"
#include "base/xps/BlankFixedPageCreator.h"
#include "base/xps/FixedPageMatrixInserter.h"
#include "base/xps/PageExtent.h"
#include "foldwright/PosterDocument.h"
#include "foldwright/PosterLayouts.h"

#include <atlbase.h>

#include <stdexcept>

namespace foldwright {

namespace ps = base::xps::printschema;

namespace {

const int kPageScope = 0;
const int kDocumentScope = 1;
const int kJobScope = 2;
const int kSameAsPaperSize = 1;

// The page is changed in place; callers go on to send the same pointer.
void TurnPage(IFixedPage* page, float angle)
{
    base::xps::FixedPageMatrixInserter inserter(angle, page);
    inserter.Convert();
}

}  // namespace

// Only a starting value: GetSheetMediaSize overwrites it before it hands out a pointer.
LayoutXpsFilter::LayoutXpsFilter() : m_sheetMedia(L"ISOA4", 0, 0, -1)
{
    m_sheetMedia.m_namespace = 0;
}

LayoutXpsFilter::~LayoutXpsFilter()
{
    // Goes before the consumer is released, because destroying a booklet document can still send
    // its open side. The poster document was given the consumer as well, so it also goes first.
    m_pBooklet.reset();
    if (m_pLastPage) m_pLastPage->Release();
    m_pPosterDocument.reset();
    if (m_pConsumer) m_pConsumer->Release();
}

void LayoutXpsFilter::OnStartOperation()
{
    GetWriter<IXpsDocumentConsumer>(&m_pConsumer);
    if (!m_pConsumer) throw std::logic_error("m_pWriter could not get.");
    XpsDocumentProviderFilterBase::OnStartOperation();
}

void LayoutXpsFilter::OnEndOperation()
{
    // The booklet can be built only here, when the last page is known. The imageable area, sheet
    // size and binding come from the last ticket parsed and hold for the whole booklet.
    if (IsBookletMode() && m_pBooklet) {
        // Build releases one reference. This one pays for it, so the filter's own reference
        // remains for CloseSender and the destructor.
        m_pConsumer->AddRef();
        m_pBooklet->Build(GetSheetMediaSize(), *m_params.GetImageableArea(),
                          m_params.GetBookletBindDirectionData()->GetOptionId(), m_pConsumer);
        // Sends the last side, which must happen before the sender is closed below.
        m_pBooklet->Clear();
    } else if (NeedsBlankBack()) {
        SendTrailingBlankPage();
    }
    if (GetPrintTicketManager()) GetPrintTicketManager()->CloseProvider();
    m_cancel.Release();
    if (m_pConsumer) BASE_THROW_IF_FAILED(m_pConsumer->CloseSender());
}

void LayoutXpsFilter::OnShutdownOperation()
{
    // The part handlers work inside a Scope on this same gate; it is stopped before the sender is
    // closed.
    m_cancel.Stop();
    if (m_pConsumer) BASE_THROW_IF_FAILED(m_pConsumer->CloseSender());
}

void LayoutXpsFilter::OnUnknownPart(IUnknown** part)
{
    if (!part || !*part) BASE_THROW(std::invalid_argument, "pUnknown is null.");
    base::xps::CancelGate::Scope working(m_cancel);
    BASE_THROW_IF_FAILED(m_pConsumer->SendXpsUnknown(*part));
}

void LayoutXpsFilter::OnXpsDocument(IXpsDocument** document)
{
    if (!document || !*document) BASE_THROW(std::invalid_argument, "pXpsDocument is null.");
    base::xps::CancelGate::Scope working(m_cancel);
    BASE_THROW_IF_FAILED(m_pConsumer->SendXpsDocument(*document));
}

void LayoutXpsFilter::OnFixedDocumentSequence(IFixedDocumentSequence** sequence)
{
    if (!sequence || !*sequence) BASE_THROW(std::invalid_argument, "pFixedDocSequence is null.");
    base::xps::CancelGate::Scope working(m_cancel);
    ApplyTicket(kJobScope);
    BASE_THROW_IF_FAILED(m_pConsumer->SendFixedDocumentSequence(*sequence));
}

void LayoutXpsFilter::OnFixedDocument(IFixedDocument** document)
{
    if (!document || !*document) BASE_THROW(std::invalid_argument, "pFixedDoc is null.");
    base::xps::CancelGate::Scope working(m_cancel);
    ApplyTicket(kDocumentScope);
    ++m_documentCount;
    // Comes before the new document is sent, so that the blank back still belongs to the previous
    // document.
    EndDocumentOnFullSheet();
    BASE_THROW_IF_FAILED(m_pConsumer->SendFixedDocument(*document));
    if (!IsPosterMode()) return;
    // The layout follows the sheet count in the ticket, and each document that starts in poster
    // mode gets a poster document of its own.
    const PosterLayout* layout = PosterLayouts::Find(m_params.GetPosterSizeData()->GetSheetCount());
    m_pPosterDocument = std::make_shared<PosterDocument>(*m_params.GetImageableArea(), m_pConsumer, layout,
                                                         GetSheetMediaSize(), IsCropLinesOn(), &m_cancel);
}

// Two-sided printing with an odd page count ends on a front: a blank back
// completes the sheet.
bool LayoutXpsFilter::NeedsBlankBack()
{
    // The count includes blanks already sent. The last page must exist because the blank is
    // created from it, so a job without pages gets none.
    return m_pageCount % 2 != 0 && m_pLastPage &&
           m_params.GetDuplexData()->GetOptionId() != ps::DuplexSchema::OneSided;
}

void LayoutXpsFilter::EndDocumentOnFullSheet()
{
    // With duplex set for the whole job, the next document may start on the back of this one's
    // last sheet, so only document-scoped duplex is completed here. The end of the job is handled
    // by OnEndOperation for either scope. A booklet is padded by its own layout instead.
    if (NeedsBlankBack() && m_params.GetDuplexData()->GetScope() == ps::Scope::Document && !IsBookletMode())
        SendTrailingBlankPage();
}

base::xps::PageSize LayoutXpsFilter::GetTicketPageSize()
{
    return base::xps::TicketPageSize(m_params.GetMediaSizeData()->GetMediaSize(),
                                     m_params.GetOrientationData()->GetOptionId());
}

void LayoutXpsFilter::OnFixedPage(IFixedPage** holder)
{
    if (!holder || !*holder) BASE_THROW(std::invalid_argument, "pFixedPage is null.");
    base::xps::CancelGate::Scope working(m_cancel);
    IFixedPage* page = *holder;
    // The page's own ticket can change the mode, so it is parsed before the branch below.
    ApplyTicket(kPageScope);
    if (IsBookletMode())
        QueueBookletPage(page);
    else if (!IsPosterMode() || !AddPosterPage(page))
        SendNormalPage(page);
    KeepLastPage(page);
    // Raised only after the page is handled: while a page is being placed, the count is the number
    // of pages before it.
    ++m_pageCount;
}

void LayoutXpsFilter::QueueBookletPage(IFixedPage* page)
{
    if (!m_pBooklet) m_pBooklet = std::make_shared<BookletLayout>();
    m_pBooklet->AppendPage(page, GetTicketPageSize());
}

// False when no poster document exists (the page's document did not start
// in poster mode): the page then goes on in normal mode.
bool LayoutXpsFilter::AddPosterPage(IFixedPage* page)
{
    if (!m_pPosterDocument) return false;
    m_pPosterDocument->AddPage(page, GetTicketPageSize());
    return true;
}

void LayoutXpsFilter::SendNormalPage(IFixedPage* page)
{
    // Refreshes the sequence for this page's position; the blank-page test and the back-side angle
    // below both depend on it.
    UpdateSequence();
    if (m_sequence.NeedsBlankPage() && m_pLastPage) {
        CComPtr<IFixedPage> blank;
        base::xps::BlankFixedPageCreator::Create(&blank.p, m_pConsumer, m_pLastPage);
        m_pConsumer->SendFixedPage(blank);
        // The blank takes up a side, so the position is worked out again. If one page came before,
        // the count goes from 1 to 2 and the current page moves from a back to the next front.
        ++m_pageCount;
        UpdateSequence();
    }
    // For Pclxl output the back-side turn is left out here, while the feed and image turns below
    // still apply.
    if (m_params.GetOutputPDLTypeData()->GetOptionId() != ps::OutputPDLTypeSchema::Pclxl) {
        const float angle = m_sequence.BackSideAngle();
        if (angle != 0.0f) TurnPage(page, angle);
    }
    // The tests are independent, so one page can get the back-side, feed and image turns one after
    // another.
    if (NeedsFeedRotation()) TurnPage(page, 90.0f);
    if (NeedsImageRotation()) TurnPage(page, 180.0f);
    BASE_THROW_IF_FAILED(m_pConsumer->SendFixedPage(page));
}

void LayoutXpsFilter::UpdateSequence()
{
    m_sequence.Update(*m_params.GetMediaSizeData(), *m_params.GetFeedOrientationData(), m_documentCount, m_pageCount,
                      *m_params.GetInputBinData(), *m_params.GetDuplexData(), *m_params.GetOrientationData());
}

// The filter holds one reference, to the latest page. It outlives the sending of that page because
// a later blank is created from it, and null means that no page has come yet.
void LayoutXpsFilter::KeepLastPage(IFixedPage* page)
{
    if (page == m_pLastPage) return;
    page->AddRef();
    if (m_pLastPage) m_pLastPage->Release();
    m_pLastPage = page;
}

void LayoutXpsFilter::SendTrailingBlankPage()
{
    // Needs m_pLastPage; both callers make sure of it through NeedsBlankBack.
    CComPtr<IFixedPage> blank;
    base::xps::BlankFixedPageCreator::Create(&blank.p, m_pConsumer, m_pLastPage);
    BASE_THROW_IF_FAILED(m_pConsumer->SendFixedPage(blank));
    // Makes the count even, so a sheet completed at a document's end is not completed again at the
    // end of the job.
    ++m_pageCount;
}

void LayoutXpsFilter::ApplyTicket(int scope)
{
    // The manager keeps owning the ticket.
    IXMLDOMDocument2* ticket = nullptr;
    BASE_THROW_IF_FAILED(GetPrintTicketManager()->GetTicket(scope, &ticket));
    m_params.Parse(ticket, GetPrintTicketManager().get());
    // Job and document tickets pass unchecked; a layout is refused only on the settings a page is
    // really printed with.
    if (scope == kPageScope) RefuseUnprintableLayout();
}

// A booklet is folded from sheets printed on both sides, flipped on the long
// edge; a poster's sheets are pasted side by side and printed on one side.
// A page's settings that ask for either without its duplex cannot be printed
// as asked: the job says so instead of printing something else.
void LayoutXpsFilter::RefuseUnprintableLayout()
{
    // Booklet and poster need different duplex values, so a page that has both ON is refused
    // whatever its duplex is.
    const int duplex = m_params.GetDuplexData()->GetOptionId();
    if (m_params.GetBookletData()->GetOptionId() == ps::BookletSchema::ON && duplex != ps::DuplexSchema::TwoSidedLongEdge)
        BASE_THROW(std::runtime_error, "JobBooklet ON needs two-sided printing on the long edge "
                                       "(JobDuplexAllDocumentsContiguously or DocumentDuplex TwoSidedLongEdge).");
    if (m_params.GetPosterData()->GetOptionId() == ps::PosterSchema::ON && duplex != ps::DuplexSchema::OneSided)
        BASE_THROW(std::runtime_error, "JobPoster ON needs one-sided printing "
                                       "(JobDuplexAllDocumentsContiguously or DocumentDuplex OneSided).");
}

bool LayoutXpsFilter::IsBookletMode()
{
    // The duplex test matters although pages are checked in RefuseUnprintableLayout: after a job
    // or document ticket the mode is also asked for, and those are not checked.
    return m_params.GetBookletData()->GetOptionId() == ps::BookletSchema::ON &&
           m_params.GetDuplexData()->GetOptionId() == ps::DuplexSchema::TwoSidedLongEdge;
}

bool LayoutXpsFilter::IsPosterMode()
{
    return m_params.GetPosterData()->GetOptionId() == ps::PosterSchema::ON &&
           m_params.GetDuplexData()->GetOptionId() == ps::DuplexSchema::OneSided;
}

bool LayoutXpsFilter::IsCropLinesOn()
{
    return m_params.GetPosterData()->GetOptionId() == ps::PosterSchema::ON &&
           m_params.GetPrintCropLinesData()->GetOptionId() == ps::PrintCropLinesSchema::ON;
}

bool LayoutXpsFilter::NeedsFeedRotation()
{
    return m_params.GetFeedOrientationData()->IsListed(m_params.GetMediaSizeData()->GetOptionId(),
                                                        m_params.GetInputBinData()->GetOptionId());
}

bool LayoutXpsFilter::NeedsImageRotation()
{
    const int bin = m_params.GetInputBinData()->GetOptionId();
    const int outputPaper = m_params.GetOutputPaperData()->GetOptionId();
    // There are two lists: when the output paper is the same as the paper, the media size is
    // looked up, otherwise the output paper itself. Both lookups also depend on the input bin.
    if (outputPaper == kSameAsPaperSize)
        return m_params.GetImageRotationData()->IsListedForMediaSize(m_params.GetMediaSizeData()->GetOptionId(), bin);
    return m_params.GetImageRotationData()->IsListedForOutputPaper(outputPaper, bin);
}

// The pointer refers to a member: it stays valid as long as the filter lives, but the next call
// overwrites what it points to.
ps::MediaSize* LayoutXpsFilter::GetSheetMediaSize()
{
    const ps::MediaSizeData& media = *m_params.GetMediaSizeData();
    const int id = media.GetOptionId();
    // A custom size has its dimensions in the ticket, so it is taken from the parsed data; other
    // sizes are looked up by their id.
    if (id == ps::MediaSizeSchema::CustomMediaSize || id == ps::MediaSizeSchema::PSCustomMediaSize)
        m_sheetMedia = media.GetMediaSize();
    else
        m_sheetMedia = *ps::FindMediaSizeById(id);
    return &m_sheetMedia;
}

}  // namespace foldwright
