/*
 * Replaces a fixed document's PrintTicket with one whose media has the output paper's size.
 * Validate sets the size on its own copy of the media, then UpdateDocumentTicket reads the current
 * ticket, writes the media into it and attaches the result as a new part. The consumer and the
 * document must outlive the object, which adds no reference to them.
 */
#include "sheetguard/FixedDocValidator.h"

#include "base/exception/ErrorText.h"
#include "sheetguard/TicketPart.h"

#include <atlbase.h>

#include <stdexcept>

namespace sheetguard {

using namespace base::xps::printschema;

FixedDocValidator::FixedDocValidator(PrintTicketManager*, IXpsDocumentConsumer* pConsumer,
                                     IFixedDocument* pDocument, const MediaSizeData& media,
                                     const OutputPaperData& outputPaper)
    : m_media(media), m_outputPaper(outputPaper), m_pConsumer(pConsumer), m_pDocument(pDocument)
{
    if (!pConsumer) BASE_THROW(std::invalid_argument, "pXpsDocuConsumer is null.");
    if (!pDocument) BASE_THROW(std::invalid_argument, "pDocSequence is null.");
}

void FixedDocValidator::Validate()
{
    // Must come before the ticket update, which writes m_media as it stands.
    m_media.SetSize(m_outputPaper.GetWidth(), m_outputPaper.GetHeight());
    UpdateDocumentTicket();
}

void FixedDocValidator::LoadTicket(IPrintReadStream* pReader, IXMLDOMDocument2** ppDocument)
{
    TicketPart::Load(pReader, ppDocument, __FILE__, __LINE__);
}

void FixedDocValidator::SaveTicket(IXMLDOMDocument2* pDocument, IPrintWriteStream* pWriter)
{
    TicketPart::Save(pDocument, pWriter, __FILE__, __LINE__);
}

void FixedDocValidator::UpdateDocumentTicket()
{
    CComPtr<IXMLDOMDocument2> ticket;
    CComPtr<IPartPrintTicket> oldPart;
    std::wstring oldUri;
    TicketPart::Read(m_pDocument, &ticket, &oldUri, &oldPart);
    m_media.WriteTo(ticket, Scope::Document);
    CComPtr<IPartPrintTicket> newPart;
    // The new part's URI is derived from the old one; the document is pointed at the part after it
    // has been written.
    TicketPart::Write(m_pConsumer, TicketPart::NextUri(oldUri), ticket, &newPart);
    BASE_THROW_IF_FAILED(m_pDocument->SetPrintTicket(newPart));
}

}  // namespace sheetguard
