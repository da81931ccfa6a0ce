#pragma once

#include <filterpipeline.h>
#include <msxml6.h>

#include <string>

namespace sheetguard {

// The ticket of a part that has none: an empty PrintTicket, and the URI it is
// taken to have.
extern const wchar_t EmptyPrintTicket[];
extern const wchar_t EmptyPrintTicketUri[];

// The PrintTicket parts that the filter writes in place of a part's ticket.
namespace TicketPart {

// A new DOM document of the ticket the reader holds; throws HresultError.
void Load(IPrintReadStream* pReader, IXMLDOMDocument2** ppDocument, const char* file, int line);
// Saves the ticket into the write stream (left open).
void Save(IXMLDOMDocument2* pDocument, IPrintWriteStream* pWriter, const char* file, int line);
// The URI of the ticket that replaces the one at oldUri: in the same folder,
// "pagevalidator_<n>_<old name>" with the next value of the process-wide
// ticket counter.
std::wstring NextUri(const std::wstring& oldUri);
// The part's ticket as a DOM document and its URI, or the empty ticket
// when the part has none (*ppTicketPart then stays null).
template <class TPart>
void Read(TPart* pPart, IXMLDOMDocument2** ppDocument, std::wstring* pUri, IPartPrintTicket** ppTicketPart);
// A new ticket part at uri holding the document.
void Write(IXpsDocumentConsumer* pConsumer, const std::wstring& uri, IXMLDOMDocument2* pDocument,
           IPartPrintTicket** ppTicketPart);

}  // namespace TicketPart

}  // namespace sheetguard
