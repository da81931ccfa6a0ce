#pragma once

#include "base/xml/IXmlNodeComparator.h"

#include <atlbase.h>

#include <map>
#include <string>

namespace base {
namespace xml {

// Merges one DOM tree into another: every source child that matches receiver
// children (by the comparator) is merged into each of them, namespace
// declarations of the source winning; unmatched source children are appended
// to the receiver as deep clones. Matched text keeps the receiver's value.
class XmlMarger {
public:
    explicit XmlMarger(IXmlNodeComparator& comparator) : m_comparator(comparator), m_pDocument(nullptr) {}

    // pTarget is the source, pBase the receiving document.
    void Merge(IXMLDOMNode* pTarget, IXMLDOMDocument* pBase);

private:
    void MergeChildren(IXMLDOMNode* pReceiver, IXMLDOMNode* pSource);
    void MergeNamespaces(IXMLDOMNode* pReceiver, IXMLDOMNode* pSource);
    static void CollectNamespaces(IXMLDOMNode* pNode, std::map<std::wstring, CComBSTR>* pDeclarations);
    void SetAttribute(IXMLDOMNode* pElement, const std::wstring& name, BSTR value);

    IXmlNodeComparator& m_comparator;
    IXMLDOMDocument* m_pDocument;
};

}  // namespace xml
}  // namespace base
