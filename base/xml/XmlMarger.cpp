#include "base/xml/XmlMarger.h"

#include "base/exception/ErrorText.h"
#include "base/exception/HresultError.h"

#include <stdexcept>
#include <vector>

namespace base {
namespace xml {

namespace {

CComPtr<IXMLDOMNodeList> ChildrenOf(IXMLDOMNode* pNode, long* pLength)
{
    CComPtr<IXMLDOMNodeList> children;
    BASE_THROW_IF_FAILED(pNode->get_childNodes(&children));
    *pLength = 0;
    if (children) BASE_THROW_IF_FAILED(children->get_length(pLength));
    return children;
}

CComPtr<IXMLDOMNode> ItemOf(IXMLDOMNodeList* pList, long index)
{
    CComPtr<IXMLDOMNode> item;
    BASE_THROW_IF_FAILED(pList->get_item(index, &item));
    if (!item) BASE_THROW(std::runtime_error, "Unexpected state.");
    return item;
}

}  // namespace

void XmlMarger::Merge(IXMLDOMNode* pTarget, IXMLDOMDocument* pBase)
{
    if (!pBase) BASE_THROW(std::invalid_argument, "pBase is null.");
    if (!pTarget) BASE_THROW(std::invalid_argument, "pTarget is null.");
    m_pDocument = pBase;
    MergeChildren(pBase, pTarget);
}

void XmlMarger::MergeChildren(IXMLDOMNode* pReceiver, IXMLDOMNode* pSource)
{
    long receiverLength = 0, sourceLength = 0;
    CComPtr<IXMLDOMNodeList> receiverChildren = ChildrenOf(pReceiver, &receiverLength);
    CComPtr<IXMLDOMNodeList> sourceChildren = ChildrenOf(pSource, &sourceLength);
    if (receiverLength == 0 || sourceLength == 0) return;
    std::vector<CComPtr<IXMLDOMNode>> clones;
    for (long s = 0; s < sourceLength; ++s) {
        CComPtr<IXMLDOMNode> sourceChild = ItemOf(sourceChildren, s);
        bool matched = false;
        for (long r = 0; r < receiverLength; ++r) {
            CComPtr<IXMLDOMNode> receiverChild = ItemOf(receiverChildren, r);
            if (!m_comparator.Compare(receiverChild, sourceChild)) continue;
            matched = true;
            MergeNamespaces(receiverChild, sourceChild);
            MergeChildren(receiverChild, sourceChild);
        }
        if (matched) continue;
        CComPtr<IXMLDOMNode> clone;
        BASE_THROW_IF_FAILED(sourceChild->cloneNode(VARIANT_TRUE, &clone));
        clones.push_back(clone);
    }
    for (const CComPtr<IXMLDOMNode>& clone : clones) {
        CComPtr<IXMLDOMNode> appended;
        BASE_THROW_IF_FAILED(pReceiver->appendChild(clone, &appended));
    }
}

void XmlMarger::CollectNamespaces(IXMLDOMNode* pNode, std::map<std::wstring, CComBSTR>* pDeclarations)
{
    CComPtr<IXMLDOMNamedNodeMap> attributes;
    BASE_THROW_IF_FAILED(pNode->get_attributes(&attributes));
    if (!attributes) return;
    long length = 0;
    BASE_THROW_IF_FAILED(attributes->get_length(&length));
    for (long i = 0; i < length; ++i) {
        CComPtr<IXMLDOMNode> attribute;
        BASE_THROW_IF_FAILED(attributes->get_item(i, &attribute));
        if (!attribute) continue;
        CComBSTR name, value;
        BASE_THROW_IF_FAILED(attribute->get_nodeName(&name));
        if (!name || std::wstring(name).compare(0, 6, L"xmlns:") != 0) continue;
        BASE_THROW_IF_FAILED(attribute->get_text(&value));
        (*pDeclarations)[std::wstring(name)] = value;
    }
}

void XmlMarger::MergeNamespaces(IXMLDOMNode* pReceiver, IXMLDOMNode* pSource)
{
    std::map<std::wstring, CComBSTR> declarations;
    CollectNamespaces(pReceiver, &declarations);
    CollectNamespaces(pSource, &declarations);
    for (const auto& declaration : declarations) SetAttribute(pReceiver, declaration.first, declaration.second);
}

void XmlMarger::SetAttribute(IXMLDOMNode* pElement, const std::wstring& name, BSTR value)
{
    CComPtr<IXMLDOMElement> element;
    BASE_THROW_IF_FAILED(pElement->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)));
    CComPtr<IXMLDOMAttribute> attribute;
    BASE_THROW_IF_FAILED(m_pDocument->createAttribute(CComBSTR(name.c_str()), &attribute));
    BASE_THROW_IF_FAILED(attribute->put_text(value));
    CComPtr<IXMLDOMAttribute> replaced;
    BASE_THROW_IF_FAILED(element->setAttributeNode(attribute, &replaced));
}

}  // namespace xml
}  // namespace base
