#pragma once

#include "base/xml/IXmlNodeComparator.h"

#include <string>

namespace base {
namespace xps {
namespace printschema {

// Print-schema elements match when they are of one kind (node type, namespace
// URI and local name, whatever prefixes the two documents use) and carry the
// same "name" attribute; a prefixed name value is compared by the namespace
// its prefix stands for in each document.
class PrintTicketStructureComparator : public xml::IXmlNodeComparator {
public:
    bool Compare(IXMLDOMNode* a, IXMLDOMNode* b) override;

private:
    static bool SameKind(IXMLDOMNode* a, IXMLDOMNode* b);
    static bool CompareNameAttributes(IXMLDOMNode* a, IXMLDOMNode* b);
    // The "name" attribute as "{uri}local" when its prefix is declared in scope.
    static bool ExpandedName(IXMLDOMNode* pNode, std::wstring* pName);
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
