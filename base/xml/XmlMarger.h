#pragma once

#include "base/xml/IXmlNodeComparator.h"

#include <atlbase.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace base {
namespace xml {

// Merges one DOM tree into another: every source child that matches receiver
// children (by the comparator) is merged into each of them, namespace
// declarations of the source winning; unmatched source children are appended
// to the receiver as deep clones, except where the receiver already holds the
// one child of that kind it may hold. Matched text keeps the receiver's value.
// Below the root element, a receiver element without children receives
// nothing.
class XmlMarger {
public:
    // A merge visits a few nodes and node pairs per node of the two trees;
    // one that needs many more (trees of countless twins) throws
    // std::runtime_error instead of running for minutes.
    static const unsigned long StepsPerNode = 8;
    static const unsigned long MinSteps = 10000;

    explicit XmlMarger(IXmlNodeComparator& comparator) : m_comparator(comparator), m_pDocument(nullptr) {}

    // Asked every few hundred steps; true ends the merge with
    // HresultError(HRESULT_FROM_WIN32(ERROR_CANCELLED)).
    void SetCancelCheck(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }

    // pTarget is the source, pBase the receiving document.
    void Merge(IXMLDOMNode* pTarget, IXMLDOMDocument* pBase);

private:
    typedef std::vector<CComPtr<IXMLDOMNode>> Nodes;

    void MergeChildren(IXMLDOMNode* pReceiver, IXMLDOMNode* pSource, int depth);
    bool MergeMatches(const Nodes& receivers, const std::vector<size_t>& candidates, IXMLDOMNode* pSource, int depth);
    void MergeNamespaces(IXMLDOMNode* pReceiver, IXMLDOMNode* pSource);
    static void CollectNamespaces(IXMLDOMNode* pNode, std::map<std::wstring, CComBSTR>* pDeclarations);
    void SetAttribute(IXMLDOMNode* pElement, const std::wstring& name, BSTR value);
    void Step();

    IXmlNodeComparator& m_comparator;
    IXMLDOMDocument* m_pDocument;
    std::function<bool()> m_cancelled;
    unsigned long m_steps = 0;
    unsigned long m_maxSteps = MinSteps;
};

}  // namespace xml
}  // namespace base
