/*
 * Converts between a Property with several Value children and a vector of strings. Reading finds
 * the Property with an XPath query on feature and property name, then filters its children.
 * Writing lets the handler make a one-value Property for each text and gathers their Values under
 * a single Property. The first failing call ends either direction with its HRESULT.
 */
#include "base/xps/printschema/PropertyValueList.h"

#include "base/xps/printschema/PrintSchemaNamespaces.h"
#include "base/xps/printschema/PrintTicketQueryBuilder.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// A list holds the texts of the Property's psf:Value children; other
// children (sub-properties, elements of other namespaces) are not entries.
bool IsValueElement(IXMLDOMNode* pNode, HRESULT* pHr)
{
    // False has two meanings, told apart by *pHr: a success code marks a child that is no entry
    // and is skipped, a failure code ends the reading.
    DOMNodeType type = NODE_INVALID;
    CComBSTR uri, name;
    if (FAILED(*pHr = pNode->get_nodeType(&type)) || type != NODE_ELEMENT) return false;
    if (FAILED(*pHr = pNode->get_namespaceURI(&uri)) || FAILED(*pHr = pNode->get_baseName(&name))) return false;
    // An element in no namespace may have a null URI, which must not reach the std::wstring
    // constructor.
    return uri && name && std::wstring(uri) == PrintSchemaNamespaces::Framework && std::wstring(name) == L"Value";
}

HRESULT AppendElementText(IXMLDOMNode* pNode, std::vector<std::wstring>* pList)
{
    HRESULT hr = S_OK;
    if (!IsValueElement(pNode, &hr)) return hr;
    CComBSTR text;
    if (FAILED(hr = pNode->get_text(&text))) return hr;
    // An empty Value still adds an entry, so positions in the list match those in the document.
    pList->push_back(text.m_str ? std::wstring(text.m_str) : std::wstring());
    return S_OK;
}

// Moves the one Value of a typed Property made by the handler into pTarget.
HRESULT MoveValue(IXMLDOMElement* pSource, IXMLDOMElement* pTarget)
{
    CComPtr<IXMLDOMNode> value;
    HRESULT hr = pSource->get_firstChild(&value);
    if (FAILED(hr)) return hr;
    // For an element without children get_firstChild succeeds with a null node, so the FAILED test
    // above does not catch it.
    if (!value) return E_FAIL;
    CComPtr<IXMLDOMNode> removed, appended;
    if (FAILED(hr = pSource->removeChild(value, &removed))) return hr;
    return pTarget->appendChild(value, &appended);
}

}  // namespace

HRESULT ReadPropertyValueTexts(PrintSchemaHandler& handler, const Qname& feature, const Qname& property,
                               std::vector<std::wstring>* pList)
{
    if (!pList) return E_POINTER;
    // Cleared before the first call that can fail, so texts of an earlier read never survive.
    // After a failure midway the list holds the entries read up to then.
    pList->clear();
    PrintTicketQueryBuilder builder(handler.GetPrefix(SchemaNamespace::Psf));
    HRESULT hr = builder.AddFeature(feature.m_localName, handler.GetPrefix(feature.m_namespace));
    if (SUCCEEDED(hr)) hr = builder.AddProperty(property.m_localName, handler.GetPrefix(property.m_namespace));
    std::wstring query;
    if (SUCCEEDED(hr)) hr = builder.GetQuery(&query);
    CComPtr<IXMLDOMNode> node;
    if (SUCCEEDED(hr)) hr = handler.SelectSingleNode(query, &node);
    // No match is a success with a null node, and the list stays empty.
    if (FAILED(hr) || !node) return FAILED(hr) ? hr : S_OK;
    CComPtr<IXMLDOMNodeList> children;
    long count = 0;
    if (FAILED(hr = node->get_childNodes(&children)) || FAILED(hr = children->get_length(&count))) return hr;
    for (long i = 0; i < count; ++i) {
        CComPtr<IXMLDOMNode> child;
        if (FAILED(hr = children->get_item(i, &child))) return hr;
        if (child && FAILED(hr = AppendElementText(child, pList))) return hr;
    }
    return S_OK;
}

HRESULT AppendStringListProperty(PrintSchemaHandler& handler, IXMLDOMElement* pOption, const Qname& property,
                                 const std::vector<std::wstring>& texts)
{
    if (!pOption) return E_POINTER;
    CComPtr<IXMLDOMElement> element;
    HRESULT hr = handler.CreatePropertyNode(property.m_localName, property.m_namespace, &element);
    for (size_t i = 0; SUCCEEDED(hr) && i < texts.size(); ++i) {
        CComPtr<IXMLDOMElement> single;
        // The typed Property is only a carrier: its Value moves to the list and the emptied
        // element is released at the end of the pass.
        hr = handler.CreateTypedProperty(property.m_localName, L"string", texts[i], &single, property.m_namespace);
        if (SUCCEEDED(hr)) hr = MoveValue(single, element);
    }
    CComPtr<IXMLDOMNode> appended;
    // The Property is attached only when complete, so a failure in the loop leaves the Option
    // unchanged.
    if (SUCCEEDED(hr)) hr = pOption->appendChild(element, &appended);
    return hr;
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
