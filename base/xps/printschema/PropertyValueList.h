#pragma once

#include "base/xps/printschema/PrintSchemaHandler.h"
#include "base/xps/printschema/Qname.h"

#include <string>
#include <vector>

namespace base {
namespace xps {
namespace printschema {

// Replaces the list by the texts of the Value elements of the feature's
// Property, in document order and unchanged; an absent Property gives an
// empty list. A failing DOM call answers its HRESULT.
HRESULT ReadPropertyValueTexts(PrintSchemaHandler& handler, const Qname& feature, const Qname& property,
                               std::vector<std::wstring>* pList);

// Appends to the Option a Property holding one string Value per text, in
// order (an empty Property for an empty list).
HRESULT AppendStringListProperty(PrintSchemaHandler& handler, IXMLDOMElement* pOption, const Qname& property,
                                 const std::vector<std::wstring>& texts);

}  // namespace printschema
}  // namespace xps
}  // namespace base
