/*
 * Turns a byte buffer into a DocState by letting libxml2 build its tree through the SAX1
 * callbacks, two of which are replaced here. One records the attribute names of an element as
 * written and notes unbound prefixes, the other stops at a DOCTYPE; both report through a
 * ParseContext on the stack, reached by the parser's _private pointer. After the parse the tree is
 * checked for undeclared prefixes, blank text is dropped and the recorded order moves into the new
 * state. On failure the tree is freed and ParseFailure says why.
 */
#include "DomParser.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <cstring>

namespace platform {
namespace msxml {

namespace {

constexpr long XmlErrorBase = long(0xC00CE000);

struct ParseContext {
    std::map<xmlNodePtr, std::vector<std::string>> order;
    bool refusedDoctype = false;
    bool undeclaredPrefix = false;
};

// An attribute prefix that no declaration in scope binds ("xmlns" and "xml"
// are bound by definition). The parser would keep such an attribute under its
// local name alone.
bool IsUndeclaredAttributePrefix(xmlNodePtr element, const char* name)
{
    const char* colon = std::strchr(name, ':');
    if (!colon) return false;
    std::string prefix(name, size_t(colon - name));
    if (prefix == "xmlns" || prefix == "xml") return false;
    // An empty URI counts as undeclared too. For p:x the search is for p, starting at the element
    // itself.
    xmlNsPtr ns = xmlSearchNs(element->doc, element, BAD_CAST prefix.c_str());
    return !ns || !ns->href || !*ns->href;
}

void RecordingStartElement(void* context, const xmlChar* name, const xmlChar** attributes)
{
    xmlParserCtxtPtr parser = static_cast<xmlParserCtxtPtr>(context);
    xmlNodePtr before = parser->node;
    // Builds the node first: parser->node then moves from the parent to the new element, with its
    // own xmlns declarations in place for the prefix check. If it has not moved, there is nothing
    // to record against.
    xmlSAX2StartElement(context, name, attributes);
    if (!parser->node || parser->node == before || !attributes) return;
    ParseContext* state = static_cast<ParseContext*>(parser->_private);
    std::vector<std::string>& order = state->order[parser->node];
    // The array holds name, value pairs ended by null, so a="1" b:c="2" records a, then b:c.
    for (const xmlChar** attribute = attributes; *attribute; attribute += 2) {
        const char* attributeName = reinterpret_cast<const char*>(*attribute);
        order.push_back(attributeName);
        if (IsUndeclaredAttributePrefix(parser->node, attributeName)) state->undeclaredPrefix = true;
    }
}

void RefuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    xmlParserCtxtPtr parser = static_cast<xmlParserCtxtPtr>(context);
    // Set before stopping, because Fail looks at this flag first and so names the DOCTYPE rather
    // than an error left by the stop.
    static_cast<ParseContext*>(parser->_private)->refusedDoctype = true;
    xmlStopParser(parser);
}

void Silent(void*, const char*, ...) {}
void SilentStructured(void*, xmlErrorPtr) {}

bool IsBlank(const xmlChar* text)
{
    for (; text && *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
    return true;
}

// Whether xml:space on the element or an ancestor asks to keep white space.
bool KeepsSpace(xmlNodePtr element, bool inherited)
{
    xmlChar* space = xmlGetNsProp(element, BAD_CAST "space", XML_XML_NAMESPACE);
    if (!space) return inherited;
    // Other values, such as default, turn an inherited preserve off again for this subtree.
    bool keep = xmlStrEqual(space, BAD_CAST "preserve");
    xmlFree(space);
    return keep;
}

void DropBlankText(xmlNodePtr parent, bool keep)
{
    xmlNodePtr child = parent->children;
    while (child) {
        // Read ahead, since child may be freed below.
        xmlNodePtr next = child->next;
        // Blank CDATA sections have another node type and stay.
        if (child->type == XML_TEXT_NODE && !keep && IsBlank(child->content)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            DropBlankText(child, KeepsSpace(child, keep));
        }
        child = next;
    }
}

// A prefixed name left without namespace used an undeclared prefix.
bool HasUndeclaredPrefix(xmlNodePtr node)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        // With a namespace, an empty or missing URI gives the undeclared prefix away; without one,
        // a colon left in the name does.
        if (node->ns ? !node->ns->href || !*node->ns->href : xmlStrchr(node->name, ':') != nullptr) return true;
        for (xmlAttrPtr attr = node->properties; attr; attr = attr->next)
            if (attr->ns ? !attr->ns->href : xmlStrchr(attr->name, ':') != nullptr) return true;
        for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next)
            if (ns->prefix && (!ns->href || !*ns->href)) return true;  // made up for an unknown prefix
        if (HasUndeclaredPrefix(node->children)) return true;
    }
    return false;
}

void Fail(ParseFailure* failure, xmlParserCtxtPtr parser, const ParseContext& context)
{
    if (context.refusedDoctype) {
        failure->code = XmlErrorBase + 1;
        failure->reason = L"A DOCTYPE declaration is not allowed.";
        return;
    }
    xmlErrorPtr error = parser ? xmlCtxtGetLastError(parser) : nullptr;
    // The low 12 bits of libxml2's code are added to the base: 76 (0x4C) gives 0xC00CE04C. With no
    // error at hand the offset is 2.
    failure->code = XmlErrorBase + (error ? (error->code & 0xFFF) : 2);
    failure->reason = error && error->message ? FromUtf8(BAD_CAST error->message) : L"The document did not load.";
    while (!failure->reason.empty() && failure->reason.back() == L'\n') failure->reason.pop_back();
    failure->line = error ? error->line : 0;
    failure->column = error ? error->int2 : 0;
}

}  // namespace

StatePtr ParseDocument(const char* data, size_t size, bool utf8, bool preserveWhiteSpace, ParseFailure* failure)
{
    ParseContext context;
    *failure = ParseFailure();
    // INT_MAX matters because libxml2 takes the length as an int below.
    if (size > MaxXmlDocumentSize || size > size_t(INT_MAX)) {
        failure->code = XmlErrorBase + 3;
        failure->reason = L"The document is too large.";
        return nullptr;
    }
    xmlSetGenericErrorFunc(nullptr, Silent);
    xmlSetStructuredErrorFunc(nullptr, SilentStructured);
    xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(data, int(size));
    if (!parser) {
        Fail(failure, nullptr, context);
        return nullptr;
    }
    int options = XML_PARSE_NONET | XML_PARSE_SAX1 | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    if (utf8) options |= XML_PARSE_IGNORE_ENC;
    xmlCtxtUseOptions(parser, options);
    // Must follow xmlCtxtUseOptions, which puts libxml2's own startElement in place for
    // XML_PARSE_SAX1 and would overwrite this one.
    parser->sax->startElement = RecordingStartElement;
    parser->sax->internalSubset = RefuseDoctype;
    parser->sax->externalSubset = nullptr;
    parser->sax->error = Silent;
    parser->sax->warning = Silent;
    parser->_private = &context;
    if (utf8) xmlSwitchEncoding(parser, XML_CHAR_ENCODING_UTF8);
    xmlParseDocument(parser);
    xmlDocPtr doc = parser->myDoc;
    parser->myDoc = nullptr;
    bool loaded = doc && parser->wellFormed && parser->nsWellFormed && !context.refusedDoctype &&
                  xmlDocGetRootElement(doc);
    if (loaded && (context.undeclaredPrefix || HasUndeclaredPrefix(doc->children))) {
        loaded = false;
        failure->code = XmlErrorBase + 4;
        failure->reason = L"A namespace prefix is not declared.";
    } else if (!loaded) {
        // Has to run before the context is freed, because the last error lives in it.
        Fail(failure, parser, context);
    }
    xmlFreeParserCtxt(parser);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    if (!loaded) {
        if (doc) xmlFreeDoc(doc);
        return nullptr;
    }
    DropBlankText(reinterpret_cast<xmlNodePtr>(doc), preserveWhiteSpace);
    auto state = std::make_shared<DocState>(doc);
    // The order is keyed by element pointers; they still hold, as only text nodes were freed
    // above.
    state->TakeOrder(std::move(context.order));
    state->preserveWhiteSpace = preserveWhiteSpace;
    return state;
}

}  // namespace msxml
}  // namespace platform
