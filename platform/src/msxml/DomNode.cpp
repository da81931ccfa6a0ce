/*
 * Exposes a libxml2 tree through the IXMLDOMNode family of COM interfaces. A wrapper holds a
 * NodeRef and passes its calls to NodeOps, which works on the tree and hands related nodes back
 * through Wrap as new wrappers. libxml2 keeps namespace declarations apart from attributes while
 * the interfaces show both as attributes, so a NodeRef with ns set means a declaration on the
 * element in node, and operations test ns before they look at the node type. Nodes taken out of
 * the tree here go to the document state's Adopt instead of being freed, since other NodeRefs may
 * still point at them.
 */
#include "DomNode.h"

#include <platform/ComObject.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstring>

namespace platform {
namespace msxml {

namespace {

// A null libxml2 string reads as "", so the result can go straight into a std::string.
const char* Chars(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text ? text : BAD_CAST "");
}

// Prefix "p" and name "x" give "p:x". A default namespace has no prefix, so its nodes give just
// "x".
std::string QualifiedName(xmlNsPtr ns, const xmlChar* name)
{
    std::string text;
    if (ns && ns->prefix) text = std::string(Chars(ns->prefix)) + ":";
    return text + Chars(name);
}

// The name under which a declaration appears as an attribute: prefix "p" gives "xmlns:p", the
// default namespace gives "xmlns". ns must not be null.
std::string DeclarationName(xmlNsPtr ns)
{
    return ns->prefix ? std::string("xmlns:") + Chars(ns->prefix) : std::string("xmlns");
}

bool IsXmlSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// Strips the four XML white space characters from both ends and keeps inner ones: "  a b\n"
// becomes "a b". For all-blank text the first loop runs up to last, the second does not run, and
// the result is empty.
std::wstring Trim(const std::wstring& text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsXmlSpace(text[first])) ++first;
    while (last > first && IsXmlSpace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Walks from node up through its ancestors, and the nearest xml:space decides: "preserve" gives
// true, any other value stops the walk with false. A null node, or no such attribute before the
// document node, gives false.
bool PreservesSpace(xmlNodePtr node)
{
    for (; node && node->type == XML_ELEMENT_NODE; node = node->parent) {
        xmlChar* space = xmlGetNsProp(node, BAD_CAST "space", XML_XML_NAMESPACE);
        if (!space) continue;
        bool preserve = xmlStrEqual(space, BAD_CAST "preserve");
        // xmlGetNsProp returns a copy that the caller must free, so it is freed before either way
        // out.
        xmlFree(space);
        return preserve;
    }
    return false;
}

// Gathers descendant text in document order in two forms: raw takes each run unchanged, pieces
// takes runs that are trimmed unless kept, without the empty ones. For <a> x <b>y</b> </a> raw
// becomes " x y " and pieces becomes "x", "y". Comments and processing instructions add nothing.
void CollectText(xmlNodePtr node, bool preserve, std::vector<std::wstring>* pieces, std::wstring* raw)
{
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            CollectText(child, preserve, pieces, raw);
        } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            std::wstring text = FromUtf8(child->content);
            raw->append(text);
            // The cheap tests come first, so the walk up the ancestors happens only for plain text
            // when preserve is off. CDATA is never trimmed.
            bool keep = preserve || child->type == XML_CDATA_SECTION_NODE || PreservesSpace(child->parent);
            text = keep ? text : Trim(text);
            if (!text.empty()) pieces->push_back(text);
        }
    }
}

// --- wrappers -------------------------------------------------------------------

class PlainNode : public NodeImpl<IXMLDOMNode> {
public:
    using NodeImpl::NodeImpl;
};

// Adds the attribute calls of an element. They take qualified names such as "p:x" and treat
// "xmlns" and "xmlns:p" as attributes too.
class ElementNode : public NodeImpl<IXMLDOMElement> {
public:
    using NodeImpl::NodeImpl;
    HRESULT STDMETHODCALLTYPE get_tagName(BSTR* name) override { return NodeOps::Name(m_ref, name); }
    HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE setAttribute(BSTR name, VARIANT value) override;
    HRESULT STDMETHODCALLTYPE removeAttribute(BSTR name) override;
    HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) override;
    HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced) override;
};

// Stands for a real attribute or for a namespace declaration; which one depends on m_ref.ns, and
// the NodeOps calls tell them apart.
class AttributeNode : public NodeImpl<IXMLDOMAttribute> {
public:
    using NodeImpl::NodeImpl;
    HRESULT STDMETHODCALLTYPE get_name(BSTR* name) override { return NodeOps::Name(m_ref, name); }
    HRESULT STDMETHODCALLTYPE get_value(VARIANT* value) override { return NodeOps::Value(m_ref, value); }
    HRESULT STDMETHODCALLTYPE put_value(VARIANT value) override { return NodeOps::PutValue(m_ref, value); }
};

// --- lists ----------------------------------------------------------------------

class NodeList : public ComObject<IXMLDOMNodeList> {
public:
    // Pass fixed nodes with an empty liveParent for a snapshot, or a parent for a list that
    // follows its children. With a parent, the first read replaces whatever nodes held.
    NodeList(std::vector<NodeRef> nodes, NodeRef liveParent)
        : m_nodes(std::move(nodes)), m_liveParent(std::move(liveParent))
    {
    }
    HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** item) override
    {
        if (!item) return E_INVALIDARG;
        *item = nullptr;
        // The refresh must come before the range check, because the tree may have grown or shrunk
        // since the last call.
        Refresh();
        // The sign is tested before the cast, since a negative index would turn into a huge
        // size_t.
        if (index < 0 || size_t(index) >= m_nodes.size()) return S_FALSE;
        return WrapOut(m_nodes[size_t(index)], item);
    }
    HRESULT STDMETHODCALLTYPE get_length(long* length) override
    {
        if (!length) return E_INVALIDARG;
        Refresh();
        *length = long(m_nodes.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** next) override
    {
        // The position moves only on success, so calls at the end keep returning S_FALSE with a
        // null item. It is a plain index: in a live list a, b, c, if a is removed after it was
        // returned, position 1 then names c.
        HRESULT hr = get_item(m_position, next);
        if (hr == S_OK) ++m_position;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE reset() override
    {
        m_position = 0;
        return S_OK;
    }

private:
    // A child list follows the tree: it is read again only after the tree's
    // child lists changed.
    void Refresh()
    {
        // A snapshot has no live parent state and keeps its nodes as they were given.
        if (!m_liveParent.state) return;
        unsigned long long generation = m_liveParent.state->Generation();
        // The generation number stands in for comparing the children; code that changes a child
        // list must announce it to the state, or this list goes on serving old nodes.
        if (m_read && generation == m_generation) return;
        m_nodes.clear();
        for (xmlNodePtr child = m_liveParent.node->children; child; child = child->next)
            m_nodes.push_back(NodeRef{m_liveParent.state, child, nullptr});
        m_generation = generation;
        m_read = true;
    }

    std::vector<NodeRef> m_nodes;
    NodeRef m_liveParent;  // set for a child list, which follows the tree
    long m_position = 0;
    // Tells a list that was never read from one read at generation 0, which is also the starting
    // value of m_generation.
    bool m_read = false;
    unsigned long long m_generation = 0;
};

// The name of an attribute or namespace declaration in UTF-8.
std::string AttributeName(const NodeRef& ref)
{
    if (ref.ns) return DeclarationName(ref.ns);
    return QualifiedName(ref.node->ns, ref.node->name);
}

// The attributes of an element, namespace declarations included, in document
// order (then attributes added later, in the order they were added).
std::vector<NodeRef> AttributesOf(const NodeRef& element)
{
    // Both kinds are collected with their names first, then moved into ordered as the recorded
    // order calls for them.
    std::vector<std::pair<std::string, NodeRef>> declarations, attributes;
    std::vector<NodeRef> ordered;
    for (xmlNsPtr ns = element.node->nsDef; ns; ns = ns->next) {
        NodeRef ref{element.state, element.node, ns};
        declarations.emplace_back(AttributeName(ref), ref);
    }
    for (xmlAttrPtr attr = element.node->properties; attr; attr = attr->next) {
        NodeRef ref{element.state, reinterpret_cast<xmlNodePtr>(attr), nullptr};
        attributes.emplace_back(AttributeName(ref), ref);
    }
    // Moves the first entry with this name to ordered. Erasing it keeps it from being listed
    // twice, and a recorded name whose attribute is gone simply finds nothing.
    auto take = [&](std::vector<std::pair<std::string, NodeRef>>& from, const std::string& name) {
        for (auto it = from.begin(); it != from.end(); ++it) {
            if (it->first != name) continue;
            ordered.push_back(it->second);
            from.erase(it);
            return;
        }
    };
    // The element's two libxml2 lists cannot say how declarations and attributes were interleaved,
    // so the order comes from names recorded in the state. A record of b, xmlns, a yields exactly
    // that sequence although xmlns sits in the other list.
    for (const std::string& name : element.state->AttributeOrder(element.node)) {
        // Only "xmlns" itself or "xmlns:" with a prefix is a declaration; a name like "xmlnsfoo"
        // has neither form and is looked up among the attributes.
        if (name.compare(0, 5, "xmlns") == 0 && (name.size() == 5 || name[5] == ':'))
            take(declarations, name);
        else
            take(attributes, name);
    }
    // Whatever the record did not mention still has to appear, declarations first.
    for (auto& rest : declarations) ordered.push_back(rest.second);
    for (auto& rest : attributes) ordered.push_back(rest.second);
    return ordered;
}

// Compares whole qualified names as text, so "p:x" matches by its prefix and not by its namespace
// URI. Declarations are searched first. When nothing matches, found is left untouched.
bool FindAttribute(const NodeRef& element, const std::wstring& name, NodeRef* found)
{
    std::string wanted = ToUtf8(name.c_str(), name.size());
    for (xmlNsPtr ns = element.node->nsDef; ns; ns = ns->next) {
        if (DeclarationName(ns) != wanted) continue;
        *found = NodeRef{element.state, element.node, ns};
        return true;
    }
    for (xmlAttrPtr attr = element.node->properties; attr; attr = attr->next) {
        if (QualifiedName(attr->ns, attr->name) != wanted) continue;
        *found = NodeRef{element.state, reinterpret_cast<xmlNodePtr>(attr), nullptr};
        return true;
    }
    return false;
}

// Accepts strings and the 16-bit and 32-bit signed integers listed here; any other type, VT_EMPTY
// and VT_NULL included, is refused with E_INVALIDARG. A null BSTR counts as empty text, and
// SysStringLen keeps characters after an embedded null.
HRESULT VariantText(const VARIANT& value, std::wstring* text)
{
    switch (value.vt) {
    case VT_BSTR:
        *text = value.bstrVal ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal)) : std::wstring();
        return S_OK;
    case VT_I4:
    case VT_INT:
        *text = std::to_wstring(value.lVal);
        return S_OK;
    case VT_I2:
        *text = std::to_wstring(value.iVal);
        return S_OK;
    default:
        return E_INVALIDARG;
    }
}

// Declares or re-declares a namespace on an element ("xmlns" or "xmlns:p").
HRESULT SetDeclaration(const NodeRef& element, const std::wstring& name, const std::wstring& uri)
{
    // "xmlns:" is six characters long, so "xmlns:p" leaves "p", while "xmlns" leaves no prefix and
    // means the default namespace.
    std::string prefix = name.size() > 6 ? ToUtf8(name.c_str() + 6) : std::string();
    // libxml2 marks the default namespace with a null prefix, not an empty one, both when
    // comparing and when creating.
    const xmlChar* prefixText = prefix.empty() ? nullptr : BAD_CAST prefix.c_str();
    std::string href = ToUtf8(uri.c_str());
    for (xmlNsPtr ns = element.node->nsDef; ns; ns = ns->next) {
        if (!xmlStrEqual(ns->prefix, prefixText)) continue;
        // The xmlNs is changed in place because nodes point to it: each node that uses this
        // declaration moves to the new URI along with it. The prefix and the recorded position
        // stay the same.
        xmlFree(const_cast<xmlChar*>(ns->href));
        ns->href = xmlStrdup(BAD_CAST href.c_str());
        return S_OK;
    }
    if (!xmlNewNs(element.node, BAD_CAST href.c_str(), prefixText)) return E_FAIL;
    // Only a new declaration is recorded; a changed one already has its place in the attribute
    // order.
    element.state->NoteAttribute(element.node, ToUtf8(name.c_str()));
    return S_OK;
}

// Decides whether a name belongs in nsDef or in the attribute list. The colon is part of the test,
// so "xmlnsfoo" is an ordinary attribute.
bool IsDeclarationName(const std::wstring& name)
{
    return name == L"xmlns" || name.compare(0, 6, L"xmlns:") == 0;
}

// A missing attribute gives S_FALSE and VT_NULL, while an attribute with no text gives S_OK and an
// empty string, so callers can tell the two apart.
HRESULT ElementNode::getAttribute(BSTR name, VARIANT* value)
{
    if (!value) return E_INVALIDARG;
    VariantInit(value);
    value->vt = VT_NULL;
    NodeRef attr;
    if (!name || !FindAttribute(m_ref, name, &attr)) return S_FALSE;
    BSTR text = nullptr;
    NodeOps::Text(attr, &text);
    value->vt = VT_BSTR;
    // The variant takes over the BSTR from Text, and the caller frees it with the variant.
    value->bstrVal = text ? text : SysAllocString(L"");
    return S_OK;
}

// Creates the attribute or replaces its value. A declaration name takes a separate path, since
// libxml2 has to store it as an xmlNs for nodes to refer to it.
HRESULT ElementNode::setAttribute(BSTR name, VARIANT value)
{
    std::wstring text;
    if (!name || !*name || FAILED(VariantText(value, &text))) return E_INVALIDARG;
    std::wstring qualified(name);
    if (IsDeclarationName(qualified)) return SetDeclaration(m_ref, qualified, text);
    std::string utf8Name = ToUtf8(name), utf8Value = ToUtf8(text.c_str());
    size_t colon = utf8Name.find(':');
    xmlNsPtr ns = nullptr;
    if (colon != std::string::npos) {
        // With a declared prefix "p", "p:x" is stored as local name "x" in that namespace. If the
        // prefix is not found, ns stays null and the whole "p:x" becomes the local name;
        // QualifiedName gives "p:x" in both cases.
        ns = FindInScopePrefix(m_ref.node, utf8Name.substr(0, colon));
        if (ns) utf8Name = utf8Name.substr(colon + 1);
    }
    if (!xmlSetNsProp(m_ref.node, ns, BAD_CAST utf8Name.c_str(), BAD_CAST utf8Value.c_str())) return E_FAIL;
    // The full name is recorded, not utf8Name, which may have lost its prefix: AttributesOf
    // matches the record against qualified names.
    m_ref.state->NoteAttribute(m_ref.node, ToUtf8(name));
    return S_OK;
}

HRESULT ElementNode::removeAttribute(BSTR name)
{
    NodeRef attr;
    if (!name || !FindAttribute(m_ref, name, &attr)) return S_FALSE;
    if (attr.ns) return E_FAIL;  // declarations stay while nodes use them
    // Unlinking frees nothing. The node goes to the state because wrappers obtained earlier may
    // still refer to it.
    xmlUnlinkNode(attr.node);
    m_ref.state->Adopt(attr.node);
    return S_OK;
}

// FindAttribute yields only attributes and declarations, and Wrap makes an AttributeNode for both,
// which is what allows the downcast of its result.
HRESULT ElementNode::getAttributeNode(BSTR name, IXMLDOMAttribute** attribute)
{
    if (!attribute) return E_INVALIDARG;
    *attribute = nullptr;
    NodeRef attr;
    if (!name || !FindAttribute(m_ref, name, &attr)) return S_FALSE;
    *attribute = static_cast<IXMLDOMAttribute*>(Wrap(attr));
    return S_OK;
}

// Attaches a detached attribute, taking the place of one with the same name. The replaced
// attribute is returned if the caller asks for it; in the other successful cases replaced is null.
HRESULT ElementNode::setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced)
{
    if (replaced) *replaced = nullptr;
    NodeRef ref;
    // Only wrappers made by this library can be unwrapped to a libxml2 node; a foreign
    // implementation of the interface is refused.
    if (!attribute || !Unwrap(attribute, &ref)) return E_INVALIDARG;
    if (ref.ns || ref.node->type != XML_ATTRIBUTE_NODE) return E_INVALIDARG;
    if (ref.node->parent && ref.node->parent != m_ref.node) return E_FAIL;  // owned by another element
    // Already on this element, so there is nothing to do. Going on would find the attribute itself
    // as the old one and unlink it.
    if (ref.node->parent == m_ref.node) return S_OK;
    std::wstring name = NodeName(ref);
    // A cloned declaration is a plain attribute node named "xmlns" or "xmlns:p". Here it becomes a
    // real declaration again, and the detached node itself is not attached.
    if (IsDeclarationName(name)) {
        BSTR text = nullptr;
        NodeOps::Text(ref, &text);
        HRESULT hr = SetDeclaration(m_ref, name, text ? text : L"");
        SysFreeString(text);
        return hr;
    }
    xmlAttrPtr attr = reinterpret_cast<xmlAttrPtr>(ref.node);
    if (ref.state != m_ref.state) {
        // A node belongs to one document, so an attribute from another state is copied. The
        // caller's wrapper goes on referring to the original, not to the attached copy.
        attr = xmlCopyProp(nullptr, attr);
        if (!attr) return E_OUTOFMEMORY;
        xmlSetTreeDoc(reinterpret_cast<xmlNodePtr>(attr), m_ref.state->Doc());
        // xmlCopyProp without a target element does not carry the namespace over, so an equal one
        // is taken from the receiving state.
        if (ref.node->ns) attr->ns = m_ref.state->FloatingNs(ref.node->ns->href, ref.node->ns->prefix);
        m_ref.state->Adopt(reinterpret_cast<xmlNodePtr>(attr));
    }
    NodeRef old;
    // The old attribute has to leave first so that the element never holds two with one name.
    if (FindAttribute(m_ref, name, &old) && !old.ns) {
        xmlUnlinkNode(old.node);
        m_ref.state->Adopt(old.node);
        if (replaced) *replaced = static_cast<IXMLDOMAttribute*>(Wrap(old));
    }
    AttachAttribute(m_ref.state.get(), m_ref.node, attr);
    return S_OK;
}

// A view of an element's attributes that keeps no copy: each call reads the element again, so
// changes made elsewhere show up at once. It must be built on an element, as NodeOps::Attributes
// ensures.
class AttributeMap : public ComObject<IXMLDOMNamedNodeMap> {
public:
    explicit AttributeMap(NodeRef element) : m_element(std::move(element)) {}
    HRESULT STDMETHODCALLTYPE getNamedItem(BSTR name, IXMLDOMNode** item) override
    {
        if (!item) return E_INVALIDARG;
        *item = nullptr;
        NodeRef attr;
        if (!name || !FindAttribute(m_element, name, &attr)) return S_FALSE;
        return WrapOut(attr, item);
    }
    HRESULT STDMETHODCALLTYPE setNamedItem(IXMLDOMNode* item, IXMLDOMNode** replaced) override
    {
        if (replaced) *replaced = nullptr;
        CComPtrLite<IXMLDOMAttribute> attribute;
        if (!item || FAILED(item->QueryInterface(__uuidof(IXMLDOMAttribute), attribute.Out()))) return E_INVALIDARG;
        // Goes through a temporary element wrapper so that setAttributeNode's rules for copying,
        // replacing and declarations apply here too. Wrap returns one reference, which this holder
        // releases.
        CComPtrLite<IXMLDOMElement> element(static_cast<IXMLDOMElement*>(Wrap(m_element)));
        IXMLDOMAttribute* old = nullptr;
        HRESULT hr = element.p->setAttributeNode(attribute.p, &old);
        // old carries a reference that either passes to the caller or must be released here.
        if (replaced)
            *replaced = old;
        else if (old)
            old->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE removeNamedItem(BSTR name, IXMLDOMNode** removed) override
    {
        if (removed) *removed = nullptr;
        NodeRef attr;
        if (!name || !FindAttribute(m_element, name, &attr)) return S_FALSE;
        if (attr.ns) return E_FAIL;
        xmlUnlinkNode(attr.node);
        m_element.state->Adopt(attr.node);
        // The unlinked node can still be wrapped, since it was adopted and not freed.
        return removed ? WrapOut(attr, removed) : S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** item) override
    {
        if (!item) return E_INVALIDARG;
        *item = nullptr;
        // Index positions follow the recorded order with declarations included, as get_length
        // counts them. The list is built anew for each call.
        std::vector<NodeRef> all = AttributesOf(m_element);
        if (index < 0 || size_t(index) >= all.size()) return S_FALSE;
        return WrapOut(all[size_t(index)], item);
    }
    HRESULT STDMETHODCALLTYPE get_length(long* length) override
    {
        if (!length) return E_INVALIDARG;
        *length = long(AttributesOf(m_element).size());
        return S_OK;
    }
    // Looks up by local name and namespace URI, so the prefix does not matter. Declarations are
    // not searched, and an attribute without a namespace matches only an empty URI.
    HRESULT STDMETHODCALLTYPE getQualifiedItem(BSTR baseName, BSTR uri, IXMLDOMNode** item) override
    {
        if (!item || !baseName) return E_INVALIDARG;
        *item = nullptr;
        std::string name = ToUtf8(baseName), href = ToUtf8(uri);
        for (xmlAttrPtr attr = m_element.node->properties; attr; attr = attr->next) {
            const char* attrHref = attr->ns ? Chars(attr->ns->href) : "";
            if (name == Chars(attr->name) && href == attrHref)
                return WrapOut(NodeRef{m_element.state, reinterpret_cast<xmlNodePtr>(attr), nullptr}, item);
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** next) override
    {
        // The position is an index into the current attributes, so adding or removing one between
        // calls shifts what comes next.
        HRESULT hr = get_item(m_position, next);
        if (hr == S_OK) ++m_position;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE reset() override
    {
        m_position = 0;
        return S_OK;
    }

private:
    // A minimal owner of one reference (atlbase.h is not a platform dependency here).
    template <class T>
    struct CComPtrLite {
        CComPtrLite() = default;
        explicit CComPtrLite(T* q) : p(q) {}
        ~CComPtrLite()
        {
            if (p) p->Release();
        }
        // For an empty holder only: a pointer already held would be overwritten without being
        // released.
        void** Out() { return reinterpret_cast<void**>(&p); }
        T* p = nullptr;
    };

    NodeRef m_element;
    long m_position = 0;
};

}  // namespace

// Finds the nearest declaration of a prefix, from node outwards, so an inner one hides an outer
// one. Default declarations have no prefix and are passed over. Returns null when the prefix is
// not declared on the way up.
xmlNsPtr FindInScopePrefix(xmlNodePtr node, const std::string& prefix)
{
    for (; node && node->type == XML_ELEMENT_NODE; node = node->parent)
        for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next)
            if (ns->prefix && prefix == Chars(ns->prefix)) return ns;
    return nullptr;
}

// Makes a new wrapper on each call, holding one reference that the caller owns. Two wrappers of
// one node are therefore different objects, and comparing pointers does not show whether they mean
// the same node. ns is tested first because node is then the owning element, which would otherwise
// get an ElementNode.
IXMLDOMNode* Wrap(const NodeRef& ref)
{
    if (ref.ns || ref.node->type == XML_ATTRIBUTE_NODE) return new AttributeNode(ref);
    if (ref.node->type == XML_ELEMENT_NODE) return new ElementNode(ref);
    return new PlainNode(ref);
}

HRESULT WrapOut(const NodeRef& ref, IXMLDOMNode** out)
{
    *out = Wrap(ref);
    return S_OK;
}

// Gets the NodeRef back from an interface pointer by asking for the private INodeAccess. Returns
// false for objects of other libraries and for an empty reference. node must not be null.
bool Unwrap(IXMLDOMNode* node, NodeRef* ref)
{
    INodeAccess* access = nullptr;
    if (FAILED(node->QueryInterface(NodeImpl<IXMLDOMNode>::NodeAccessId(), reinterpret_cast<void**>(&access))))
        return false;
    *ref = access->Ref();
    // The reference was copied just above, so the wrapper may go away from here on.
    access->Release();
    return ref->state && ref->node;
}

// Makes a fixed list: with an empty live parent it never refreshes, whatever happens to the tree.
IXMLDOMNodeList* NewNodeList(std::vector<NodeRef> nodes)
{
    return new NodeList(std::move(nodes), NodeRef());
}

// The switch gives the fixed DOM names for text, CDATA, comment and document. Other kinds, such as
// processing instructions, use the libxml2 name, which is the target.
std::wstring NodeName(const NodeRef& ref)
{
    if (ref.ns) return FromUtf8(BAD_CAST DeclarationName(ref.ns).c_str());
    xmlNodePtr node = ref.node;
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        return FromUtf8(BAD_CAST QualifiedName(node->ns, node->name).c_str());
    case XML_TEXT_NODE:
        return L"#text";
    case XML_CDATA_SECTION_NODE:
        return L"#cdata-section";
    case XML_COMMENT_NODE:
        return L"#comment";
    case XML_DOCUMENT_NODE:
        return L"#document";
    default:
        return FromUtf8(node->name);
    }
}

// With preserve the text comes back exactly as stored; without it, text is trimmed except under
// xml:space="preserve". Attribute values, comments, CDATA and processing instructions are never
// trimmed.
std::wstring NodeText(xmlNodePtr node, bool preserve)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_NODE: {
        std::vector<std::wstring> pieces;
        std::wstring raw;
        CollectText(node, preserve, &pieces, &raw);
        if (preserve) return raw;
        std::wstring text;
        // Pieces are joined with one space, so "x" and "y" from separate text nodes give "x y"
        // even if nothing stood between them.
        for (const std::wstring& piece : pieces) text += (text.empty() ? L"" : L" ") + piece;
        return text;
    }
    case XML_ATTRIBUTE_NODE: {
        // An attribute keeps its value in child nodes, so the content is assembled into a new
        // string, which must be freed.
        xmlChar* value = xmlNodeGetContent(node);
        std::wstring text = FromUtf8(value);
        xmlFree(value);
        return text;
    }
    case XML_TEXT_NODE:
        // A detached text node has a null parent, which PreservesSpace answers with false, so it
        // is trimmed.
        return preserve || PreservesSpace(node->parent) ? FromUtf8(node->content) : Trim(FromUtf8(node->content));
    default:
        return FromUtf8(node->content);
    }
}

// --- NodeOps --------------------------------------------------------------------------

HRESULT NodeOps::Name(const NodeRef& ref, BSTR* name)
{
    if (!name) return E_INVALIDARG;
    *name = AllocBstr(NodeName(ref));
    return *name ? S_OK : E_OUTOFMEMORY;
}

// Elements and documents have no value: VT_NULL with S_FALSE. Other nodes give their text
// untrimmed whatever the document's white space setting, unlike Text.
HRESULT NodeOps::Value(const NodeRef& ref, VARIANT* value)
{
    if (!value) return E_INVALIDARG;
    VariantInit(value);
    xmlElementType type = ref.node->type;
    // For a declaration node is its element, so without the ns test it would be reported as having
    // no value.
    if (!ref.ns && (type == XML_ELEMENT_NODE || type == XML_DOCUMENT_NODE)) {
        value->vt = VT_NULL;
        return S_FALSE;
    }
    value->vt = VT_BSTR;
    value->bstrVal = AllocBstr(ref.ns ? FromUtf8(ref.ns->href) : NodeText(ref.node, true));
    return S_OK;
}

// Refuses elements and documents, which PutText alone would not do for elements: there it would
// replace all children.
HRESULT NodeOps::PutValue(const NodeRef& ref, VARIANT value)
{
    std::wstring text;
    if (FAILED(VariantText(value, &text))) return E_INVALIDARG;
    xmlElementType type = ref.node->type;
    if (!ref.ns && (type == XML_ELEMENT_NODE || type == XML_DOCUMENT_NODE)) return E_FAIL;
    BSTR bstr = AllocBstr(text);
    HRESULT hr = PutText(ref, bstr);
    SysFreeString(bstr);
    return hr;
}

HRESULT NodeOps::Type(const NodeRef& ref, DOMNodeType* type)
{
    if (!type) return E_INVALIDARG;
    if (ref.ns) {
        *type = NODE_ATTRIBUTE;
        return S_OK;
    }
    switch (ref.node->type) {
    case XML_ELEMENT_NODE: *type = NODE_ELEMENT; break;
    case XML_ATTRIBUTE_NODE: *type = NODE_ATTRIBUTE; break;
    case XML_TEXT_NODE: *type = NODE_TEXT; break;
    case XML_CDATA_SECTION_NODE: *type = NODE_CDATA_SECTION; break;
    case XML_PI_NODE: *type = NODE_PROCESSING_INSTRUCTION; break;
    case XML_COMMENT_NODE: *type = NODE_COMMENT; break;
    case XML_DOCUMENT_NODE: *type = NODE_DOCUMENT; break;
    default: *type = NODE_INVALID; break;
    }
    return S_OK;
}

// Attributes do have a parent pointer in libxml2, but the DOM gives them no parent node, so they
// return S_FALSE just like a detached node or the document.
HRESULT NodeOps::Parent(const NodeRef& ref, IXMLDOMNode** parent)
{
    if (!parent) return E_INVALIDARG;
    *parent = nullptr;
    if (ref.ns || ref.node->type == XML_ATTRIBUTE_NODE || !ref.node->parent) return S_FALSE;
    return WrapOut(NodeRef{ref.state, ref.node->parent, nullptr}, parent);
}

HRESULT NodeOps::Children(const NodeRef& ref, IXMLDOMNodeList** children)
{
    if (!children) return E_INVALIDARG;
    // libxml2 stores an attribute's value as child nodes. They are hidden here and in Relative and
    // HasChildren; the empty NodeRef makes a list that stays empty.
    bool hasChildren = !ref.ns && ref.node->type != XML_ATTRIBUTE_NODE;
    *children = new NodeList({}, hasChildren ? ref : NodeRef());
    return S_OK;
}

// which selects the neighbour: 0 first child, 1 last child, 2 previous sibling; any other value
// means next sibling. S_FALSE with a null result means there is none.
HRESULT NodeOps::Relative(const NodeRef& ref, int which, IXMLDOMNode** out)
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (ref.ns || ref.node->type == XML_ATTRIBUTE_NODE) return S_FALSE;
    xmlNodePtr node = which == 0 ? ref.node->children
                      : which == 1 ? ref.node->last
                      : which == 2 ? ref.node->prev
                                   : ref.node->next;
    if (!node) return S_FALSE;
    return WrapOut(NodeRef{ref.state, node, nullptr}, out);
}

HRESULT NodeOps::Attributes(const NodeRef& ref, IXMLDOMNamedNodeMap** attributes)
{
    if (!attributes) return E_INVALIDARG;
    *attributes = nullptr;
    if (ref.ns || ref.node->type != XML_ELEMENT_NODE) return S_FALSE;
    *attributes = new AttributeMap(ref);
    return S_OK;
}

// The answer is given twice, in has and as S_OK or S_FALSE, so a caller may test either one.
HRESULT NodeOps::HasChildren(const NodeRef& ref, VARIANT_BOOL* has)
{
    if (!has) return E_INVALIDARG;
    bool any = !ref.ns && ref.node->type != XML_ATTRIBUTE_NODE && ref.node->children;
    *has = any ? VARIANT_TRUE : VARIANT_FALSE;
    return any ? S_OK : S_FALSE;
}

// The clone belongs to the same document state and has no parent until it is attached. Documents
// are not cloned.
HRESULT NodeOps::Clone(const NodeRef& ref, VARIANT_BOOL deep, IXMLDOMNode** clone)
{
    if (!clone) return E_INVALIDARG;
    *clone = nullptr;
    DocState* state = ref.state.get();
    xmlNodePtr copy = nullptr;
    if (ref.ns) {
        std::string name = DeclarationName(ref.ns);
        // An xmlNs cannot stand alone as a node, so a cloned declaration becomes a detached
        // attribute named "xmlns" or "xmlns:p"; setAttributeNode turns it back into a declaration.
        copy = reinterpret_cast<xmlNodePtr>(xmlNewDocProp(state->Doc(), BAD_CAST name.c_str(), ref.ns->href));
    } else if (ref.node->type == XML_ATTRIBUTE_NODE) {
        xmlAttrPtr attr = xmlCopyProp(nullptr, reinterpret_cast<xmlAttrPtr>(ref.node));
        // The copy has no element to find its namespace on, so it gets one from the state with the
        // same URI and prefix.
        if (attr && ref.node->ns) attr->ns = state->FloatingNs(ref.node->ns->href, ref.node->ns->prefix);
        copy = reinterpret_cast<xmlNodePtr>(attr);
    } else if (ref.node->type == XML_DOCUMENT_NODE) {
        return E_NOTIMPL;
    } else {
        // For libxml2, 1 copies the whole subtree and 2 copies the node with its attributes and
        // declarations but no children. A shallow clone therefore still has its attributes; 0
        // would drop them.
        copy = xmlDocCopyNode(ref.node, state->Doc(), deep ? 1 : 2);
        // Attribute order is recorded per node, so the copy needs records of its own for
        // AttributesOf.
        if (copy) state->CopyOrder(ref.node, copy);
    }
    if (!copy) return E_OUTOFMEMORY;
    if (copy->type == XML_ATTRIBUTE_NODE) copy->doc = state->Doc();
    state->Adopt(copy);
    return WrapOut(NodeRef{ref.state, copy, nullptr}, clone);
}

HRESULT NodeOps::Text(const NodeRef& ref, BSTR* text)
{
    if (!text) return E_INVALIDARG;
    std::wstring value = ref.ns ? FromUtf8(ref.ns->href) : NodeText(ref.node, ref.state->preserveWhiteSpace);
    return ReturnText(value, text);
}

// Replaces the content with literal text. On an element all children go and at most one text node
// comes in; on a declaration the URI changes for all nodes that use it; a document refuses.
HRESULT NodeOps::PutText(const NodeRef& ref, BSTR text)
{
    std::wstring value = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    if (ref.ns) return SetDeclaration(NodeRef{ref.state, ref.node, nullptr}, NodeName(ref), value);
    xmlNodePtr node = ref.node;
    std::string utf8 = ToUtf8(value.c_str(), value.size());
    if (node->type == XML_ELEMENT_NODE) {
        // Live child lists compare generations, so the change has to be announced even when the
        // new text is empty and the function returns early.
        ref.state->NoteChildrenChanged();
        while (node->children) {
            xmlNodePtr child = node->children;
            xmlUnlinkNode(child);
            // Children are adopted and not freed, as wrappers may still refer to them or to nodes
            // below them.
            ref.state->Adopt(child);
        }
        if (utf8.empty()) return S_OK;
        xmlNodePtr textNode = xmlNewDocTextLen(ref.state->Doc(), BAD_CAST utf8.data(), int(utf8.size()));
        if (!textNode) return E_OUTOFMEMORY;
        // The text node is the only child, so setting its parent and both ends of the child list
        // links it completely.
        textNode->parent = node;
        node->children = node->last = textNode;
        return S_OK;
    }
    if (node->type == XML_DOCUMENT_NODE) return E_FAIL;
    if (node->type == XML_ATTRIBUTE_NODE) {
        // xmlNodeSetContent parses entity references in an attribute's content, so the text is
        // escaped first: "a&b" goes in as "a&amp;b" and is stored as "a&b".
        xmlChar* escaped = xmlEncodeSpecialChars(ref.state->Doc(), BAD_CAST utf8.c_str());
        xmlNodeSetContent(node, escaped);
        xmlFree(escaped);
        return S_OK;
    }
    // For the remaining kinds, such as text and comments, libxml2 takes the content literally, so
    // escaping here would show up in the text.
    xmlNodeSetContentLen(node, BAD_CAST utf8.data(), int(utf8.size()));
    return S_OK;
}

HRESULT NodeOps::Xml(const NodeRef& ref, BSTR* xml)
{
    if (!xml) return E_INVALIDARG;
    if (ref.ns) {
        std::string text = DeclarationName(ref.ns) + "=\"" + Chars(ref.ns->href) + "\"";
        return ReturnText(FromUtf8(BAD_CAST text.c_str()), xml);
    }
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer) return E_OUTOFMEMORY;
    if (ref.node->type == XML_DOCUMENT_NODE) {
        // A document is written child by child, with a line break after each one. The zeros passed
        // to xmlNodeDump mean no indentation, so no white space is added inside the nodes.
        for (xmlNodePtr child = ref.node->children; child; child = child->next) {
            xmlNodeDump(buffer, ref.state->Doc(), child, 0, 0);
            xmlBufferCCat(buffer, "\r\n");
        }
    } else {
        xmlNodeDump(buffer, ref.state->Doc(), ref.node, 0, 0);
    }
    std::wstring text = FromUtf8(xmlBufferContent(buffer));
    xmlBufferFree(buffer);
    return ReturnText(text, xml);
}

// The result is a snapshot: unlike the list from Children, it does not follow later changes to the
// tree.
HRESULT NodeOps::Select(const NodeRef& ref, BSTR query, IXMLDOMNodeList** result)
{
    if (!result) return E_INVALIDARG;
    *result = nullptr;
    if (!query) return E_INVALIDARG;
    std::vector<NodeRef> nodes;
    HRESULT hr = SelectNodes(ref, std::wstring(query, SysStringLen(query)), &nodes);
    if (FAILED(hr)) return hr;
    *result = NewNodeList(std::move(nodes));
    return S_OK;
}

// Evaluates the whole query and returns its first node. No match is S_FALSE with a null result,
// while a query that cannot be evaluated is a failure code.
HRESULT NodeOps::SelectOne(const NodeRef& ref, BSTR query, IXMLDOMNode** result)
{
    if (!result) return E_INVALIDARG;
    *result = nullptr;
    if (!query) return E_INVALIDARG;
    std::vector<NodeRef> nodes;
    HRESULT hr = SelectNodes(ref, std::wstring(query, SysStringLen(query)), &nodes);
    if (FAILED(hr)) return hr;
    if (nodes.empty()) return S_FALSE;
    return WrapOut(nodes.front(), result);
}

HRESULT NodeOps::NamespaceUri(const NodeRef& ref, BSTR* uri)
{
    if (!uri) return E_INVALIDARG;
    if (ref.ns) return ReturnText(L"http://www.w3.org/2000/xmlns/", uri);
    xmlNsPtr ns = (ref.node->type == XML_ELEMENT_NODE || ref.node->type == XML_ATTRIBUTE_NODE) ? ref.node->ns : nullptr;
    return ReturnText(ns ? FromUtf8(ns->href) : std::wstring(), uri);
}

// Together with BaseName it splits a declaration's name: "xmlns:p" has prefix "xmlns" and base
// name "p", while "xmlns" has an empty prefix and base name "xmlns".
HRESULT NodeOps::Prefix(const NodeRef& ref, BSTR* prefix)
{
    if (!prefix) return E_INVALIDARG;
    if (ref.ns) return ReturnText(ref.ns->prefix ? L"xmlns" : L"", prefix);
    xmlNsPtr ns = (ref.node->type == XML_ELEMENT_NODE || ref.node->type == XML_ATTRIBUTE_NODE) ? ref.node->ns : nullptr;
    return ReturnText(ns && ns->prefix ? FromUtf8(ns->prefix) : std::wstring(), prefix);
}

HRESULT NodeOps::BaseName(const NodeRef& ref, BSTR* name)
{
    if (!name) return E_INVALIDARG;
    if (ref.ns) return ReturnText(ref.ns->prefix ? FromUtf8(ref.ns->prefix) : L"xmlns", name);
    xmlElementType type = ref.node->type;
    // Only these kinds have a name of their own; text, comments and documents give an empty base
    // name.
    if (type == XML_ELEMENT_NODE || type == XML_ATTRIBUTE_NODE || type == XML_PI_NODE)
        return ReturnText(FromUtf8(ref.node->name), name);
    return ReturnText(L"", name);
}

// --- XPath ------------------------------------------------------------------------------

namespace {
// Swallows libxml2's error reports; callers learn of a bad query from the HRESULT.
void SilentStructured(void*, xmlErrorPtr) {}

// One XPath context per thread, set up for each selection: a new context
// registers every XPath function again, which cost more than many queries.
class ThreadXPathContext {
public:
    ~ThreadXPathContext()
    {
        if (m_context) xmlXPathFreeContext(m_context);
    }
    // Returns the thread's context made ready for doc, creating it on first use, or null if that
    // fails. The caller sets the context node and namespaces afterwards, because this call clears
    // the registered prefixes.
    xmlXPathContextPtr For(xmlDocPtr doc)
    {
        if (!m_context) m_context = xmlXPathNewContext(doc);
        if (!m_context) return nullptr;
        // Prefixes from the previous selection, perhaps on another document, must not resolve in
        // this one.
        xmlXPathRegisteredNsCleanup(m_context);
        m_context->doc = doc;
        // These are the values a new context starts with, so nothing of an earlier evaluation
        // carries over into position() or last().
        m_context->contextSize = -1;
        m_context->proximityPosition = -1;
        return m_context;
    }

private:
    xmlXPathContextPtr m_context = nullptr;
};
}  // namespace

// Runs an XPath query from the context node and appends the matches to result. A valid query
// without matches is S_OK and adds nothing; an empty query is E_INVALIDARG.
HRESULT SelectNodes(const NodeRef& context, const std::wstring& query, std::vector<NodeRef>* result)
{
    if (query.empty()) return E_INVALIDARG;
    thread_local ThreadXPathContext threadContext;
    xmlXPathContextPtr xpath = threadContext.For(context.state->Doc());
    if (!xpath) return E_OUTOFMEMORY;
    xpath->error = SilentStructured;
    // Prefixes in the query resolve through the state's selection namespaces and not through
    // declarations in the document, so a prefix used only in the document makes the query fail.
    for (const auto& ns : context.state->selectionNamespaces)
        xmlXPathRegisterNs(xpath, BAD_CAST ns.first.c_str(), BAD_CAST ns.second.c_str());
    xpath->node = context.node;
    std::string expression = ToUtf8(query.c_str(), query.size());
    xmlSetStructuredErrorFunc(nullptr, SilentStructured);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST expression.c_str(), xpath);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    HRESULT hr = S_OK;
    // Queries that yield a number, string or boolean, such as count(//a), also fail, since only
    // nodes can be returned.
    if (!found || found->type != XPATH_NODESET) {
        hr = E_FAIL;
    } else if (found->nodesetval) {
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            xmlNodePtr node = found->nodesetval->nodeTab[i];
            // Namespace nodes in a result are xmlNs structures that go away with the result
            // object, so no NodeRef may keep them.
            if (node->type == XML_NAMESPACE_DECL) continue;
            result->push_back(NodeRef{context.state, node, nullptr});
        }
    }
    xmlXPathFreeObject(found);
    // The context outlives this call, while the document may not, so no pointers into the tree are
    // left in it.
    xpath->node = nullptr;
    xpath->doc = nullptr;
    return hr;
}

}  // namespace msxml
}  // namespace platform
