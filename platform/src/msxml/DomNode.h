// The IXMLDOMNode implementation shared by every wrapper, over a NodeRef.
#pragma once

#include "DomInternal.h"

#include <atomic>

namespace platform {
namespace msxml {

// The IXMLDOMNode operations on a NodeRef, shared by the wrapper classes.
struct NodeOps {
    // Shared conventions: a null output pointer gives E_INVALIDARG, and navigation that finds
    // nothing gives S_FALSE with a null output. ref must have a node; when ref.ns is set, it means
    // that declaration and node is the element carrying it.
    static HRESULT Name(const NodeRef& ref, BSTR* name);
    static HRESULT Value(const NodeRef& ref, VARIANT* value);
    static HRESULT PutValue(const NodeRef& ref, VARIANT value);
    static HRESULT Type(const NodeRef& ref, DOMNodeType* type);
    static HRESULT Parent(const NodeRef& ref, IXMLDOMNode** parent);
    static HRESULT Children(const NodeRef& ref, IXMLDOMNodeList** children);
    // which is 0 for first child, 1 for last child, 2 for previous sibling and 3 for next sibling,
    // as the NodeImpl getters pass it.
    static HRESULT Relative(const NodeRef& ref, int which, IXMLDOMNode** out);
    static HRESULT Attributes(const NodeRef& ref, IXMLDOMNamedNodeMap** attributes);
    static HRESULT HasChildren(const NodeRef& ref, VARIANT_BOOL* has);
    static HRESULT Clone(const NodeRef& ref, VARIANT_BOOL deep, IXMLDOMNode** clone);
    static HRESULT Text(const NodeRef& ref, BSTR* text);
    static HRESULT PutText(const NodeRef& ref, BSTR text);
    static HRESULT Xml(const NodeRef& ref, BSTR* xml);
    static HRESULT Select(const NodeRef& ref, BSTR query, IXMLDOMNodeList** result);
    static HRESULT SelectOne(const NodeRef& ref, BSTR query, IXMLDOMNode** result);
    static HRESULT NamespaceUri(const NodeRef& ref, BSTR* uri);
    static HRESULT Prefix(const NodeRef& ref, BSTR* prefix);
    static HRESULT BaseName(const NodeRef& ref, BSTR* name);
};

// Identifies wrappers of this library behind an IXMLDOMNode pointer.
struct INodeAccess : IUnknown {
    // Returns the wrapper's own NodeRef, valid only while the wrapper lives; copy it before
    // releasing the interface.
    virtual NodeRef& Ref() = 0;

protected:
    // Protected and not virtual, so nobody can delete a wrapper through this interface; lifetime
    // goes through Release.
    ~INodeAccess() = default;
};

template <class I>
class NodeImpl : public I, public INodeAccess {
public:
    explicit NodeImpl(NodeRef ref) : m_ref(std::move(ref)) {}
    // Has to be virtual, because Release deletes a subclass object through this base.
    virtual ~NodeImpl() = default;

    NodeRef& Ref() override { return m_ref; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == __uuidof(IXMLDOMNode) || riid == __uuidof(I))
            *ppv = static_cast<I*>(this);
        else if (riid == NodeAccessId())
            *ppv = static_cast<INodeAccess*>(this);
        else
            *ppv = QueryMore(riid);
        if (!*ppv) return E_NOINTERFACE;
        // One reference is added here for whatever interface was found, so QueryMore must not add
        // its own.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++m_references); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because m_references is gone once the object is deleted.
        // The atomic decrement lets exactly one caller see zero.
        long count = --m_references;
        if (count == 0) delete this;
        return ULONG(count);
    }

    HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) override { return NodeOps::Name(m_ref, name); }
    HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) override { return NodeOps::Value(m_ref, value); }
    HRESULT STDMETHODCALLTYPE put_nodeValue(VARIANT value) override { return NodeOps::PutValue(m_ref, value); }
    HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) override { return NodeOps::Type(m_ref, type); }
    HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) override { return NodeOps::Parent(m_ref, parent); }
    HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** list) override
    {
        return NodeOps::Children(m_ref, list);
    }
    HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** out) override { return NodeOps::Relative(m_ref, 0, out); }
    HRESULT STDMETHODCALLTYPE get_lastChild(IXMLDOMNode** out) override { return NodeOps::Relative(m_ref, 1, out); }
    HRESULT STDMETHODCALLTYPE get_previousSibling(IXMLDOMNode** out) override
    {
        return NodeOps::Relative(m_ref, 2, out);
    }
    HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** out) override { return NodeOps::Relative(m_ref, 3, out); }
    HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** map) override
    {
        return NodeOps::Attributes(m_ref, map);
    }
    HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode* child, IXMLDOMNode** old) override
    {
        // Tree changes need both wrappers' references, so they go to a function that takes the
        // child as an interface pointer.
        return RemoveChildNode(m_ref, child, old);
    }
    HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode* child, IXMLDOMNode** added) override
    {
        return AppendChildNode(m_ref, child, added);
    }
    HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* has) override { return NodeOps::HasChildren(m_ref, has); }
    HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL deep, IXMLDOMNode** clone) override
    {
        return NodeOps::Clone(m_ref, deep, clone);
    }
    HRESULT STDMETHODCALLTYPE get_text(BSTR* text) override { return NodeOps::Text(m_ref, text); }
    HRESULT STDMETHODCALLTYPE put_text(BSTR text) override { return NodeOps::PutText(m_ref, text); }
    HRESULT STDMETHODCALLTYPE get_xml(BSTR* xml) override { return NodeOps::Xml(m_ref, xml); }
    HRESULT STDMETHODCALLTYPE selectNodes(BSTR query, IXMLDOMNodeList** result) override
    {
        return NodeOps::Select(m_ref, query, result);
    }
    HRESULT STDMETHODCALLTYPE selectSingleNode(BSTR query, IXMLDOMNode** result) override
    {
        return NodeOps::SelectOne(m_ref, query, result);
    }
    HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* uri) override { return NodeOps::NamespaceUri(m_ref, uri); }
    HRESULT STDMETHODCALLTYPE get_prefix(BSTR* prefix) override { return NodeOps::Prefix(m_ref, prefix); }
    HRESULT STDMETHODCALLTYPE get_baseName(BSTR* name) override { return NodeOps::BaseName(m_ref, name); }

    // The private interface id by which Unwrap recognises wrappers. Each instantiation has its own
    // static, but ids compare by value, so asking with NodeImpl<IXMLDOMNode>'s id also works on
    // element and attribute wrappers.
    static const IID& NodeAccessId()
    {
        static constexpr GUID id = GuidFromString("6b1a3c52-0d7e-4f39-9a57-3e1c2b4d5f60");
        return id;
    }

protected:
    // Hook for subclasses with further interfaces. Return the pointer already cast to the
    // requested interface, since it passes through void* unchanged, or null if it is not
    // supported.
    virtual void* QueryMore(REFIID) { return nullptr; }

    // What the wrapper stands for. Several wrappers may refer to the same node, so no state about
    // the node itself belongs in the wrapper.
    NodeRef m_ref;

private:
    // Starts at one: whoever creates the wrapper owns that reference and must not call AddRef for
    // it.
    std::atomic<long> m_references{1};
};

}  // namespace msxml
}  // namespace platform
