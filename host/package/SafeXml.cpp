#include "host/package/SafeXml.h"

#include <platform/XmlText.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <mutex>

namespace host {
namespace package {
namespace {

struct ParseState {
    bool doctype = false;
};

void OnInternalSubset(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    xmlParserCtxtPtr parser = static_cast<xmlParserCtxtPtr>(context);
    static_cast<ParseState*>(parser->_private)->doctype = true;
    xmlStopParser(parser);
}

void InitializeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

}  // namespace

std::unique_ptr<XmlDocument> XmlDocument::Parse(const std::string& text, std::string* error)
{
    InitializeLibrary();
    if (text.size() > size_t(INT_MAX)) {
        *error = "is too large";
        return nullptr;
    }
    xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(text.data(), int(text.size()));
    if (!parser) {
        *error = "cannot be parsed (out of memory)";
        return nullptr;
    }
    ParseState state;
    parser->_private = &state;
    parser->sax->internalSubset = OnInternalSubset;
    parser->sax->externalSubset = nullptr;
    xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(parser);
    xmlDocPtr document = parser->myDoc;
    parser->myDoc = nullptr;
    bool wellFormed = parser->wellFormed && !state.doctype;
    std::string reason = parser->lastError.message ? parser->lastError.message : "is not well-formed XML";
    int line = parser->lastError.line;
    int column = parser->lastError.int2;
    xmlFreeParserCtxt(parser);
    if (state.doctype || !wellFormed || !document || !xmlDocGetRootElement(document)) {
        if (document) xmlFreeDoc(document);
        if (state.doctype) {
            *error = "declares a DOCTYPE, which is not allowed";
        } else {
            while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
            *error = "is not well-formed XML (line " + std::to_string(line) + ", column " + std::to_string(column) +
                     ": " + reason + ")";
        }
        return nullptr;
    }
    return std::unique_ptr<XmlDocument>(new XmlDocument(document));
}

XmlDocument::~XmlDocument()
{
    xmlFreeDoc(m_document);
}

xmlNodePtr XmlDocument::Root() const
{
    return xmlDocGetRootElement(m_document);
}

std::vector<xmlNodePtr> ChildElements(xmlNodePtr node)
{
    std::vector<xmlNodePtr> children;
    for (xmlNodePtr child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE) children.push_back(child);
    return children;
}

std::string LocalName(xmlNodePtr node)
{
    return node->name ? reinterpret_cast<const char*>(node->name) : "";
}

std::string NamespaceOf(xmlNodePtr node)
{
    return node->ns && node->ns->href ? reinterpret_cast<const char*>(node->ns->href) : "";
}

bool Attribute(xmlNodePtr node, const char* name, std::string* value)
{
    xmlChar* text = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!text) return false;
    *value = reinterpret_cast<const char*>(text);
    xmlFree(text);
    return true;
}

std::string EscapeAttribute(const std::string& text)
{
    return platform::EscapeXml(text);
}

}  // namespace package
}  // namespace host
