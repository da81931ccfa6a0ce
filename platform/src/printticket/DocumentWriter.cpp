/*
 * Turns a Document back into XML by building a libxml2 tree and dumping it. The writer keeps one
 * prefix for each namespace URI: the constructor sets the fixed ones, AddDeclarations adds those
 * of the sources, and Write adds new ones for URIs still without a prefix. Since names in a
 * Document are held as URI and local name, TreeBuilder can spell them with these prefixes whatever
 * the source used. AddDeclarations must therefore come before Write for the prefixes of a source
 * to be kept.
 */
#include "DocumentWriter.h"

#include <libxml/tree.h>

#include <memory>

namespace platform {
namespace printschema {
namespace {

// Indexed by the value of ElementKind, so it must follow the order of the enumeration. Extension
// has no entry, which is why Append handles it before the lookup.
const char* const kElementNames[] = {"PrintTicket",   "PrintCapabilities", "Feature",  "Option",
                                     "ParameterDef",  "ParameterInit",     "ParameterRef", "Property",
                                     "ScoredProperty", "Value"};

struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// The pointer is valid as long as the string lives. A temporary passed in a call lasts until that
// call ends, which is enough because libxml2 copies the text.
const xmlChar* X(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

// Writes the elements of one document with the prefixes of a declaration set.
class TreeBuilder {
public:
    // Keeps a reference to the map, which must outlive the builder and be complete before the
    // first Append.
    explicit TreeBuilder(const std::map<std::string, std::string>& prefixOfUri) : m_prefixOfUri(prefixOfUri) {}

    void Append(xmlNode* parent, xmlNs* framework, const Element& element) const
    {
        if (element.kind == ElementKind::Extension) {
            AppendExtension(parent, element);
            return;
        }
        xmlNode* node = xmlNewChild(parent, framework, BAD_CAST kElementNames[static_cast<int>(element.kind)],
                                    nullptr);
        if (element.hasName) xmlNewProp(node, BAD_CAST "name", X(Text(element.name)));
        WriteExtensionAttributes(node, element.extensionAttributes);
        if (element.kind == ElementKind::Value) {
            if (element.hasType) {
                // Finds the declaration Write put on the root. The node is already attached to its
                // parent, so the search can climb to it.
                xmlNs* xsi = xmlSearchNsByHref(parent->doc, node, BAD_CAST kSchemaInstanceUri);
                xmlNewNsProp(node, xsi, BAD_CAST "type", X(Text(element.type)));
            }
            // A QName value is spelled again with the writer's prefix, since the one in
            // element.text may be bound differently here.
            std::string text = element.isQNameValue ? Text(element.qnameValue) : element.text;
            // xmlNodeAddContent takes raw text; characters such as & and < are escaped when the
            // document is dumped.
            xmlNodeAddContent(node, X(text));
            return;
        }
        for (const Element& child : element.children) Append(node, framework, child);
    }

    // The namespaces of extension attributes are declared on the root.
    static void WriteExtensionAttributes(xmlNode* node, const std::vector<ExtensionAttribute>& attributes)
    {
        for (const ExtensionAttribute& attribute : attributes) {
            xmlNs* ns = xmlSearchNsByHref(node->doc, node, X(attribute.uri));
            if (ns) xmlNewNsProp(node, ns, X(attribute.local), X(attribute.value));
        }
    }

private:
    static void AppendExtension(xmlNode* parent, const Element& element)
    {
        // An extension whose copy failed in the reader has no root and is left out without an
        // error.
        xmlNode* root = element.extension ? xmlDocGetRootElement(element.extension.get()) : nullptr;
        // Copied because the extension belongs to the source Document, which must stay unchanged
        // and can be written again.
        xmlNode* copy = root ? xmlDocCopyNode(root, parent->doc, 1) : nullptr;
        if (!copy) return;
        xmlAddChild(parent, copy);
        // Runs after xmlAddChild so that the search for namespaces can reach the declarations on
        // the root.
        xmlReconciliateNs(parent->doc, copy);
    }

    std::string Text(const QName& name) const
    {
        // An unresolved name goes out exactly as it was read, with its undeclared prefix.
        if (!name.resolved) return name.prefix + ":" + name.local;
        auto found = m_prefixOfUri.find(name.uri);
        return found == m_prefixOfUri.end() ? name.local : found->second + ":" + name.local;
    }

    const std::map<std::string, std::string>& m_prefixOfUri;
};

void CollectAttributeUris(const std::vector<ExtensionAttribute>& attributes, std::vector<std::string>& uris)
{
    for (const ExtensionAttribute& attribute : attributes) uris.push_back(attribute.uri);
}

// Gathers the URIs that names, types, QName values and foreign attributes need. Unresolved names
// have no URI and add nothing; duplicates are harmless, as Declare ignores a known URI.
void CollectUris(const Element& element, std::vector<std::string>& uris)
{
    CollectAttributeUris(element.extensionAttributes, uris);
    if (element.hasName && element.name.resolved) uris.push_back(element.name.uri);
    if (element.hasType && element.type.resolved) uris.push_back(element.type.uri);
    if (element.isQNameValue && element.qnameValue.resolved) uris.push_back(element.qnameValue.uri);
    for (const Element& child : element.children) CollectUris(child, uris);
}

}  // namespace

DocumentWriter::DocumentWriter()
{
    // Declared first so that a source cannot take these prefixes: if it binds "psf" to another
    // URI, that URI gets a new name.
    Declare("psf", kFrameworkUri);
    Declare("psk", kKeywordsUri);
    Declare("xsi", kSchemaInstanceUri);
    Declare("xsd", kSchemaUri);
}

void DocumentWriter::Declare(const std::string& prefix, const std::string& uri)
{
    // The first prefix given to a URI stays; later declarations of the same URI are ignored.
    if (m_prefixOfUri.count(uri)) return;
    // An empty prefix, from a default namespace or from Write, also gets a new name. Names in
    // values and attributes thus carry a visible prefix.
    std::string chosen = prefix.empty() || m_usedPrefixes.count(prefix) ? NewPrefix() : prefix;
    m_prefixOfUri[uri] = chosen;
    m_usedPrefixes.insert(chosen);
    m_declarations.push_back({chosen, uri});
}

std::string DocumentWriter::NewPrefix() const
{
    for (int i = 1;; ++i) {
        std::string number = std::to_string(i);
        // Pads to four digits: 1 gives "ns0001" and 12 gives "ns0012". From five digits on there
        // is no padding, and the min keeps the unsigned subtraction from wrapping.
        std::string candidate = "ns" + std::string(4 - std::min<size_t>(4, number.size()), '0') + number;
        if (!m_usedPrefixes.count(candidate)) return candidate;
    }
}

void DocumentWriter::AddDeclarations(const Document& source)
{
    // Prefixes written unresolved stay as they are: no declaration may bind them.
    for (const std::string& prefix : source.unresolvedPrefixes) m_usedPrefixes.insert(prefix);
    // An empty URI comes from xmlns="", which removes a default namespace and declares nothing.
    for (const NamespaceDeclaration& declaration : source.declarations)
        if (!declaration.uri.empty()) Declare(declaration.prefix, declaration.uri);
}

std::string DocumentWriter::Write(const Document& document) const
{
    // Works on a copy, so the method stays const and prefixes added for this document do not carry
    // over to the next one.
    DocumentWriter scope(*this);
    // Reserved before the new declarations, so that NewPrefix cannot hand out a prefix that the
    // document uses unresolved.
    for (const std::string& prefix : document.unresolvedPrefixes) scope.m_usedPrefixes.insert(prefix);
    std::vector<std::string> uris;
    CollectAttributeUris(document.extensionAttributes, uris);
    for (const Element& child : document.children) CollectUris(child, uris);
    for (const std::string& uri : uris) scope.Declare("", uri);

    std::unique_ptr<xmlDoc, DocDeleter> doc(xmlNewDoc(BAD_CAST "1.0"));
    const char* rootName = kElementNames[static_cast<int>(document.rootKind)];
    xmlNode* root = xmlNewDocNode(doc.get(), nullptr, BAD_CAST rootName, nullptr);
    xmlDocSetRootElement(doc.get(), root);
    xmlNs* framework = nullptr;
    // The root needs its declarations before attributes and children are added, since those look
    // their namespaces up there. The framework namespace is among them, as the constructor
    // declares it.
    for (const NamespaceDeclaration& declaration : scope.m_declarations) {
        xmlNs* ns = xmlNewNs(root, X(declaration.uri), X(declaration.prefix));
        if (declaration.uri == kFrameworkUri) framework = ns;
    }
    xmlSetNs(root, framework);
    xmlNewProp(root, BAD_CAST "version", X(document.version.empty() ? std::string("1") : document.version));
    TreeBuilder::WriteExtensionAttributes(root, document.extensionAttributes);
    TreeBuilder builder(scope.m_prefixOfUri);
    for (const Element& child : document.children) builder.Append(root, framework, child);

    xmlChar* text = nullptr;
    int size = 0;
    // The last argument asks for indentation. libxml2 adds none inside an element that holds text,
    // so the content of a Value is unchanged.
    xmlDocDumpFormatMemoryEnc(doc.get(), &text, &size, "UTF-8", 1);
    std::string result(reinterpret_cast<const char*>(text), size_t(size > 0 ? size : 0));
    // The buffer was allocated by libxml2 and is released with xmlFree once result holds its own
    // copy.
    xmlFree(text);
    return result;
}

}  // namespace printschema
}  // namespace platform
