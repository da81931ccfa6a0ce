/*
 * Receives the parts of an XPS job in order, forwards the structural ones to the consumer and
 * hands fixed pages to a NupDocument that lays them out on sheets. The job, document and page
 * handlers read their print ticket into the shared m_params before using it. Destroying the
 * NupDocument sends its open sheet, so each place that resets it does so while the consumer can
 * still take parts.
 */
#include "tilepress/NupXpsFilter.h"

#include "base/exception/ErrorText.h"

#include <atlbase.h>

#include <stdexcept>

namespace tilepress {

namespace ps = base::xps::printschema;

NupXpsFilter::NupXpsFilter() : m_sheetMedia(L"ISOA4", 0, 0, -1) {}

NupXpsFilter::~NupXpsFilter()
{
    // The document goes first because its last sheet is sent through the consumer released below.
    m_pNupDocument.reset();
    if (m_pConsumer) m_pConsumer->Release();
}

void NupXpsFilter::OnStartOperation()
{
    // The handlers use m_pConsumer without a check, so it is obtained before the base class starts
    // its work.
    GetWriter<IXpsDocumentConsumer>(&m_pConsumer);
    if (!m_pConsumer) throw std::logic_error("m_pConsumer could not get.");
    XpsDocumentProviderFilterBase::OnStartOperation();
}

void NupXpsFilter::OnEndOperation()
{
    GetPrintTicketManager()->CloseProvider();
    Finish();
}

void NupXpsFilter::OnShutdownOperation()
{
    Finish();
}

void NupXpsFilter::OnXpsDocument(IXpsDocument** document)
{
    if (!document || !*document) BASE_THROW(std::invalid_argument, "pXpsDocument is null.");
    base::xps::CancelGate::Scope working(m_cancel);
    BASE_THROW_IF_FAILED(m_pConsumer->SendXpsDocument(*document));
}

void NupXpsFilter::OnFixedDocumentSequence(IFixedDocumentSequence** sequence)
{
    if (!sequence || !*sequence) BASE_THROW(std::invalid_argument, "pFixedDocSequence is null.");
    base::xps::CancelGate::Scope working(m_cancel);
    ApplyTicket(JobScope);
    BASE_THROW_IF_FAILED(m_pConsumer->SendFixedDocumentSequence(*sequence));
}

void NupXpsFilter::OnFixedDocument(IFixedDocument** document)
{
    if (!document || !*document) BASE_THROW(std::invalid_argument, "pFixedDoc is null.");
    base::xps::CancelGate::Scope working(m_cancel);
    ApplyTicket(DocumentScope);
    // Sends the last sheet of the previous document.
    m_pNupDocument.reset();
    // The order matters: the previous document's last sheet must be out before this document is
    // announced, or it would land in the new one.
    BASE_THROW_IF_FAILED(m_pConsumer->SendFixedDocument(*document));
    const NupLayout& layout = NupLayouts::Find(m_params.GetNupData().GetPagesPerSheet());
    bool border = m_params.GetPrintNupBorderData().GetOptionId() == ps::PrintNupBorderSchema::ON;
    m_pNupDocument = std::make_shared<NupDocument>(*GetSheetMediaSize(), *m_params.GetImageableArea(),
                                                   m_params.GetNupDirectionData().GetOptionId(), layout,
                                                   m_pConsumer, border);
}

void NupXpsFilter::OnFixedPage(IFixedPage** page)
{
    if (!page || !*page) BASE_THROW(std::invalid_argument, "pFixedPage is null.");
    base::xps::CancelGate::Scope working(m_cancel);
    // The page ticket supplies just the fallback page size passed to AddPage. Layout, direction,
    // border and sheet media were taken from the document ticket when the NupDocument was built,
    // so a page asking for another number of pages per sheet does not change the grid.
    ApplyTicket(PageScope);
    if (!m_pNupDocument) BASE_THROW(std::logic_error, "A fixed page arrived outside a fixed document.");
    BASE_THROW_IF_FAILED(m_pNupDocument->AddPage(*page, m_params.GetTicketPageSize()));
}

void NupXpsFilter::OnUnknownPart(IUnknown** part)
{
    if (!part || !*part) BASE_THROW(std::invalid_argument, "pUnknown is null.");
    base::xps::CancelGate::Scope working(m_cancel);
    BASE_THROW_IF_FAILED(m_pConsumer->SendXpsUnknown(*part));
}

void NupXpsFilter::ApplyTicket(EPrintTicketScope scope)
{
    // The manager keeps owning the ticket.
    IXMLDOMDocument2* ticket = nullptr;
    BASE_THROW_IF_FAILED(GetPrintTicketManager()->GetTicket(scope, &ticket));
    m_params.Parse(ticket, GetPrintTicketManager().get());
}

const ps::MediaSize* NupXpsFilter::GetSheetMediaSize()
{
    // Custom sizes have their dimensions in the ticket; other media take theirs from the table by
    // id. The returned pointer refers to m_sheetMedia, which the next call overwrites.
    const ps::MediaSizeData& media = m_params.GetMediaSizeData();
    int id = media.TryGetOptionId();
    if (id == ps::MediaSizeSchema::CustomMediaSize || id == ps::MediaSizeSchema::PSCustomMediaSize)
        m_sheetMedia = media.GetMediaSize();
    else
        m_sheetMedia = *ps::FindMediaSizeById(id);
    return &m_sheetMedia;
}

void NupXpsFilter::Finish()
{
    // Stopping the gate runs its callback, which sends the open sheet if no handler is at work;
    // this has to precede closing the sender.
    m_cancel.Stop();
    if (m_pConsumer) BASE_THROW_IF_FAILED(m_pConsumer->CloseSender());
}

}  // namespace tilepress
