#pragma once

#include <atlbase.h>
#include <filterpipeline.h>
#include <msxml6.h>
#include <prntvpt.h>

#include "base/xps/printschema/ImageableArea.h"

#include <atomic>
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace base {
namespace xps {
namespace printschema {

// The merged PrintTicket of every scope of one job: the user's base ticket and
// the job, document and page tickets, each merged onto the next wider scope
// through the PrintTicket API under the job's user and completed from the
// part's own ticket and the driver's default ticket. Scopes are numbered as
// the API numbers them: 0 page, 1 document, 2 job.
class PrintTicketManager {
public:
    PrintTicketManager();
    virtual ~PrintTicketManager();
    PrintTicketManager(const PrintTicketManager&) = delete;
    PrintTicketManager& operator=(const PrintTicketManager&) = delete;

    virtual HRESULT Initialize(IPrintReadStream* perUserTicket, BSTR printerName, HANDLE userToken);
    virtual HRESULT CloseProvider();
    virtual HRESULT LoadBaseTicket(IUnknown* source);
    virtual HRESULT MergeAndValidate(int scope, IXMLDOMDocument2* delta, IXMLDOMDocument2* complement);
    virtual HRESULT UpdatePageTicket(IFixedPage* page, IXMLDOMDocument2* defaultTicket);
    virtual HRESULT UpdateDocumentTicket(IFixedDocument* document, IXMLDOMDocument2* defaultTicket);
    virtual HRESULT UpdateJobTicket(IFixedDocumentSequence* sequence, IXMLDOMDocument2* defaultTicket);
    // Hand out documents the manager keeps owning (no reference added).
    virtual HRESULT GetBaseTicket(IXMLDOMDocument2** ticket);
    virtual HRESULT GetTicket(int scope, IXMLDOMDocument2** ticket);
    // The caller owns the capabilities document. The answers of one job are
    // kept (as the API's text) by the ticket's text: a ticket asked about
    // again is not sent to the API again.
    virtual HRESULT GetPrintCapabilities(IXMLDOMDocument2* ticket, IXMLDOMDocument2** capabilities);
    // The imageable area read from the capabilities of a ticket, kept for the
    // job by the ticket's text, so a ticket asked about again is not sent to
    // the API again; an empty area: the capabilities describe none.
    bool FindImageableArea(const std::string& ticketText, std::optional<ImageableArea>* area) const;
    void KeepImageableArea(std::string ticketText, const std::optional<ImageableArea>& area);

    // Ends the merges of the running job: may be called from any thread, takes
    // no lock; every later update answers HRESULT_FROM_WIN32(ERROR_CANCELLED)
    // until the next Initialize.
    void Cancel();

    static HRESULT LoadTicketFromStream(IStream* stream, IXMLDOMDocument2** ticket);
    static void LogParseError(IXMLDOMDocument2* document);
    // A DOM document is cloned as a tree; any other source is read as text.
    static HRESULT CloneTicket(IUnknown* source, IXMLDOMDocument2** ticket);

private:
    template <class TPart>
    HRESULT UpdateScope(TPart* part, int scope, IXMLDOMDocument2* defaultTicket);
    HRESULT EnsureScopeTickets(int scope);
    void ReleaseScopeTickets(int scope);
    HRESULT MergePartTicket(IPartPrintTicket* partTicket, int scope, IXMLDOMDocument2* defaultTicket);
    HRESULT MergeTicketWithLog(int scope, IXMLDOMDocument2* delta, IXMLDOMDocument2* complement);
    HRESULT InheritTicket(int scope, IXMLDOMDocument2* defaultTicket);
    HRESULT MergeInto(IXMLDOMDocument2* receiver, IXMLDOMDocument2* source);
    HRESULT CompleteFrom(IXMLDOMDocument2* receiver, IXMLDOMDocument2* source, IXMLDOMDocument2* naming);
    HRESULT CompleteFromDefault(IXMLDOMDocument2* receiver, IXMLDOMDocument2* defaultTicket);
    void ReleaseInheritedTickets(int scope);
    void ReleaseCapabilities();
    HRESULT CallMergeAndValidate(IXMLDOMDocument2* parent, IXMLDOMDocument2* delta, int scope,
                                 IXMLDOMDocument2** result);
    template <class Step>
    HRESULT Impersonated(Step step);
    IXMLDOMDocument2*& TicketOf(int scope);
    IXMLDOMDocument2* ParentOf(int scope);

    IXMLDOMDocument2* m_pBaseTicket = nullptr;
    IXMLDOMDocument2* m_pJobTicket = nullptr;
    IXMLDOMDocument2* m_pDocumentTicket = nullptr;
    IXMLDOMDocument2* m_pPageTicket = nullptr;
    HPTPROVIDER m_provider = nullptr;
    HANDLE m_userToken;
    // Per scope, the ticket a part without its own ticket gets (its parent's
    // result completed from the default ticket) while the parent stays, and
    // the default ticket it was completed from.
    IXMLDOMDocument2* m_pInheritedTickets[3] = {nullptr, nullptr, nullptr};
    IXMLDOMDocument2* m_pInheritedDefaults[3] = {nullptr, nullptr, nullptr};
    // The job's capabilities answers (the API's text) and imageable areas by
    // ticket text, oldest first.
    std::deque<std::pair<std::string, CComPtr<IStream>>> m_capabilities;
    std::deque<std::pair<std::string, std::optional<ImageableArea>>> m_imageableAreas;
    std::atomic<bool> m_cancelled{false};
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
