#include "base/xps/filterpipeline/XpsDocumentProviderFilterBase.h"

#include "base/utility/VariantUtility.h"
#include "base/xps/printschema/DefaultPrintTicket.h"

#include <atlbase.h>

#include <string>

namespace base {
namespace xps {
namespace filterpipeline {

XpsDocumentProviderFilterBase::XpsDocumentProviderFilterBase()
    : m_pPrintTicketManager(std::make_shared<printschema::PrintTicketManager>())
{
}

XpsDocumentProviderFilterBase::~XpsDocumentProviderFilterBase()
{
    if (m_pReader) m_pReader->Release();
    m_pPrintTicketManager.reset();
}

void XpsDocumentProviderFilterBase::InitializePrintTicketManager()
{
    IPrintPipelinePropertyBag* bag = GetPropertyBag();
    utility::ScopedVariant perUserTicket, printerName, userToken;
    BASE_THROW_IF_FAILED(bag->GetProperty(L"PerUserPrintTicket", &perUserTicket));
    BASE_THROW_IF_FAILED(bag->GetProperty(L"PrinterName", &printerName));
    BASE_THROW_IF_FAILED(bag->GetProperty(L"UserSecurityToken", &userToken));
    if (perUserTicket.Get().vt != VT_UNKNOWN || !perUserTicket.Get().punkVal) BASE_THROW_HR(E_INVALIDARG);
    if (printerName.Get().vt != VT_BSTR) BASE_THROW_HR(E_INVALIDARG);
    CComPtr<IPrintReadStreamFactory> factory;
    BASE_THROW_IF_FAILED(perUserTicket.Get().punkVal->QueryInterface(__uuidof(IPrintReadStreamFactory),
                                                                     reinterpret_cast<void**>(&factory)));
    CComPtr<IPrintReadStream> stream;
    BASE_THROW_IF_FAILED(factory->GetStream(&stream));
    BASE_THROW_IF_FAILED(
        m_pPrintTicketManager->Initialize(stream, printerName.Get().bstrVal, utility::HandleFromVariant(userToken.Get())));
}

void XpsDocumentProviderFilterBase::OnStartOperation()
{
    InitializePrintTicketManager();
    ThrowIfCancelled();
    GetReader<IXpsDocumentProvider>(&m_pReader);
    if (!m_pReader) throw std::logic_error("m_pReader could not get.");
    CComPtr<IXMLDOMDocument2> defaultTicket;
    defaultTicket.Attach(printschema::LoadDefaultPrintTicket(*GetDriverInfo()));
    for (;;) {
        ThrowIfCancelled();
        CComPtr<IUnknown> part;
        BASE_THROW_IF_FAILED(m_pReader->GetXpsPart(&part));
        if (!part) break;
        ThrowIfCancelled();
        Dispatch(part, defaultTicket);
    }
}

void XpsDocumentProviderFilterBase::OnCancelRequested()
{
    m_cancelRequested = true;
    m_pPrintTicketManager->Cancel();
}

void XpsDocumentProviderFilterBase::ThrowIfCancelled() const
{
    if (m_cancelRequested) BASE_THROW_HR(HRESULT_FROM_WIN32(ERROR_CANCELLED));
}

void XpsDocumentProviderFilterBase::OnEndOperation()
{
    m_pPrintTicketManager->CloseProvider();
}

template <class TPart, class THandler>
bool XpsDocumentProviderFilterBase::DispatchAs(IUnknown* part, THandler handler)
{
    TPart* typed = nullptr;
    if (FAILED(part->QueryInterface(__uuidof(TPart), reinterpret_cast<void**>(&typed))) || !typed) return false;
    CComPtr<TPart> holder;
    holder.Attach(typed);
    handler(holder);
    return true;
}

void XpsDocumentProviderFilterBase::Dispatch(IUnknown* part, IXMLDOMDocument2* defaultTicket)
{
    printschema::PrintTicketManager& tickets = *m_pPrintTicketManager;
    if (DispatchAs<IXpsDocument>(part, [&](CComPtr<IXpsDocument>& document) { OnXpsDocument(&document.p); }))
        return;
    if (DispatchAs<IFixedDocumentSequence>(part, [&](CComPtr<IFixedDocumentSequence>& sequence) {
            BASE_THROW_IF_FAILED(tickets.UpdateJobTicket(sequence, defaultTicket));
            OnFixedDocumentSequence(&sequence.p);
        }))
        return;
    if (DispatchAs<IFixedDocument>(part, [&](CComPtr<IFixedDocument>& document) {
            BASE_THROW_IF_FAILED(tickets.UpdateDocumentTicket(document, defaultTicket));
            OnFixedDocument(&document.p);
        }))
        return;
    if (DispatchAs<IFixedPage>(part, [&](CComPtr<IFixedPage>& page) {
            BASE_THROW_IF_FAILED(tickets.UpdatePageTicket(page, defaultTicket));
            OnFixedPage(&page.p);
        }))
        return;
    CComPtr<IUnknown> unknown(part);
    OnUnknownPart(&unknown.p);
}

bool XpsDocumentProviderFilterBase::IsBlankPage(IFixedPage** page)
{
    if (!page || !*page) BASE_THROW(std::invalid_argument, "ppPage is null.");
    CComBSTR uri;
    BASE_THROW_IF_FAILED((*page)->GetUri(&uri));
    return uri.m_str && std::wstring(uri.m_str).find(L"/BlankPage_page_") != std::wstring::npos;
}

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base
