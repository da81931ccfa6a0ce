// Internals of the DOM stand-in: the libxml2 tree a set of COM wrappers share,
// text conversion and the wrapper factory.
#pragma once

#include <msxml6.h>

#include <libxml/tree.h>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace msxml {

std::string ToUtf8(const wchar_t* text, size_t length);
std::string ToUtf8(const wchar_t* text);
std::wstring FromUtf8(const xmlChar* text);
BSTR AllocBstr(const std::wstring& text);
// S_OK with a new BSTR, or S_FALSE with a null one for an empty text (the
// MSXML answer when there is no text).
HRESULT ReturnText(const std::wstring& text, BSTR* out);

// One libxml2 document and everything created on it. Detached subtrees and
// namespaces of unattached nodes live until the state goes.
class DocState {
public:
    explicit DocState(xmlDocPtr doc);
    ~DocState();
    DocState(const DocState&) = delete;
    DocState& operator=(const DocState&) = delete;

    xmlDocPtr Doc() const { return m_doc; }
    void Adopt(xmlNodePtr node);  // keeps a detached node until the end
    xmlNsPtr FloatingNs(const xmlChar* href, const xmlChar* prefix);

    bool IsFloating(xmlNsPtr ns) const;
    void Retire(xmlNsPtr ns) { m_floating.push_back(ns); }

    // Attribute and namespace-declaration names of an element in document order.
    std::vector<std::string>& AttributeOrder(xmlNodePtr element) { return m_order[element]; }
    void NoteAttribute(xmlNodePtr element, const std::string& name);
    void CopyOrder(xmlNodePtr from, xmlNodePtr to);
    void TakeOrder(std::map<xmlNodePtr, std::vector<std::string>>&& order) { m_order = std::move(order); }
    // The attribute orders of another state's subtree, for its copy here.
    void CopyOrderFrom(const DocState& other, xmlNodePtr from, xmlNodePtr to);

    // Counts changes to the tree's child lists: a child list made at one count
    // is still right while the count stays.
    unsigned long long Generation() const { return m_generation; }
    void NoteChildrenChanged() { ++m_generation; }

    bool preserveWhiteSpace = false;
    std::vector<std::pair<std::string, std::string>> selectionNamespaces;  // prefix, uri

private:
    xmlDocPtr m_doc;
    std::set<xmlNodePtr> m_detached;
    std::vector<xmlNsPtr> m_floating;
    std::map<xmlNodePtr, std::vector<std::string>> m_order;
    unsigned long long m_generation = 0;
};
typedef std::shared_ptr<DocState> StatePtr;

// What a wrapper stands for: a node of the tree, or a namespace declaration
// of an element (shown as an attribute "xmlns:p").
struct NodeRef {
    StatePtr state;
    xmlNodePtr node = nullptr;  // element, text, attribute... or the owner of ns
    xmlNsPtr ns = nullptr;      // set for a namespace declaration
};

// Creates the wrapper matching the node's type (one new reference).
IXMLDOMNode* Wrap(const NodeRef& ref);
HRESULT WrapOut(const NodeRef& ref, IXMLDOMNode** out);
// The node behind a wrapper of this library, or false.
bool Unwrap(IXMLDOMNode* node, NodeRef* ref);

// A node list over a snapshot of nodes.
IXMLDOMNodeList* NewNodeList(std::vector<NodeRef> nodes);

// Queries with XPath 1.0 under the document's selection namespaces.
HRESULT SelectNodes(const NodeRef& context, const std::wstring& query, std::vector<NodeRef>* result);

// Tree operations shared by nodes and documents.
HRESULT AppendChildNode(const NodeRef& parent, IXMLDOMNode* child, IXMLDOMNode** out);
HRESULT RemoveChildNode(const NodeRef& parent, IXMLDOMNode* child, IXMLDOMNode** out);
// Points the namespaces of a newly linked subtree at visible declarations
// (declaring what is missing) and drops declarations that repeat an ancestor's.
void FixNamespaces(DocState* state, xmlNodePtr top);
// Appends a detached attribute to an element as its last attribute.
xmlAttrPtr AttachAttribute(DocState* state, xmlNodePtr element, xmlAttrPtr attr);
xmlNsPtr FindInScopePrefix(xmlNodePtr node, const std::string& prefix);
std::wstring NodeText(xmlNodePtr node, bool preserve);
std::wstring NodeName(const NodeRef& ref);

}  // namespace msxml
}  // namespace platform
