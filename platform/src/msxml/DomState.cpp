/*
 * Converts text between UTF-8, wide strings and BSTR, and implements DocState, which owns a
 * libxml2 document together with the nodes and namespaces cut loose from it. Detached nodes are
 * gathered by Adopt and freed with the document in the destructor, so pointers to them hold for as
 * long as the state does. DocState also keeps the order of attribute names per element, which
 * copies of a subtree can take over.
 */
#include "DomInternal.h"

#include <platform/Utf8.h>

namespace platform {
namespace msxml {

std::string ToUtf8(const wchar_t* text, size_t length)
{
    return WideToUtf8(text, length);
}

std::string ToUtf8(const wchar_t* text)
{
    return text ? WideToUtf8(text, wcslen(text)) : std::string();
}

std::wstring FromUtf8(const xmlChar* text)
{
    return Utf8ToWide(reinterpret_cast<const char*>(text));
}

BSTR AllocBstr(const std::wstring& text)
{
    return SysAllocStringLen(text.data(), UINT(text.size()));
}

HRESULT ReturnText(const std::wstring& text, BSTR* out)
{
    if (!out) return E_INVALIDARG;
    *out = AllocBstr(text);
    if (!*out) return E_OUTOFMEMORY;
    return S_OK;
}

DocState::DocState(xmlDocPtr doc) : m_doc(doc) {}

DocState::~DocState()
{
    // If A and B were detached and B then put under A, only A is a root; freeing A frees B, whose
    // parent could no longer be read.
    std::vector<xmlNodePtr> roots;  // decided before anything is freed
    for (xmlNodePtr node : m_detached)
        if (!node->parent) roots.push_back(node);  // the others were attached again
    for (xmlNodePtr node : roots) {
        if (node->type == XML_ATTRIBUTE_NODE)
            xmlFreeProp(reinterpret_cast<xmlAttrPtr>(node));
        else
            xmlFreeNode(node);
    }
    // After the detached nodes, because freeing a node consults the dictionary of its document.
    xmlFreeDoc(m_doc);
    for (xmlNsPtr ns : m_floating) xmlFreeNs(ns);
}

void DocState::Adopt(xmlNodePtr node)
{
    m_detached.insert(node);
}

xmlNsPtr DocState::FloatingNs(const xmlChar* href, const xmlChar* prefix)
{
    for (xmlNsPtr ns : m_floating)
        if (xmlStrEqual(ns->href, href) && xmlStrEqual(ns->prefix, prefix)) return ns;
    xmlNsPtr ns = xmlNewNs(nullptr, href, prefix);
    if (ns) m_floating.push_back(ns);
    return ns;
}

bool DocState::IsFloating(xmlNsPtr ns) const
{
    for (xmlNsPtr known : m_floating)
        if (known == ns) return true;
    return false;
}

void DocState::NoteAttribute(xmlNodePtr element, const std::string& name)
{
    std::vector<std::string>& order = m_order[element];
    for (const std::string& known : order)
        if (known == name) return;
    order.push_back(name);
}

void DocState::CopyOrder(xmlNodePtr from, xmlNodePtr to)
{
    CopyOrderFrom(*this, from, to);
}

void DocState::CopyOrderFrom(const DocState& other, xmlNodePtr from, xmlNodePtr to)
{
    // Walks both sibling lists in step, so to must be a copy with the same shape as from.
    for (; from && to; from = from->next, to = to->next) {
        if (from->type != XML_ELEMENT_NODE) continue;
        auto found = other.m_order.find(from);
        if (found != other.m_order.end()) m_order[to] = found->second;
        CopyOrderFrom(other, from->children, to->children);
    }
}

}  // namespace msxml
}  // namespace platform
