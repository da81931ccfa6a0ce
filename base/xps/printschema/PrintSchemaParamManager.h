#pragma once

#include "base/xps/printschema/IPrintSchemaOperation.h"

#include <functional>
#include <set>
#include <vector>

namespace base {
namespace xps {
namespace printschema {

// Reads every registered feature object (not owned) from one ticket.
class PrintSchemaParamManager {
public:
    void Register(IPrintSchemaOperation* pParam);
    // Registers a feature object and keeps the values it holds now as its
    // initial values.
    template <class Feature>
    void RegisterWithInitialValues(Feature* pParam)
    {
        Register(pParam);
        m_initialValues.push_back([pParam, initial = *pParam] { *pParam = initial; });
    }
    // In ascending order of the objects' addresses; an exception ends the pass.
    // A ticket is read whole: an object registered with initial values takes
    // them again first, so a feature the ticket does not name holds its
    // initial value, never the value of an earlier ticket. The others keep
    // their previous values.
    void ReadAll(IXMLDOMDocument2* pPrintSchema);

private:
    std::set<IPrintSchemaOperation*> m_params;
    std::vector<std::function<void()>> m_initialValues;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
