#include "sheetguard/TicketPart.h"

#include "base/exception/ErrorText.h"
#include "base/io/PrintReadStreamToIStream.h"
#include "base/xml/XmlUtility.h"
#include "sheetguard/PrintWriteStreamToIStream.h"

#include <atlbase.h>

#include <atomic>
#include <cwchar>
#include <stdexcept>

namespace sheetguard {

const wchar_t EmptyPrintTicket[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    L"<psf:PrintTicket version=\"1\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    L"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    L"xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    L"xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\"/>";
const wchar_t EmptyPrintTicketUri[] = L".xml";

namespace {

std::atomic<int> ticketCounter(0);

void ThrowIfFailed(HRESULT hr, const char* file, int line)
{
    if (FAILED(hr)) throw base::exception::HresultError(hr, file, line);
}

template <class T>
void ThrowIfNull(const T* p, const char* message, const char* file, int line)
{
    if (!p) base::exception::ThrowErrorText<std::invalid_argument>(file, line, message);
}

}  // namespace

namespace TicketPart {

void Load(IPrintReadStream* pReader, IXMLDOMDocument2** ppDocument, const char* file, int line)
{
    ThrowIfNull(pReader, "pReader is null.", file, line);
    CComPtr<IStream> stream;
    stream.Attach(new base::io::PrintReadStreamToIStream(pReader));
    CComPtr<IXMLDOMDocument2> document;
    ThrowIfFailed(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument2,
                                   reinterpret_cast<void**>(&document)),
                  file, line);
    ThrowIfFailed(document->put_async(VARIANT_FALSE), file, line);
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    ThrowIfFailed(document->load(source, &loaded), file, line);
    if (loaded != VARIANT_TRUE) ThrowIfFailed(E_FAIL, file, line);
    *ppDocument = document.Detach();
}

void Save(IXMLDOMDocument2* pDocument, IPrintWriteStream* pWriter, const char* file, int line)
{
    ThrowIfNull(pDocument, "pDOMDocument is null.", file, line);
    ThrowIfNull(pWriter, "pWriter is null.", file, line);
    CComPtr<IStream> stream;
    stream.Attach(new PrintWriteStreamToIStream(pWriter));
    VARIANT destination;
    VariantInit(&destination);
    destination.vt = VT_UNKNOWN;
    destination.punkVal = stream;
    pDocument->save(destination);
}

std::wstring NextUri(const std::wstring& oldUri)
{
    int number = ++ticketCounter;
    size_t slash = oldUri.rfind(L'/');
    std::wstring leaf = slash == std::wstring::npos ? oldUri : oldUri.substr(slash + 1);
    std::wstring name = L"pagevalidator_" + std::to_wstring(number) + L"_" + leaf;
    return slash == std::wstring::npos ? name : oldUri.substr(0, slash) + L"/" + name;
}

template <class TPart>
void Read(TPart* pPart, IXMLDOMDocument2** ppDocument, std::wstring* pUri, IPartPrintTicket** ppTicketPart)
{
    CComPtr<IPartPrintTicket> ticket;
    if (FAILED(pPart->GetPrintTicket(&ticket)) || !ticket) {
        base::xml::XmlUtility::LoadXml(EmptyPrintTicket, ppDocument);
        *pUri = EmptyPrintTicketUri;
        return;
    }
    CComPtr<IPrintReadStream> stream;
    BASE_THROW_IF_FAILED(ticket->GetStream(&stream));
    Load(stream, ppDocument, __FILE__, __LINE__);
    CComBSTR uri;
    BASE_THROW_IF_FAILED(ticket->GetUri(&uri));
    *pUri = uri.m_str ? uri.m_str : L"";
    *ppTicketPart = ticket.Detach();
}

template void Read<IFixedDocument>(IFixedDocument*, IXMLDOMDocument2**, std::wstring*, IPartPrintTicket**);
template void Read<IFixedPage>(IFixedPage*, IXMLDOMDocument2**, std::wstring*, IPartPrintTicket**);

void Write(IXpsDocumentConsumer* pConsumer, const std::wstring& uri, IXMLDOMDocument2* pDocument,
           IPartPrintTicket** ppTicketPart)
{
    CComPtr<IPartPrintTicket> part;
    CComPtr<IPrintWriteStream> stream;
    BASE_THROW_IF_FAILED(pConsumer->GetNewEmptyPart(uri.c_str(), IID_IPartPrintTicket,
                                                    reinterpret_cast<void**>(&part), &stream));
    Save(pDocument, stream, __FILE__, __LINE__);
    stream->Close();
    *ppTicketPart = part.Detach();
}

}  // namespace TicketPart

}  // namespace sheetguard
