#include "PrintSchemaDocument.h"

#include <charconv>
#include <limits>
#include <cstring>

namespace platform {
namespace printschema {

const char* const kFrameworkUri = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
const char* const kKeywordsUri = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
const char* const kSchemaInstanceUri = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kSchemaUri = "http://www.w3.org/2001/XMLSchema";

bool QName::operator==(const QName& other) const
{
    if (resolved != other.resolved || local != other.local) return false;
    return resolved ? uri == other.uri : prefix == other.prefix;
}

bool QName::Is(const char* namespaceUri, const char* localName) const
{
    return resolved && uri == namespaceUri && local == localName;
}

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

KeywordScope ScopeOfKeyword(const std::string& localName)
{
    if (StartsWith(localName, "Job")) return KeywordScope::Job;
    if (StartsWith(localName, "Document")) return KeywordScope::Document;
    if (StartsWith(localName, "Page")) return KeywordScope::Page;
    return KeywordScope::None;
}

const Element* Element::FindChild(ElementKind k, const QName& n) const
{
    for (const Element& child : children)
        if (child.IsNamed(k, n)) return &child;
    return nullptr;
}

Element* Element::FindChild(ElementKind k, const QName& n)
{
    for (Element& child : children)
        if (child.IsNamed(k, n)) return &child;
    return nullptr;
}

const Element* Element::FindChild(ElementKind k, const char* namespaceUri, const char* localName) const
{
    for (const Element& child : children)
        if (child.kind == k && child.hasName && child.name.Is(namespaceUri, localName)) return &child;
    return nullptr;
}

const std::string* Element::ValueText() const
{
    for (const Element& child : children)
        if (child.kind == ElementKind::Value) return &child.text;
    return nullptr;
}

Element MakeValue(const std::string& text, const char* xsdType)
{
    Element value;
    value.kind = ElementKind::Value;
    value.hasType = true;
    value.type.uri = kSchemaUri;
    value.type.local = xsdType;
    value.text = text;
    return value;
}

Element MakeIntegerValue(long long value)
{
    return MakeValue(FormatInteger(value), "integer");
}

bool ParseInteger(const std::string& text, long long& value)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    size_t end = text.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos) return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    if (*first == '+') {
        ++first;
        if (first != last && *first == '-') return false;
    }
    auto [ptr, ec] = std::from_chars(first, last, value);
    // A number past the range of 64 bits is still a number: it saturates, so
    // that a range check clamps it like any other number beyond its bound.
    if (ec == std::errc::result_out_of_range && ptr == last) {
        value = *first == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
        return true;
    }
    return ec == std::errc() && ptr == last && first != last;
}

std::string NameKey(const Element& element)
{
    const QName& name = element.name;
    return std::to_string(static_cast<int>(element.kind)) + (name.resolved ? "{" + name.uri + "}" : name.prefix + ":") +
           name.local;
}

std::string FormatInteger(long long value)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace printschema
}  // namespace platform
