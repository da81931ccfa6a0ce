// An in-memory Print Schema document (PrintTicket or PrintCapabilities) with
// every name resolved to its namespace URI, so that documents that bind
// different prefixes to the same namespace compare equal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _xmlDoc;

namespace platform {
namespace printschema {

extern const char* const kFrameworkUri;
extern const char* const kKeywordsUri;
extern const char* const kSchemaInstanceUri;
extern const char* const kSchemaUri;

// A qualified name. A prefix that no declaration binds is kept as written
// (unresolved): such a name matches only the same prefix text.
struct QName {
    std::string uri;
    std::string local;
    std::string prefix;  // as written, for unresolved names
    bool resolved = true;

    bool operator==(const QName& other) const;
    bool operator!=(const QName& other) const { return !(*this == other); }
    bool Is(const char* namespaceUri, const char* localName) const;
};

enum class ElementKind {
    PrintTicket,
    PrintCapabilities,
    Feature,
    Option,
    ParameterDef,
    ParameterInit,
    ParameterRef,
    Property,
    ScoredProperty,
    Value,
    // An element of another namespace: kept as written, never interpreted.
    Extension,
};

enum class KeywordScope { None, Job, Document, Page };

// The scope a keyword's local name gives by its prefix ("Job", "Document",
// "Page"); None for a name without one.
KeywordScope ScopeOfKeyword(const std::string& localName);

// An attribute of another namespace on a framework element, kept as written.
struct ExtensionAttribute {
    std::string uri;
    std::string local;
    std::string value;
};

struct Element {
    ElementKind kind = ElementKind::Value;
    bool hasName = false;
    QName name;
    // Value only: its xsi:type and text (a QName value also resolved).
    bool hasType = false;
    QName type;
    std::string text;
    bool isQNameValue = false;
    QName qnameValue;
    std::vector<Element> children;
    std::vector<ExtensionAttribute> extensionAttributes;
    // Extension only: a document whose root is a copy of the element, with
    // the declarations it needs.
    std::shared_ptr<_xmlDoc> extension;
    long line = 0;

    bool IsNamed(ElementKind k, const QName& n) const { return kind == k && hasName && name == n; }
    const Element* FindChild(ElementKind k, const QName& n) const;
    Element* FindChild(ElementKind k, const QName& n);
    const Element* FindChild(ElementKind k, const char* namespaceUri, const char* localName) const;
    // The text of this Property's or ScoredProperty's Value child, or null.
    const std::string* ValueText() const;
};

struct NamespaceDeclaration {
    std::string prefix;  // empty for a default namespace
    std::string uri;
};

struct Document {
    ElementKind rootKind = ElementKind::PrintTicket;
    std::string version;
    std::vector<Element> children;
    std::vector<NamespaceDeclaration> declarations;  // in document order
    std::vector<std::string> unresolvedPrefixes;
    std::vector<ExtensionAttribute> extensionAttributes;  // of the root
};

// Builds a value element of type xsd:integer or xsd:string.
Element MakeIntegerValue(long long value);
Element MakeValue(const std::string& text, const char* xsdType);

bool ParseInteger(const std::string& text, long long& value);
// The key under which a named element is unique among its siblings: kind and
// name as QName::operator== compares them.
std::string NameKey(const Element& element);
std::string FormatInteger(long long value);

}  // namespace printschema
}  // namespace platform
