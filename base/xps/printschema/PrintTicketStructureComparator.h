#pragma once

#include "base/xml/IXmlNodeComparator.h"

#include <string>

namespace base {
namespace xps {
namespace printschema {

// Print-schema elements match when they are of one kind (node type, namespace
// URI and local name, whatever prefixes the two documents use) and carry the
// same "name" attribute. A prefixed name value is compared by the namespace
// its prefix stands for in each document; a prefix that one side leaves
// undeclared (as the built-in default ticket does with the private prefix)
// is compared with the other side's prefix as written. A feature holds one
// option: psf:Option is single.
class PrintTicketStructureComparator : public xml::IXmlNodeComparator {
public:
    bool Compare(IXMLDOMNode* a, IXMLDOMNode* b) override;
    std::wstring IndexKey(IXMLDOMNode* node) override;
    bool IsSingle(IXMLDOMNode* node) override;

private:
    // The value of a "name" attribute, split and resolved where its prefix is
    // declared in scope.
    struct Name {
        bool present = false;
        bool resolved = true;
        std::wstring prefix;
        std::wstring local;
        std::wstring uri;
    };

    static std::wstring KindOf(IXMLDOMNode* node);
    static bool IsOption(IXMLDOMNode* node);
    static Name NameOf(IXMLDOMNode* node);
    static bool SameName(const Name& a, const Name& b);
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
