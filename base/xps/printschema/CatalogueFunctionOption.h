#pragma once

#include "base/xps/printschema/FeatureRemoval.h"
#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

// The generic feature object whose writing and removal take away only the
// ParameterInits of the Features they remove, so that the ticket's other
// ParameterInits (its copy counts) survive a rewritten feature.
template <class F, class O>
class CatalogueFunctionOption : public PrintTicketFunctionOption<F, O> {
public:
    using PrintTicketFunctionOption<F, O>::PrintTicketFunctionOption;

    void WriteTo(IXMLDOMDocument2* pTicket, Scope scope) override
    {
        // Every refusal comes before the ticket is touched.
        Qname feature = this->GetFeatureQnameOfScope(scope);
        this->GetOptionQname();
        {
            PrintTicketHandler handler(pTicket);
            RemoveFeatureKeepingParameters(handler, feature);
        }
        PrintTicketFunctionOption<F, O>::WriteTo(pTicket, scope);
    }
    void RemoveFrom(IXMLDOMDocument2* pTicket) override
    {
        PrintTicketHandler handler(pTicket);
        for (const Qname& keyword : this->GetFeatureTable().GetQnames()) RemoveFeatureKeepingParameters(handler, keyword);
    }

protected:
    ~CatalogueFunctionOption() = default;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
