#pragma once

#include "base/xps/printschema/IPrintSchemaOperation.h"

#include <set>

namespace base {
namespace xps {
namespace printschema {

// Reads every registered feature object (not owned) from one ticket.
class PrintSchemaParamManager {
public:
    void Register(IPrintSchemaOperation* pParam);
    // In ascending order of the objects' addresses; an exception ends the pass.
    void ReadAll(IXMLDOMDocument2* pPrintSchema);

private:
    std::set<IPrintSchemaOperation*> m_params;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
