#include "DomInternal.h"

namespace platform {
namespace msxml {

namespace {

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Length of the UTF-8 sequence that starts with lead, 0 for a bad lead byte.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

std::string ToUtf8(const wchar_t* text, size_t length)
{
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) AppendUtf8(out, uint32_t(text[i]));
    return out;
}

std::string ToUtf8(const wchar_t* text)
{
    return text ? ToUtf8(text, wcslen(text)) : std::string();
}

std::wstring FromUtf8(const xmlChar* text)
{
    std::wstring out;
    if (!text) return out;
    const unsigned char* p = text;
    while (*p) {
        int length = SequenceLength(*p);
        uint32_t c = length == 1 ? *p : length == 0 ? 0xFFFD : (*p & (0x7F >> length));
        int i = 1;
        for (; i < length && (p[i] & 0xC0) == 0x80; ++i) c = (c << 6) | (p[i] & 0x3F);
        if (i < length) c = 0xFFFD;
        out += wchar_t(c);
        p += (length == 0 || i < length) ? (i > 0 ? i : 1) : length;
    }
    return out;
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
    std::vector<xmlNodePtr> roots;  // decided before anything is freed
    for (xmlNodePtr node : m_detached)
        if (!node->parent) roots.push_back(node);  // the others were attached again
    for (xmlNodePtr node : roots) {
        if (node->type == XML_ATTRIBUTE_NODE)
            xmlFreeProp(reinterpret_cast<xmlAttrPtr>(node));
        else
            xmlFreeNode(node);
    }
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
    for (; from && to; from = from->next, to = to->next) {
        if (from->type != XML_ELEMENT_NODE) continue;
        auto found = m_order.find(from);
        if (found != m_order.end()) m_order[to] = found->second;
        CopyOrder(from->children, to->children);
    }
}

}  // namespace msxml
}  // namespace platform
