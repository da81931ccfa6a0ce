#include "TicketValidator.h"

#include <algorithm>
#include <charconv>
#include <locale>
#include <sstream>

namespace platform {
namespace printschema {
namespace {

const Element* FindRoot(const Document& document, ElementKind kind, const QName& name)
{
    for (const Element& child : document.children)
        if (child.IsNamed(kind, name)) return &child;
    return nullptr;
}

bool SameScoredProperties(const Element& a, const Element& b)
{
    size_t count = 0;
    for (const Element& property : a.children) {
        if (property.kind != ElementKind::ScoredProperty) continue;
        ++count;
        const Element* other = b.FindChild(ElementKind::ScoredProperty, property.name);
        const std::string* mine = property.ValueText();
        const std::string* theirs = other ? other->ValueText() : nullptr;
        if (!mine || !theirs || *mine != *theirs) return false;
    }
    return count > 0;
}

// The text of a ParameterDef property's value, or null.
const std::string* DefinitionValue(const Element& definition, const char* keyword)
{
    const Element* property = definition.FindChild(ElementKind::Property, kKeywordsUri, keyword);
    return property ? property->ValueText() : nullptr;
}

std::string DataTypeOf(const Element& definition)
{
    const Element* property = definition.FindChild(ElementKind::Property, kKeywordsUri, "DataType");
    if (!property) return "string";
    for (const Element& value : property->children)
        if (value.kind == ElementKind::Value && value.isQNameValue && value.qnameValue.uri == kSchemaUri)
            return value.qnameValue.local;
    return "string";
}

bool ParseDecimal(const std::string& text, double& value)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    stream >> value;
    if (!stream) return false;
    stream >> std::ws;
    return stream.eof();
}

std::string FormatDecimal(double value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

size_t CharacterCount(const std::string& utf8)
{
    return size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

template <class T, class Parse>
bool Clamp(const Element& definition, Parse parse, T& value)
{
    T bound;
    const std::string* minimum = DefinitionValue(definition, "MinValue");
    const std::string* maximum = DefinitionValue(definition, "MaxValue");
    if (minimum && parse(*minimum, bound) && value < bound) {
        value = bound;
        return true;
    }
    if (maximum && parse(*maximum, bound) && value > bound) {
        value = bound;
        return true;
    }
    return false;
}

bool LengthInRange(const Element& definition, const std::string& text)
{
    long long limit = 0;
    const std::string* minimum = DefinitionValue(definition, "MinLength");
    const std::string* maximum = DefinitionValue(definition, "MaxLength");
    size_t length = CharacterCount(text);
    if (minimum && ParseInteger(*minimum, limit) && (limit > 0 && length < size_t(limit))) return false;
    if (maximum && ParseInteger(*maximum, limit) && (limit < 0 || length > size_t(limit))) return false;
    return true;
}

}  // namespace

TicketValidator::TicketValidator(const Document& capabilities) : m_capabilities(capabilities) {}

const Element* TicketValidator::FindFeature(const QName& name) const
{
    return FindRoot(m_capabilities, ElementKind::Feature, name);
}

const Element* TicketValidator::FindParameterDef(const QName& name) const
{
    return FindRoot(m_capabilities, ElementKind::ParameterDef, name);
}

const Element* TicketValidator::FindOption(const Element& capabilitiesFeature, const Element& ticketOption)
{
    for (const Element& option : capabilitiesFeature.children) {
        if (option.kind != ElementKind::Option) continue;
        if (ticketOption.hasName ? (option.hasName && option.name == ticketOption.name)
                                 : SameScoredProperties(ticketOption, option))
            return &option;
    }
    return nullptr;
}

Element TicketValidator::DefaultOption(const Element& capabilitiesFeature)
{
    Element option;
    option.kind = ElementKind::Option;
    for (const Element& candidate : capabilitiesFeature.children) {
        if (candidate.kind != ElementKind::Option) continue;
        option.hasName = candidate.hasName;
        option.name = candidate.name;
        for (const Element& child : candidate.children)
            if (child.kind == ElementKind::ScoredProperty) option.children.push_back(child);
        break;
    }
    return option;
}

bool TicketValidator::ValidateFeature(Element& feature, const Element& described) const
{
    bool offersOptions = std::any_of(described.children.begin(), described.children.end(),
                                     [](const Element& e) { return e.kind == ElementKind::Option; });
    if (!offersOptions) return false;
    size_t before = feature.children.size();
    auto unlisted = [&](const Element& e) { return e.kind == ElementKind::Option && !FindOption(described, e); };
    feature.children.erase(std::remove_if(feature.children.begin(), feature.children.end(), unlisted),
                           feature.children.end());
    bool changed = feature.children.size() != before;
    bool hasOption = std::any_of(feature.children.begin(), feature.children.end(),
                                 [](const Element& e) { return e.kind == ElementKind::Option; });
    if (!hasOption) {
        feature.children.insert(feature.children.begin(), DefaultOption(described));
        changed = true;
    }
    return changed;
}

bool TicketValidator::ValidateParameter(Element& init, const Element& definition) const
{
    Element& value = *std::find_if(init.children.begin(), init.children.end(),
                                   [](const Element& e) { return e.kind == ElementKind::Value; });
    std::string type = DataTypeOf(definition);
    const std::string* fallback = DefinitionValue(definition, "DefaultValue");
    bool valid = true;
    bool changed = false;
    std::string text = value.text;
    if (type == "integer") {
        long long number = 0;
        valid = ParseInteger(text, number);
        if (valid && Clamp<long long>(definition, ParseInteger, number)) {
            text = FormatInteger(number);
            changed = true;
        }
    } else if (type == "decimal") {
        double number = 0;
        valid = ParseDecimal(text, number);
        if (valid && Clamp<double>(definition, ParseDecimal, number)) {
            text = FormatDecimal(number);
            changed = true;
        }
    } else {
        valid = LengthInRange(definition, text);
    }
    if (!valid) {
        text = fallback ? *fallback : std::string();
        changed = true;
    }
    if (changed) value = MakeValue(text, type == "integer" || type == "decimal" ? type.c_str() : "string");
    return changed;
}

bool TicketValidator::Validate(Document& ticket) const
{
    bool changed = false;
    std::vector<Element> kept;
    for (Element& element : ticket.children) {
        if (element.kind == ElementKind::Feature) {
            // A feature the driver does not describe is the driver's or the
            // application's own setting: it passes unvalidated. One whose
            // prefix is not declared cannot be written back and goes.
            const Element* described = FindFeature(element.name);
            if (!described && !element.name.resolved) continue;
            if (described) changed |= ValidateFeature(element, *described);
        } else if (element.kind == ElementKind::ParameterInit) {
            const Element* definition = FindParameterDef(element.name);
            if (!definition) continue;
            changed |= ValidateParameter(element, *definition);
        }
        kept.push_back(std::move(element));
    }
    ticket.children = std::move(kept);
    changed |= CompleteParameters(ticket);
    return changed;
}

// A chosen option that takes parameters gets what the capabilities' option
// refers to: its parameter ScoredProperties, and every parameter the ticket
// does not set with the definition's default value.
bool TicketValidator::CompleteParameters(Document& ticket) const
{
    std::vector<QName> referenced;
    bool changed = false;
    for (Element& feature : ticket.children) {
        const Element* described = feature.kind == ElementKind::Feature ? FindFeature(feature.name) : nullptr;
        if (!described) continue;
        for (Element& option : feature.children) {
            const Element* offered = option.kind == ElementKind::Option ? FindOption(*described, option) : nullptr;
            if (!offered) continue;
            for (const Element& scored : offered->children) {
                if (scored.kind != ElementKind::ScoredProperty) continue;
                for (const Element& reference : scored.children) {
                    if (reference.kind != ElementKind::ParameterRef || !reference.hasName) continue;
                    referenced.push_back(reference.name);
                    if (option.FindChild(ElementKind::ScoredProperty, scored.name)) continue;
                    option.children.push_back(scored);
                    changed = true;
                }
            }
        }
    }
    for (const QName& name : referenced) {
        if (FindRoot(ticket, ElementKind::ParameterInit, name)) continue;
        const Element* definition = FindParameterDef(name);
        const std::string* fallback = definition ? DefinitionValue(*definition, "DefaultValue") : nullptr;
        if (!fallback) continue;
        std::string type = DataTypeOf(*definition);
        Element init;
        init.kind = ElementKind::ParameterInit;
        init.hasName = true;
        init.name = name;
        init.children.push_back(MakeValue(*fallback, type == "integer" || type == "decimal" ? type.c_str() : "string"));
        ticket.children.push_back(std::move(init));
        changed = true;
    }
    return changed;
}

}  // namespace printschema
}  // namespace platform
