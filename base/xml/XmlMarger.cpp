/*
 * Merges the source tree into the receiving document in place, one level at a time. MergeChildren
 * indexes the receiver's children and hands each source child to MergeMatches, which copies
 * namespace declarations into the matching receivers and calls MergeChildren again one level
 * deeper. What finds no match is cloned and appended at the end of the level. Step is called from
 * the loops of both methods and holds the whole recursion to the budget that Merge sets. An
 * exception on the way leaves the receiver with the changes made so far.
 */
#include "base/xml/XmlMarger.h"

#include "base/exception/ErrorText.h"
#include "base/exception/HresultError.h"

#include <stdexcept>
#include <unordered_map>

namespace base {
namespace xml {

namespace {

// The receiver and source of a merge are documents (depth 0); their root
// elements are merged even when one of them is empty.
const int FirstDepthThatNeedsChildren = 2;
// The cancel callback is asked at steps 256, 512 and so on, so a merge of fewer than 256 steps
// never asks it.
const unsigned long CancelCheckInterval = 256;

// Copies the live child list into a vector that holds a reference to each node, so nodes appended
// to the parent later do not change what the caller iterates over.
std::vector<CComPtr<IXMLDOMNode>> ChildrenOf(IXMLDOMNode* pNode)
{
    CComPtr<IXMLDOMNodeList> children;
    BASE_THROW_IF_FAILED(pNode->get_childNodes(&children));
    long length = 0;
    if (children) BASE_THROW_IF_FAILED(children->get_length(&length));
    std::vector<CComPtr<IXMLDOMNode>> nodes;
    nodes.reserve(size_t(length));
    for (long i = 0; i < length; ++i) {
        CComPtr<IXMLDOMNode> item;
        BASE_THROW_IF_FAILED(children->get_item(i, &item));
        // An index past the end gives a success code and a null item, which the HRESULT check
        // alone would let through.
        if (!item) BASE_THROW(std::runtime_error, "Unexpected state.");
        nodes.push_back(item);
    }
    return nodes;
}

// The colon is part of the test: "xmlns:psf" is a declaration here, the default "xmlns" is not.
// The null check comes first because a std::wstring cannot be built from null.
bool IsDeclarationName(const CComBSTR& name)
{
    return name && std::wstring(name).compare(0, 6, L"xmlns:") == 0;
}

// A node with neither element children nor namespace declarations (a
// psf:Value, a text): merging it into a second counterpart changes nothing
// that merging it into the first did not.
bool IsLeaf(IXMLDOMNode* pNode)
{
    // Only element children count, so a value that holds just text is still a leaf. The walk goes
    // by sibling and stops at the first element, without building a list as ChildrenOf does.
    CComPtr<IXMLDOMNode> child;
    BASE_THROW_IF_FAILED(pNode->get_firstChild(&child));
    while (child) {
        DOMNodeType type = NODE_INVALID;
        BASE_THROW_IF_FAILED(child->get_nodeType(&type));
        if (type == NODE_ELEMENT) return false;
        CComPtr<IXMLDOMNode> next;
        BASE_THROW_IF_FAILED(child->get_nextSibling(&next));
        child = next;
    }
    CComPtr<IXMLDOMNamedNodeMap> attributes;
    BASE_THROW_IF_FAILED(pNode->get_attributes(&attributes));
    // Nodes that cannot carry attributes, such as text, give no map and are leaves.
    if (!attributes) return true;
    long length = 0;
    BASE_THROW_IF_FAILED(attributes->get_length(&length));
    for (long i = 0; i < length; ++i) {
        CComPtr<IXMLDOMNode> attribute;
        CComBSTR name;
        BASE_THROW_IF_FAILED(attributes->get_item(i, &attribute));
        if (attribute) BASE_THROW_IF_FAILED(attribute->get_nodeName(&name));
        if (IsDeclarationName(name)) return false;
    }
    return true;
}

// Counts the descendants of every kind, text and comments included, but neither the node itself
// nor attributes.
unsigned long NodeCount(IXMLDOMNode* pNode)
{
    CComPtr<IXMLDOMNodeList> nodes;
    BASE_THROW_IF_FAILED(pNode->selectNodes(CComBSTR(L".//node()"), &nodes));
    long length = 0;
    if (nodes) BASE_THROW_IF_FAILED(nodes->get_length(&length));
    return (unsigned long)(length);
}

}  // namespace

void XmlMarger::Merge(IXMLDOMNode* pTarget, IXMLDOMDocument* pBase)
{
    if (!pBase) BASE_THROW(std::invalid_argument, "pBase is null.");
    if (!pTarget) BASE_THROW(std::invalid_argument, "pTarget is null.");
    m_pDocument = pBase;
    m_steps = 0;
    // The budget is fixed before the merge starts, because appended clones make the receiver grow.
    // With 100 source and 400 receiver nodes it is 8 * 500 + 10000 = 14000 steps.
    m_maxSteps = StepsPerNode * (NodeCount(pTarget) + NodeCount(pBase)) + MinSteps;
    MergeChildren(pBase, pTarget, 0);
}

// The step that reaches m_maxSteps still passes; the next one throws. Calls come from every
// recursion level, so the count covers the whole merge and not one level.
void XmlMarger::Step()
{
    if (++m_steps > m_maxSteps) BASE_THROW(std::runtime_error, "The ticket is too large to merge.");
    if (m_cancelled && m_steps % CancelCheckInterval == 0 && m_cancelled())
        BASE_THROW_HR(HRESULT_FROM_WIN32(ERROR_CANCELLED));
}

// The receiver's children are indexed once by the comparator's key, so each
// source child meets only the receiver children it may match.
void XmlMarger::MergeChildren(IXMLDOMNode* pReceiver, IXMLDOMNode* pSource, int depth)
{
    Nodes sourceChildren = ChildrenOf(pSource);
    if (sourceChildren.empty()) return;
    Nodes receiverChildren = ChildrenOf(pReceiver);
    // Depth 0 is the document and 1 its root element, so both may start empty and still be filled.
    // From depth 2 on, an element without child nodes stays as it is, although its namespace
    // declarations have already been merged.
    if (receiverChildren.empty() && depth >= FirstDepthThatNeedsChildren) return;
    std::unordered_map<std::wstring, std::vector<size_t>> index;
    for (size_t r = 0; r < receiverChildren.size(); ++r) {
        Step();
        // Children with the same key keep their document order in the list, which matters where
        // MergeMatches stops at the first candidate.
        index[m_comparator.IndexKey(receiverChildren[r])].push_back(r);
    }
    // Clones wait here until every source child has been handled, so an exception in the loop
    // below appends none of them at this level. They are not added to the index either: two equal
    // source children without a counterpart are both appended.
    Nodes clones;
    for (const CComPtr<IXMLDOMNode>& sourceChild : sourceChildren) {
        Step();
        auto found = index.find(m_comparator.IndexKey(sourceChild));
        if (found != index.end()) {
            if (MergeMatches(receiverChildren, found->second, sourceChild, depth)) continue;
            // Reached only when the receiver has a child with this key. A single kind that the
            // receiver lacks altogether is therefore still cloned.
            if (m_comparator.IsSingle(sourceChild)) continue;
        }
        CComPtr<IXMLDOMNode> clone;
        BASE_THROW_IF_FAILED(sourceChild->cloneNode(VARIANT_TRUE, &clone));
        clones.push_back(clone);
    }
    for (const CComPtr<IXMLDOMNode>& clone : clones) {
        CComPtr<IXMLDOMNode> appended;
        BASE_THROW_IF_FAILED(pReceiver->appendChild(clone, &appended));
    }
}

// Merges the source child into every receiver child it matches; true when
// there was one.
bool XmlMarger::MergeMatches(const Nodes& receivers, const std::vector<size_t>& candidates, IXMLDOMNode* pSource,
                             int depth)
{
    bool matched = false;
    bool leaf = false;
    bool single = m_comparator.IsSingle(pSource);
    // A source child that is not a leaf goes on to the later candidates: with three equal
    // receivers its children are merged into all three. A leaf stops after the first match.
    for (size_t r : candidates) {
        Step();
        IXMLDOMNode* receiverChild = receivers[r];
        bool same = m_comparator.Compare(receiverChild, pSource);
        if (same) {
            // Worked out at the first match only, since the source child stays the same for all
            // candidates.
            if (!matched) leaf = IsLeaf(pSource);
            matched = true;
            MergeNamespaces(receiverChild, pSource);
            MergeChildren(receiverChild, pSource, depth + 1);
        }
        // Of a single kind, only the receiver's first child counts.
        if (single || (same && leaf)) break;
    }
    return matched;
}

// Adds to the map and overwrites entries of the same name, so the order of calls decides which
// node's value wins.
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
        if (!IsDeclarationName(name)) continue;
        BASE_THROW_IF_FAILED(attribute->get_text(&value));
        (*pDeclarations)[std::wstring(name)] = value;
    }
}

// The receiver is collected first and the source second, so a prefix declared by both ends up with
// the source's value. For nodes without declarations, such as text, the map stays empty and
// SetAttribute, which needs an element, is not called.
void XmlMarger::MergeNamespaces(IXMLDOMNode* pReceiver, IXMLDOMNode* pSource)
{
    std::map<std::wstring, CComBSTR> declarations;
    CollectNamespaces(pReceiver, &declarations);
    CollectNamespaces(pSource, &declarations);
    for (const auto& declaration : declarations) SetAttribute(pReceiver, declaration.first, declaration.second);
}

// Sets or replaces the attribute of that name. The new attribute is created by m_pDocument, so
// this works only after Merge has stored the receiving document.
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
