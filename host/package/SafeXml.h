// libxml2 parsing for package parts that come from untrusted input: no DTD
// loading, no entity substitution, no network; a document that declares a
// DOCTYPE is refused.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

namespace host {
namespace package {

class XmlDocument {
public:
    // Parses text; on failure returns null and says why in error.
    static std::unique_ptr<XmlDocument> Parse(const std::string& text, std::string* error);
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    xmlNodePtr Root() const;
    xmlDocPtr Document() const { return m_document; }

private:
    explicit XmlDocument(xmlDocPtr document) : m_document(document) {}
    xmlDocPtr m_document;
};

// The element children of a node.
std::vector<xmlNodePtr> ChildElements(xmlNodePtr node);
// The local name and namespace of an element ("" when none).
std::string LocalName(xmlNodePtr node);
std::string NamespaceOf(xmlNodePtr node);
// An attribute without namespace; false when absent.
bool Attribute(xmlNodePtr node, const char* name, std::string* value);

// Text escaped for an attribute value in double quotes.
std::string EscapeAttribute(const std::string& text);

}  // namespace package
}  // namespace host
