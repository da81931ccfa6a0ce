#include "base/xps/printschema/PrintTicketStructureComparator.h"

#include "base/exception/ErrorText.h"
#include "base/exception/HresultError.h"

#include <atlbase.h>

namespace base {
namespace xps {
namespace printschema {

namespace {

std::wstring Text(const CComBSTR& text)
{
    return text ? std::wstring(text, text.Length()) : std::wstring();
}

// The URI bound to prefix at pNode, looked up through the "xmlns:" attributes
// of the node and its ancestors; empty when undeclared.
std::wstring NamespaceOfPrefix(IXMLDOMNode* pNode, const std::wstring& prefix)
{
    CComBSTR declaration((L"xmlns:" + prefix).c_str());
    CComPtr<IXMLDOMNode> node(pNode);
    while (node) {
        CComPtr<IXMLDOMElement> element;
        if (FAILED(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)))) break;
        VARIANT value;
        VariantInit(&value);
        BASE_THROW_IF_FAILED(element->getAttribute(declaration, &value));
        if (value.vt == VT_BSTR) {
            std::wstring uri = value.bstrVal ? std::wstring(value.bstrVal) : std::wstring();
            VariantClear(&value);
            return uri;
        }
        CComPtr<IXMLDOMNode> parent;
        BASE_THROW_IF_FAILED(node->get_parentNode(&parent));
        node = parent;
    }
    return std::wstring();
}

}  // namespace

bool PrintTicketStructureComparator::Compare(IXMLDOMNode* a, IXMLDOMNode* b)
{
    if (!SameKind(a, b)) return false;
    CComPtr<IXMLDOMNamedNodeMap> attributesA, attributesB;
    BASE_THROW_IF_FAILED(a->get_attributes(&attributesA));
    BASE_THROW_IF_FAILED(b->get_attributes(&attributesB));
    if (!attributesA && !attributesB) return true;
    if (!attributesA || !attributesB) return false;
    return CompareNameAttributes(a, b);
}

bool PrintTicketStructureComparator::SameKind(IXMLDOMNode* a, IXMLDOMNode* b)
{
    DOMNodeType typeA = NODE_INVALID, typeB = NODE_INVALID;
    BASE_THROW_IF_FAILED(a->get_nodeType(&typeA));
    BASE_THROW_IF_FAILED(b->get_nodeType(&typeB));
    if (typeA != typeB) return false;
    CComBSTR uriA, uriB, nameA, nameB;
    BASE_THROW_IF_FAILED(a->get_namespaceURI(&uriA));
    BASE_THROW_IF_FAILED(b->get_namespaceURI(&uriB));
    if (typeA != NODE_ELEMENT && typeA != NODE_ATTRIBUTE) {
        BASE_THROW_IF_FAILED(a->get_nodeName(&nameA));
        BASE_THROW_IF_FAILED(b->get_nodeName(&nameB));
    } else {
        BASE_THROW_IF_FAILED(a->get_baseName(&nameA));
        BASE_THROW_IF_FAILED(b->get_baseName(&nameB));
    }
    return Text(uriA) == Text(uriB) && Text(nameA) == Text(nameB);
}

bool PrintTicketStructureComparator::CompareNameAttributes(IXMLDOMNode* a, IXMLDOMNode* b)
{
    std::wstring nameA, nameB;
    bool hasA = ExpandedName(a, &nameA), hasB = ExpandedName(b, &nameB);
    if (!hasA && !hasB) return true;
    if (hasA != hasB) return false;
    return nameA == nameB;
}

bool PrintTicketStructureComparator::ExpandedName(IXMLDOMNode* pNode, std::wstring* pName)
{
    CComPtr<IXMLDOMElement> element;
    if (FAILED(pNode->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)))) return false;
    VARIANT value;
    VariantInit(&value);
    BASE_THROW_IF_FAILED(element->getAttribute(CComBSTR(L"name"), &value));
    if (value.vt != VT_BSTR) return false;
    *pName = value.bstrVal ? std::wstring(value.bstrVal) : std::wstring();
    VariantClear(&value);
    size_t colon = pName->find(L':');
    if (colon == std::wstring::npos || colon == 0) return true;
    std::wstring uri = NamespaceOfPrefix(pNode, pName->substr(0, colon));
    if (!uri.empty()) *pName = L"{" + uri + L"}" + pName->substr(colon + 1);
    return true;
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
