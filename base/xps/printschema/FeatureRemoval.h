#pragma once

#include "base/xps/printschema/PrintSchemaHandler.h"
#include "base/xps/printschema/Qname.h"

namespace base {
namespace xps {
namespace printschema {

// Removes every Feature of the keyword together with the ParameterInits that
// only it referred to. ParameterInits that no Feature refers to by design
// (the copy counts) stay. A failing DOM call throws HresultError.
void RemoveFeatureKeepingParameters(PrintSchemaHandler& handler, const Qname& keyword);

}  // namespace printschema
}  // namespace xps
}  // namespace base
