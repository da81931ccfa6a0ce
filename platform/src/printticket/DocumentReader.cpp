/*
 * Turns the bytes of a stream into a Document in two stages. ReadStream gathers the bytes under
 * the size limit, then Parse has libxml2 build a tree and hands its root to a Builder, which
 * checks the structure and fills the Document recursively. BuildChildren and BuildElement call
 * each other down to the Values, where BuildValue ends the descent. Nothing in the result points
 * into the libxml2 tree, which is freed when Parse returns: text is copied, and foreign elements
 * get a document of their own. The first fault stops the walk with a message.
 */
#include "DocumentReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>

namespace platform {
namespace printschema {
namespace {

// NameOf indexes this table by the value of ElementKind and KindOf turns a position back into a
// kind, so the order must be that of the enumeration. Extension has no entry: NameOf must not be
// called with it.
const char* const kElementNames[] = {"PrintTicket",   "PrintCapabilities", "Feature",  "Option",
                                     "ParameterDef",  "ParameterInit",     "ParameterRef", "Property",
                                     "ScoredProperty", "Value"};

const char* NameOf(ElementKind kind)
{
    return kElementNames[static_cast<int>(kind)];
}

// Compares case-sensitively and leaves kind unset when the name is unknown, so callers must test
// the result before they use kind.
bool KindOf(const xmlChar* name, ElementKind& kind)
{
    for (size_t i = 0; i < sizeof kElementNames / sizeof kElementNames[0]; ++i) {
        if (std::strcmp(reinterpret_cast<const char*>(name), kElementNames[i]) == 0) {
            kind = static_cast<ElementKind>(i);
            return true;
        }
    }
    return false;
}

// Which children each element may have.
bool ChildAllowed(ElementKind parent, ElementKind child)
{
    using K = ElementKind;
    // Foreign elements do not reach this table, because BuildChildren takes them before it asks.
    // An Option directly under PrintTicket, for example, is refused: its place is in a Feature.
    switch (parent) {
    case K::PrintTicket: return child == K::Feature || child == K::ParameterInit || child == K::Property;
    case K::PrintCapabilities: return child == K::Feature || child == K::ParameterDef || child == K::Property;
    case K::Feature: return child == K::Option || child == K::Feature || child == K::Property;
    case K::Option: return child == K::ScoredProperty || child == K::Property;
    case K::ParameterDef: return child == K::Property;
    case K::ParameterInit: return child == K::Value;
    case K::ScoredProperty:
        return child == K::Value || child == K::ParameterRef || child == K::ScoredProperty || child == K::Property;
    case K::Property: return child == K::Value || child == K::Property;
    case K::ParameterRef:
    case K::Value:
    case K::Extension: return false;
    }
    return false;
}

// An Option may be anonymous. A Value is exempt here because it must not have a name at all, which
// BuildElement checks separately.
bool NameRequired(ElementKind kind)
{
    return kind != ElementKind::Option && kind != ElementKind::Value;
}

struct ParserContextDeleter {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// Stops the parser at a DOCTYPE: documents with a DTD are refused.
void RefuseInternalSubset(void* userData, const xmlChar*, const xmlChar*, const xmlChar*)
{
    // libxml2 passes the parser context itself as user data. A non-null _private is the mark by
    // which Parse recognizes this stop.
    auto* context = static_cast<xmlParserCtxt*>(userData);
    context->_private = context;
    xmlStopParser(context);
}

void IgnoreDiagnostic(void*, const char*, ...) {}

// Null becomes an empty string, so a caller that must tell a missing attribute from an empty one
// has to test the pointer as well.
std::string Text(const xmlChar* text)
{
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// Keeps references to the caller's document and message, so it must not outlive them. After a
// failure the document holds whatever was built up to the fault and must not be used.
class Builder {
public:
    Builder(Document& document, std::string& error) : m_document(document), m_error(error) {}

    bool Build(xmlNode* root, ElementKind rootKind)
    {
        CollectDeclarations(root);
        ElementKind kind;
        if (!IsFrameworkElement(root) || !KindOf(root->name, kind) || kind != rootKind)
            return Fail(root, std::string("the root element is not psf:") + NameOf(rootKind));
        // xmlGetNoNsProp returns an allocated copy. Its text and its presence are saved before
        // xmlFree, since both are needed afterwards.
        xmlChar* version = xmlGetNoNsProp(root, BAD_CAST "version");
        std::string versionText = Text(version);
        bool hasVersion = version != nullptr;
        xmlFree(version);
        long long number = 0;
        if (!hasVersion || !ParseVersion(versionText, number) || number < 1)
            return Fail(root, "the version attribute is missing or not a positive whole number");
        // Stored in normalized form: a version written "1.0" is kept, and later written, as "1".
        m_document.version = FormatInteger(number);
        m_document.rootKind = rootKind;
        CollectExtensionAttributes(root, m_document.extensionAttributes);
        return BuildChildren(root, rootKind, m_document.children);
    }

private:
    // A version is a number: "1", and "1.0" as some applications write it.
    static bool ParseVersion(const std::string& text, long long& number)
    {
        std::string version = TrimmedText(text);
        // "1.0" splits into "1" and the fraction "0" and gives 1. "1.5" is refused for its nonzero
        // fraction, and "1." for its empty one.
        size_t point = version.find('.');
        if (point == std::string::npos) return ParseInteger(version, number);
        std::string fraction = version.substr(point + 1);
        if (fraction.empty() || fraction.find_first_not_of('0') != std::string::npos) return false;
        return ParseInteger(version.substr(0, point), number);
    }

    // Elements and attributes of namespaces other than the framework's are
    // extensions: kept as written, never interpreted.
    static bool IsExtension(const xmlNs* ns)
    {
        // A node without a namespace is not an extension. Such an element therefore fails the
        // framework test in BuildChildren, while such an attribute is just not collected.
        return ns && ns->href && *ns->href && Text(ns->href) != kFrameworkUri;
    }

    static Element ExtensionOf(xmlNode* node)
    {
        Element element;
        element.kind = ElementKind::Extension;
        element.line = xmlGetLineNo(node);
        // The copy lives in a document of its own because the parsed tree is freed at the end of
        // Parse. If an allocation fails, the element comes back without a root in its extension,
        // and DocumentWriter leaves it out.
        xmlDoc* copy = xmlNewDoc(BAD_CAST "1.0");
        if (!copy) return element;
        element.extension.reset(copy, xmlFreeDoc);
        xmlNode* root = xmlDocCopyNode(node, copy, 1);
        if (!root) return element;
        xmlDocSetRootElement(copy, root);
        // The subtree may use prefixes declared on ancestors that were not copied. This declares
        // them on the copy, so that it stands alone.
        xmlReconciliateNs(copy, root);
        return element;
    }

    static void CollectExtensionAttributes(xmlNode* node, std::vector<ExtensionAttribute>& out)
    {
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
            if (!IsExtension(attribute->ns)) continue;
            // BuildValue reads xsi:type into element.type and the writer writes it from there.
            // Collected here too, it would be written twice.
            if (Text(attribute->ns->href) == kSchemaInstanceUri && Text(attribute->name) == "type") continue;
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute));
            out.push_back({Text(attribute->ns->href), Text(attribute->name), Text(value)});
            xmlFree(value);
        }
    }

    bool Fail(xmlNode* node, const std::string& message)
    {
        // Returns false so that a caller can set the message and leave in one statement. Without a
        // node the line is given as 0.
        m_error = "line " + FormatInteger(node ? xmlGetLineNo(node) : 0) + ": " + message;
        return false;
    }

    static bool IsFrameworkElement(xmlNode* node)
    {
        return node->ns && node->ns->href && Text(node->ns->href) == kFrameworkUri;
    }

    // Records declarations in document order, an element's own before those of its descendants,
    // and includes those inside foreign elements. The order matters to DocumentWriter, where the
    // first prefix seen for a URI wins.
    void CollectDeclarations(xmlNode* node)
    {
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            for (xmlNs* ns = node->nsDef; ns; ns = ns->next)
                m_document.declarations.push_back({Text(ns->prefix), Text(ns->href)});
            CollectDeclarations(node->children);
        }
    }

    bool ResolveQName(xmlNode* node, const std::string& text, QName& name)
    {
        size_t colon = text.find(':');
        std::string prefix = colon == std::string::npos ? std::string() : text.substr(0, colon);
        name.local = colon == std::string::npos ? text : text.substr(colon + 1);
        // Refuses an empty local part ("psk:"), a second colon ("a:b:c") and an empty prefix
        // (":x").
        if (name.local.empty() || name.local.find(':') != std::string::npos ||
            (colon != std::string::npos && prefix.empty()))
            return Fail(node, "\"" + text + "\" is not a qualified name");
        // A null prefix asks for the default namespace in scope at this node, so an unprefixed
        // name is accepted where one is declared.
        xmlNs* ns = xmlSearchNs(node->doc, node, prefix.empty() ? nullptr : BAD_CAST prefix.c_str());
        if (ns && ns->href && *ns->href) {
            name.uri = Text(ns->href);
            name.resolved = true;
            return true;
        }
        // An undeclared prefix is not an error: the name keeps its prefix as written, and the
        // prefix is recorded so that the writer can avoid giving it a meaning. Without a prefix
        // there is nothing to keep, so the name is refused.
        if (prefix.empty()) return Fail(node, "\"" + text + "\" is not namespace-qualified");
        name.prefix = prefix;
        name.resolved = false;
        m_document.unresolvedPrefixes.push_back(prefix);
        return true;
    }

    bool BuildChildren(xmlNode* parent, ElementKind parentKind, std::vector<Element>& out)
    {
        // Holds the names of the framework siblings under this one parent, so the same name may
        // occur again at another level.
        std::unordered_set<std::string> names;
        for (xmlNode* node = parent->children; node; node = node->next) {
            if (node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE) continue;
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                std::string text = Text(node->content);
                // Whitespace used for indentation is skipped; other text is a fault, since text
                // belongs in a Value, which BuildValue handles.
                if (text.find_first_not_of(" \t\r\n") != std::string::npos)
                    return Fail(node, std::string("text inside psf:") + NameOf(parentKind));
                continue;
            }
            if (node->type != XML_ELEMENT_NODE) return Fail(node, "unexpected content");
            // Must come before the framework checks, which would refuse a foreign element.
            // Extensions keep their place among the siblings and take no part in the duplicate
            // check.
            if (IsExtension(node->ns)) {
                out.push_back(ExtensionOf(node));
                continue;
            }
            ElementKind kind;
            // The order of the tests matters: kind has a value only once KindOf has succeeded, and
            // ChildAllowed reads it.
            if (!IsFrameworkElement(node) || !KindOf(node->name, kind) || !ChildAllowed(parentKind, kind))
                return Fail(node, "element " + Text(node->name) + " is not allowed in psf:" + NameOf(parentKind));
            Element element;
            if (!BuildElement(node, kind, element)) return false;
            // insert reports false in second when the key is already there. Anonymous Options are
            // not compared, so several may stand side by side.
            if (element.hasName && !names.insert(NameKey(element)).second)
                return Fail(node, std::string("psf:") + NameOf(element.kind) + " " + element.name.local +
                                      " appears twice");
            out.push_back(std::move(element));
        }
        // Counts can be judged only once the whole list is built. For the same reason out must be
        // empty on entry.
        return CheckChildCounts(parent, parentKind, out);
    }

    bool CheckChildCounts(xmlNode* node, ElementKind kind, const std::vector<Element>& children)
    {
        int values = 0, refs = 0;
        for (const Element& child : children) {
            // A comparison adds 1 or 0. A ScoredProperty with one Value and one ParameterRef gives
            // 1 + 1 = 2 and is refused, as is one with neither.
            values += child.kind == ElementKind::Value;
            refs += child.kind == ElementKind::ParameterRef;
        }
        if (kind == ElementKind::ParameterInit && values != 1)
            return Fail(node, "psf:ParameterInit needs exactly one psf:Value");
        if (kind == ElementKind::ScoredProperty && values + refs != 1)
            return Fail(node, "psf:ScoredProperty needs one psf:Value or psf:ParameterRef");
        // A Property may hold a list: several Values are kept in order.
        return true;
    }

    bool BuildElement(xmlNode* node, ElementKind kind, Element& element)
    {
        element.kind = kind;
        element.line = xmlGetLineNo(node);
        // Attributes are read before the descent, and for a Value as well, so foreign attributes
        // survive on any framework element.
        CollectExtensionAttributes(node, element.extensionAttributes);
        xmlChar* name = xmlGetNoNsProp(node, BAD_CAST "name");
        std::string nameText = Text(name);
        bool hasName = name != nullptr;
        xmlFree(name);
        if (hasName) {
            if (kind == ElementKind::Value) return Fail(node, "psf:Value has a name");
            if (!ResolveQName(node, nameText, element.name)) return false;
            element.hasName = true;
        } else if (NameRequired(kind)) {
            return Fail(node, std::string("psf:") + NameOf(kind) + " without a name attribute");
        }
        // A Value is a leaf with text, which BuildChildren would refuse, so it takes its own path.
        if (kind == ElementKind::Value) return BuildValue(node, element);
        return BuildChildren(node, kind, element.children);
    }

    bool BuildValue(xmlNode* node, Element& element)
    {
        // Pieces are joined in order across comments and CDATA sections: "ISO", a comment and "A4"
        // give "ISOA4". The text is stored untrimmed.
        for (xmlNode* child = node->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
                element.text += Text(child->content);
            else if (child->type != XML_COMMENT_NODE && child->type != XML_PI_NODE)
                return Fail(child, "psf:Value holds markup");
        }
        xmlChar* type = xmlGetNsProp(node, BAD_CAST "type", BAD_CAST kSchemaInstanceUri);
        std::string typeText = Text(type);
        bool hasType = type != nullptr;
        xmlFree(type);
        // A Value without xsi:type is accepted as plain text.
        if (!hasType) return true;
        if (!ResolveQName(node, typeText, element.type)) return false;
        element.hasType = true;
        // Types outside the XML Schema namespace, or with an undeclared prefix, are kept but their
        // text is not checked. Of the XML Schema types, just integer and QName are looked at
        // below.
        if (!element.type.resolved || element.type.uri != kSchemaUri) return true;
        long long number = 0;
        // The number serves as a check; element.text stays as the source wrote it.
        if (element.type.local == "integer" && !ParseInteger(element.text, number))
            return Fail(node, "\"" + element.text + "\" is not an xsd:integer");
        if (element.type.local == "QName") {
            // The value is resolved to a URI and a local name because its prefix has meaning only
            // in the source. The writer then uses its own prefix for that URI in place of
            // element.text.
            element.isQNameValue = true;
            return ResolveQName(node, TrimmedText(element.text), element.qnameValue);
        }
        return true;
    }

    static std::string TrimmedText(const std::string& text)
    {
        size_t begin = text.find_first_not_of(" \t\r\n");
        if (begin == std::string::npos) return std::string();
        // A character other than whitespace exists here, so the last search succeeds. For " 12 "
        // the first is at 1 and the last at 2, which gives a length of 2 - 1 + 1 = 2.
        return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
    }

    Document& m_document;
    std::string& m_error;
};

}  // namespace

bool DocumentReader::ReadStream(IStream* stream, std::string& bytes, std::string& error)
{
    bytes.clear();
    char buffer[16384];
    for (;;) {
        ULONG read = 0;
        HRESULT hr = stream->Read(buffer, sizeof buffer, &read);
        if (FAILED(hr)) {
            error = "the stream cannot be read";
            return false;
        }
        // The count comes from the stream's implementation. A value above the buffer size would
        // make append read past the end of buffer.
        if (read > sizeof buffer) read = sizeof buffer;
        bytes.append(buffer, read);
        // Checked after each block, so memory stays within one buffer of the limit. A document of
        // exactly kMaxDocumentBytes passes.
        if (bytes.size() > kMaxDocumentBytes) {
            error = TooLarge(bytes.size() + RestOf(stream));
            return false;
        }
        // S_FALSE marks a short read at the end of the stream; its bytes were appended above
        // before leaving. A stream that ends with S_OK and zero bytes is handled by the first
        // test.
        if (read == 0 || hr == S_FALSE) return true;
    }
}

// The bytes left in the stream, counted (up to a bound) for the message.
size_t DocumentReader::RestOf(IStream* stream)
{
    constexpr size_t kMaxCounted = size_t(1) << 31;
    char buffer[65536];
    size_t rest = 0;
    // The bound ends the loop for a stream that never ends. A failed read also ends it, so the
    // size in the message can be lower than the real one.
    while (rest < kMaxCounted) {
        ULONG read = 0;
        HRESULT hr = stream->Read(buffer, sizeof buffer, &read);
        if (FAILED(hr) || read == 0) break;
        rest += std::min<size_t>(read, sizeof buffer);
        if (hr == S_FALSE) break;
    }
    return rest;
}

std::string DocumentReader::TooLarge(size_t size)
{
    return "the document is too large: " + FormatInteger(size) + " bytes, more than the " +
           FormatInteger(kMaxDocumentBytes) + " bytes accepted";
}

bool DocumentReader::Parse(const std::string& bytes, ElementKind rootKind, Document& document, std::string& error)
{
    // The second test keeps the conversion to int below in range, whatever kMaxDocumentBytes is
    // set to.
    if (bytes.size() > kMaxDocumentBytes || bytes.size() > size_t(INT32_MAX)) {
        error = TooLarge(bytes.size());
        return false;
    }
    std::unique_ptr<xmlParserCtxt, ParserContextDeleter> context(xmlNewParserCtxt());
    if (!context) {
        error = "out of memory";
        return false;
    }
    // The handlers must be in place before xmlCtxtReadMemory, which calls them while it parses.
    context->sax->internalSubset = RefuseInternalSubset;
    context->sax->warning = IgnoreDiagnostic;
    context->sax->error = IgnoreDiagnostic;
    // Structured errors stay with the context (read below), never on stderr.
    context->sax->serror = [](void*, auto*) {};
    context->_private = nullptr;
    // XML_PARSE_HUGE is left out, so libxml2's own limit on nesting depth holds. That also bounds
    // the recursion in Builder.
    const int options = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
    std::unique_ptr<xmlDoc, DocDeleter> doc(
        xmlCtxtReadMemory(context.get(), bytes.data(), int(bytes.size()), nullptr, nullptr, options));
    // Tested before the well-formedness, so that a parse stopped by RefuseInternalSubset is
    // reported as a DOCTYPE and not as a syntax error.
    if (context->_private) {
        error = "a DOCTYPE is not allowed";
        return false;
    }
    // Namespace faults, such as an element with an undeclared prefix, clear nsWellFormed and can
    // leave wellFormed set, so both are needed.
    if (!doc || !context->wellFormed || !context->nsWellFormed) {
        const xmlError* last = xmlCtxtGetLastError(context.get());
        error = "not well-formed XML";
        if (last && last->message) {
            // libxml2 ends its messages with a newline, which is cut off to keep the error on one
            // line.
            std::string message = last->message;
            while (!message.empty() && message.back() == '\n') message.pop_back();
            error += " (line " + FormatInteger(last->line) + ": " + message + ")";
        }
        return false;
    }
    if (doc->intSubset || doc->extSubset) {
        error = "a DOCTYPE is not allowed";
        return false;
    }
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) {
        error = "the document has no root element";
        return false;
    }
    // The caller's document is replaced only from here on; the failures above leave it as it was.
    document = Document();
    return Builder(document, error).Build(root, rootKind);
}

}  // namespace printschema
}  // namespace platform
