#pragma once

#include "base/xps/filterpipeline/XpsDocumentProviderFilterBase.h"

namespace base {
namespace xps {
namespace filterpipeline {

// A part filter that sends every part on unchanged, each after its scope's
// PrintTicket has been brought up to date.
class PassThroughPartFilter : public XpsDocumentProviderFilterBase {
public:
    ~PassThroughPartFilter() override;

protected:
    void OnStartOperation() override;
    void OnShutdownOperation() override;

    void OnUnknownPart(IUnknown** part) override;
    void OnFixedPage(IFixedPage** page) override;
    void OnFixedDocument(IFixedDocument** document) override;
    void OnFixedDocumentSequence(IFixedDocumentSequence** sequence) override;
    void OnXpsDocument(IXpsDocument** document) override;

private:
    IXpsDocumentConsumer* m_pWriter = nullptr;
};

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base
