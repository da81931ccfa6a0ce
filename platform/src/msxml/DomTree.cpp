// Tree edits over libxml2 that keep every node a wrapper may hold alive:
// nothing is freed before its document state goes.
#include "DomInternal.h"

#include <functional>

namespace platform {
namespace msxml {

namespace {

bool IsAttributeLike(const NodeRef& ref)
{
    return ref.ns || ref.node->type == XML_ATTRIBUTE_NODE;
}

// The declaration of prefix visible from node (node's own declarations
// included), walking element ancestors only.
xmlNsPtr FindInScope(xmlNodePtr node, const xmlChar* prefix)
{
    for (; node && node->type == XML_ELEMENT_NODE; node = node->parent)
        for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next)
            if (xmlStrEqual(ns->prefix, prefix)) return ns;
    return nullptr;
}

bool IsInScope(xmlNodePtr node, xmlNsPtr target)
{
    // Compares pointers, so a declaration shadowed by a nearer one of the same prefix is out of
    // scope.
    return FindInScope(node, target->prefix) == target;
}

void ForEachElement(xmlNodePtr top, const std::function<void(xmlNodePtr)>& visit)
{
    if (top->type != XML_ELEMENT_NODE) return;
    // Parents come before children; FixNamespaces depends on it.
    visit(top);
    for (xmlNodePtr child = top->children; child; child = child->next) ForEachElement(child, visit);
}

void Repoint(xmlNodePtr top, xmlNsPtr from, xmlNsPtr to)
{
    ForEachElement(top, [&](xmlNodePtr element) {
        if (element->ns == from) element->ns = to;
        for (xmlAttrPtr attr = element->properties; attr; attr = attr->next)
            if (attr->ns == from) attr->ns = to;
    });
}

// Drops declarations of element that repeat what its ancestors declare.
void PruneRedundant(DocState* state, xmlNodePtr element)
{
    // Holding the address of the link lets the first declaration be cut out like the others.
    xmlNsPtr* link = &element->nsDef;
    while (*link) {
        xmlNsPtr ns = *link;
        xmlNsPtr outer = FindInScope(element->parent, ns->prefix);
        if (outer && xmlStrEqual(outer->href, ns->href)) {
            // Uses move to the outer declaration before this one is cut out. With xmlns:p="u" on
            // both a and its child b, b loses its copy and its p names point at a's.
            Repoint(element, ns, outer);
            *link = ns->next;
            ns->next = nullptr;
            // Handed to the state rather than freed, as a wrapper may still refer to it.
            state->Retire(ns);
        } else {
            link = &ns->next;
        }
    }
}

// Points ns at a visible declaration of the same prefix and URI, declaring it
// on element when there is none.
xmlNsPtr Resolve(xmlNodePtr element, xmlNsPtr ns)
{
    if (!ns || IsInScope(element, ns)) return ns;
    xmlNsPtr visible = FindInScope(element, ns->prefix);
    if (visible && xmlStrEqual(visible->href, ns->href)) return visible;
    xmlNsPtr declared = xmlNewNs(element, ns->href, ns->prefix);
    // xmlNewNs gives null when element already declares the prefix with another URI, or memory
    // runs out; ns is then kept so that the name does not lose its URI.
    return declared ? declared : ns;
}

void ResolveElement(xmlNodePtr element)
{
    element->ns = Resolve(element, element->ns);
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next)
        attr->ns = Resolve(element, attr->ns);
}

// Links by hand because xmlAddChild may merge a text node into its neighbour and free it, which
// would break a wrapper holding it. child must already be unlinked.
void LinkLast(xmlNodePtr parent, xmlNodePtr child)
{
    child->parent = parent;
    child->next = nullptr;
    child->prev = parent->last;
    if (parent->last)
        parent->last->next = child;
    else
        parent->children = child;
    parent->last = child;
}

bool IsAncestorOrSelf(xmlNodePtr candidate, xmlNodePtr node)
{
    for (; node; node = node->parent)
        if (node == candidate) return true;
    return false;
}

bool HasRootElement(xmlNodePtr document)
{
    for (xmlNodePtr child = document->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE) return true;
    return false;
}

HRESULT CheckHierarchy(const NodeRef& parent, xmlNodePtr child, bool sameDocument)
{
    xmlElementType parentType = parent.node->type;
    if (parent.ns || (parentType != XML_ELEMENT_NODE && parentType != XML_DOCUMENT_NODE)) return E_FAIL;
    // Stops a node from becoming its own descendant. A child from another document is copied, so
    // it cannot form such a loop.
    if (sameDocument && IsAncestorOrSelf(child, parent.node)) return E_FAIL;
    if (parentType == XML_DOCUMENT_NODE) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) return E_FAIL;
        // The current root may be appended again, which moves it to the end; a second element may
        // not.
        if (child->type == XML_ELEMENT_NODE && child->parent != parent.node && HasRootElement(parent.node))
            return E_FAIL;  // a document has one root
    }
    return S_OK;
}

}  // namespace

void FixNamespaces(DocState* state, xmlNodePtr top)
{
    // Going top down lets a declaration added on top serve its descendants, whose own repeats are
    // then pruned. Pruning comes before resolving so that names already point at the surviving
    // declarations.
    ForEachElement(top, [&](xmlNodePtr element) {
        PruneRedundant(state, element);
        ResolveElement(element);
    });
}

// attr must be unlinked and goes last in the property list, without a search for one of the same
// name. The name is noted as p:x, or x without a prefix; if the element had it before,
// NoteAttribute keeps its old place.
xmlAttrPtr AttachAttribute(DocState* state, xmlNodePtr element, xmlAttrPtr attr)
{
    xmlNodePtr node = reinterpret_cast<xmlNodePtr>(attr);
    node->parent = element;
    node->next = nullptr;
    node->prev = nullptr;
    if (!element->properties) {
        element->properties = attr;
    } else {
        xmlAttrPtr last = element->properties;
        while (last->next) last = last->next;
        last->next = attr;
        attr->prev = last;
    }
    attr->ns = Resolve(element, attr->ns);
    state->NoteAttribute(element, std::string(reinterpret_cast<const char*>(
                                      attr->ns && attr->ns->prefix ? attr->ns->prefix : BAD_CAST "")) +
                                      (attr->ns && attr->ns->prefix ? ":" : "") +
                                      reinterpret_cast<const char*>(attr->name));
    return attr;
}

HRESULT AppendChildNode(const NodeRef& parent, IXMLDOMNode* child, IXMLDOMNode** out)
{
    if (out) *out = nullptr;
    NodeRef ref;
    if (!child || !Unwrap(child, &ref)) return E_INVALIDARG;
    if (IsAttributeLike(ref) || ref.node->type == XML_DOCUMENT_NODE) return E_FAIL;
    bool sameDocument = ref.state == parent.state;
    HRESULT hr = CheckHierarchy(parent, ref.node, sameDocument);
    if (FAILED(hr)) return hr;
    xmlNodePtr node = ref.node;
    parent.state->NoteChildrenChanged();
    if (sameDocument) {
        if (node->parent) {
            xmlUnlinkNode(node);
            // Owned by the state from here on; the destructor skips it once it has a parent again.
            parent.state->Adopt(node);
        }
    } else {
        // A node of another document is copied with its subtree; the original stays where it is
        // and out receives the copy.
        node = xmlDocCopyNode(ref.node, parent.state->Doc(), 1);
        if (!node) return E_OUTOFMEMORY;
        parent.state->Adopt(node);
    }
    LinkLast(parent.node, node);
    // Must follow LinkLast, because the lookup climbs through parent.
    FixNamespaces(parent.state.get(), node);
    return out ? WrapOut(NodeRef{parent.state, node, nullptr}, out) : S_OK;
}

HRESULT RemoveChildNode(const NodeRef& parent, IXMLDOMNode* child, IXMLDOMNode** out)
{
    if (out) *out = nullptr;
    NodeRef ref;
    if (!child || !Unwrap(child, &ref)) return E_INVALIDARG;
    if (IsAttributeLike(ref) || ref.state != parent.state || parent.ns || ref.node->parent != parent.node)
        return E_INVALIDARG;
    parent.state->NoteChildrenChanged();
    xmlUnlinkNode(ref.node);
    // Without this nobody would free the unlinked node when the state goes.
    parent.state->Adopt(ref.node);
    return out ? WrapOut(ref, out) : S_OK;
}

}  // namespace msxml
}  // namespace platform
