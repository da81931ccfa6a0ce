/*
 * Decides whether nodes of two documents stand for the same print-schema item. Compare checks the
 * kind first and then the "name" attribute, while IndexKey turns the same facts into a coarser
 * string: equal nodes share a key, but nodes that share a key still need Compare. No state is kept
 * between calls, so each answer is read afresh from the DOM.
 */
#include "base/xps/printschema/PrintTicketStructureComparator.h"

#include "base/exception/ErrorText.h"
#include "base/exception/HresultError.h"
#include "base/xps/printschema/PrintSchemaNamespaces.h"

#include <atlbase.h>

namespace base {
namespace xps {
namespace printschema {

namespace {

std::wstring Text(const CComBSTR& text)
{
    // A null BSTR is COM's other spelling of the empty string and reads as one here.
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
        // The walk ends at the document node, which is a parent but not an element.
        if (FAILED(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)))) break;
        VARIANT value;
        VariantInit(&value);
        BASE_THROW_IF_FAILED(element->getAttribute(declaration, &value));
        // A missing attribute comes back as VT_NULL, not as a failure, and sends the search on to
        // the parent. The nearest declaration therefore wins, as XML scoping asks.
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
    if (KindOf(a) != KindOf(b)) return false;
    CComPtr<IXMLDOMNamedNodeMap> attributesA, attributesB;
    BASE_THROW_IF_FAILED(a->get_attributes(&attributesA));
    BASE_THROW_IF_FAILED(b->get_attributes(&attributesB));
    // Text nodes and comments have no attribute map, so they match on kind alone, whatever their
    // content.
    if (!attributesA && !attributesB) return true;
    if (!attributesA || !attributesB) return false;
    return SameName(NameOf(a), NameOf(b));
}

// Nodes that compare equal share their kind and the local part of their name;
// options share their kind alone, so that a feature's one option is found
// whatever its name.
std::wstring PrintTicketStructureComparator::IndexKey(IXMLDOMNode* node)
{
    std::wstring key = KindOf(node);
    if (IsOption(node)) return key;
    Name name = NameOf(node);
    // The prefix stays out of the key because two documents may bind different prefixes to one
    // namespace: "a:A4" and "b:A4" must meet under the same key for Compare to resolve them.
    return name.present ? key + L"|" + name.local : key;
}

bool PrintTicketStructureComparator::IsSingle(IXMLDOMNode* node)
{
    return IsOption(node);
}

// Node type, namespace URI and local name (the node name for nodes that are
// not elements or attributes).
std::wstring PrintTicketStructureComparator::KindOf(IXMLDOMNode* node)
{
    DOMNodeType type = NODE_INVALID;
    BASE_THROW_IF_FAILED(node->get_nodeType(&type));
    CComBSTR uri, name;
    BASE_THROW_IF_FAILED(node->get_namespaceURI(&uri));
    if (type != NODE_ELEMENT && type != NODE_ATTRIBUTE)
        BASE_THROW_IF_FAILED(node->get_nodeName(&name));
    else
        BASE_THROW_IF_FAILED(node->get_baseName(&name));
    // A Feature element gives "1{uri}Feature" and a text node "3{}#text".
    return std::to_wstring(int(type)) + L"{" + Text(uri) + L"}" + Text(name);
}

bool PrintTicketStructureComparator::IsOption(IXMLDOMNode* node)
{
    DOMNodeType type = NODE_INVALID;
    BASE_THROW_IF_FAILED(node->get_nodeType(&type));
    if (type != NODE_ELEMENT) return false;
    CComBSTR uri, name;
    BASE_THROW_IF_FAILED(node->get_namespaceURI(&uri));
    BASE_THROW_IF_FAILED(node->get_baseName(&name));
    return Text(uri) == PrintSchemaNamespaces::Framework && Text(name) == L"Option";
}

PrintTicketStructureComparator::Name PrintTicketStructureComparator::NameOf(IXMLDOMNode* node)
{
    Name name;
    CComPtr<IXMLDOMElement> element;
    if (FAILED(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)))) return name;
    VARIANT value;
    VariantInit(&value);
    BASE_THROW_IF_FAILED(element->getAttribute(CComBSTR(L"name"), &value));
    if (value.vt != VT_BSTR) return name;
    std::wstring text = value.bstrVal ? std::wstring(value.bstrVal) : std::wstring();
    VariantClear(&value);
    name.present = true;
    size_t colon = text.find(L':');
    // Without a prefix the whole text is the local name, and resolved keeps its default of true
    // with an empty URI. A leading colon stays part of the local name.
    if (colon == std::wstring::npos || colon == 0) {
        name.local = text;
        return name;
    }
    name.prefix = text.substr(0, colon);
    name.local = text.substr(colon + 1);
    name.uri = NamespaceOfPrefix(node, name.prefix);
    name.resolved = !name.uri.empty();
    return name;
}

bool PrintTicketStructureComparator::SameName(const Name& a, const Name& b)
{
    if (!a.present || !b.present) return a.present == b.present;
    if (a.local != b.local) return false;
    // Two unprefixed names meet here with empty URIs and equal empty prefixes, and match. A
    // declared prefix against no prefix fails on the URI.
    if (a.resolved && b.resolved) return a.uri == b.uri && (!a.uri.empty() || a.prefix == b.prefix);
    // At least one prefix is undeclared, so only the spelling is left to compare: "x:A4" matches
    // "x:A4" even if one document alone declares x.
    return a.prefix == b.prefix;
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
