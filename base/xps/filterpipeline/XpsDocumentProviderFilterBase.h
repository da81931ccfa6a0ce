#pragma once

#include "base/xps/filterpipeline/XpsFilterBase.h"
#include "base/xps/printschema/PrintTicketManager.h"

#include <filterpipeline.h>

#include <atomic>
#include <memory>

namespace base {
namespace xps {
namespace filterpipeline {

// The base of every filter that works on XPS parts: pulls the parts of the job
// one by one, brings the merged PrintTicket of the part's scope up to date and
// hands the part to the handler for its type. A handler may take a part over
// by moving it out of the holder; what is left there is released.
class XpsDocumentProviderFilterBase : public XpsFilterBase {
public:
    ~XpsDocumentProviderFilterBase() override;

protected:
    XpsDocumentProviderFilterBase();

    void OnStartOperation() override;
    void OnEndOperation() override;
    void OnShutdownOperation() override {}
    // Stops the part loop before its next part and the ticket merges at once.
    void OnCancelRequested() override;

    virtual void OnUnknownPart(IUnknown** part) = 0;
    virtual void OnFixedPage(IFixedPage** page) = 0;
    virtual void OnFixedDocument(IFixedDocument** document) = 0;
    virtual void OnFixedDocumentSequence(IFixedDocumentSequence** sequence) = 0;
    virtual void OnXpsDocument(IXpsDocument** document) = 0;

    // Opens the ticket manager for the job's printer and user from the
    // pipeline's properties.
    void InitializePrintTicketManager();
    // Throws HresultError(HRESULT_FROM_WIN32(ERROR_CANCELLED)) once the job is
    // cancelled.
    void ThrowIfCancelled() const;
    // True for the blank pages the layout filter inserts.
    bool IsBlankPage(IFixedPage** page);

    std::shared_ptr<printschema::PrintTicketManager> GetPrintTicketManager() const { return m_pPrintTicketManager; }
    IXpsDocumentProvider* GetDocumentReader() const { return m_pReader; }

private:
    void Dispatch(IUnknown* part, IXMLDOMDocument2* defaultTicket);
    template <class TPart, class THandler>
    bool DispatchAs(IUnknown* part, THandler handler);

    std::shared_ptr<printschema::PrintTicketManager> m_pPrintTicketManager;
    IXpsDocumentProvider* m_pReader = nullptr;
    std::atomic<bool> m_cancelRequested{false};
};

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base
