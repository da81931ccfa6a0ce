/*
 * Turns a driver's PrintCapabilities into a model and uses it to list, check and apply Name=Value
 * settings on a PrintTicket. The DriverCapabilities constructor reads features and parameters
 * first and then marks the options the default ticket chooses; after that the model stays as it
 * is. Apply, Override and ChosenOption find their settings through ResolveSetting, whose results
 * point into the model. Capabilities and ticket may use different prefixes for one namespace, so
 * names are compared as QName and rewritten when copied across. Edits are made on a parsed copy of
 * the ticket, and the caller gets text back.
 */
#include "host/cli/TicketOptions.h"

#include "host/cli/TicketCheck.h"

#include "host/package/SafeXml.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace host {
namespace cli {

namespace {

using package::Attribute;
using package::ChildElements;
using package::LocalName;
using package::NamespaceOf;
using package::XmlDocument;

constexpr const char* kFramework = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
constexpr const char* kKeywords = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
constexpr const char* kInstance = "http://www.w3.org/2001/XMLSchema-instance";

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// A name apart from its prefix: equal when namespace and local part are equal, whatever prefixes
// the two documents use. The comparison is case-sensitive, unlike Model::Matches, which serves
// names typed by the user.
struct QName {
    std::string uri;
    std::string local;
    bool operator==(const QName& other) const { return uri == other.uri && local == other.local; }
};

// A QName text ("psk:ISOA4") resolved at an element; no uri when its prefix
// is not declared there.
QName Resolve(xmlNodePtr node, const std::string& text)
{
    // "psk:ISOA4" splits into prefix "psk" and local part "ISOA4". Text without a colon is looked
    // up with a null prefix, which libxml2 takes as the default namespace in scope at node.
    size_t colon = text.find(':');
    std::string prefix = colon == std::string::npos ? "" : text.substr(0, colon);
    xmlNsPtr ns = xmlSearchNs(node->doc, node, prefix.empty() ? nullptr : X(prefix.c_str()));
    return QName{ns && ns->href ? reinterpret_cast<const char*>(ns->href) : "",
                 colon == std::string::npos ? text : text.substr(colon + 1)};
}

bool IsFramework(xmlNodePtr node, const char* local)
{
    return LocalName(node) == local && NamespaceOf(node) == kFramework;
}

// An element without a name attribute gives an empty QName, which callers read as having no
// keyword.
QName NameOf(xmlNodePtr node)
{
    std::string text;
    return Attribute(node, "name", &text) ? Resolve(node, text) : QName{};
}

std::string Content(xmlNodePtr node)
{
    xmlChar* text = xmlNodeGetContent(node);
    std::string content = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return content;
}

// The text of a psf:Property (psk:DisplayName, psk:DefaultValue, ...) of an element.
std::string PropertyText(xmlNodePtr node, const char* keyword)
{
    // The first matching property that has a Value decides. An absent property and an empty one
    // both give an empty string, so callers cannot tell them apart.
    for (xmlNodePtr child : ChildElements(node)) {
        if (!IsFramework(child, "Property") || !(NameOf(child) == QName{kKeywords, keyword})) continue;
        for (xmlNodePtr value : ChildElements(child))
            if (IsFramework(value, "Value")) return Content(value);
    }
    return std::string();
}

std::string Lower(std::string text)
{
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

// The capabilities in the form that lookups need. Features lie in one flat list in document order,
// a parent before its sub-features, and are tied together by index. Settings resolved against the
// model keep pointers into these vectors, so the vectors must not change once the constructor is
// done.
struct DriverCapabilities::Model {
    struct Option {
        QName name;  // no local name for an option known only by its display name
        std::string label;
        xmlNodePtr node;
    };
    struct Feature {
        QName name;
        std::string label;  // "Name", or "Parent.Name" for a sub-feature
        std::string display;
        std::vector<Option> options;
        // Index into features, or -1 for a feature at the top level. An index stays good when the
        // vector grows, where a pointer would not.
        int parent = -1;
        // Index into options. It stays 0, the first option listed, unless the default ticket names
        // another; with no options it points at nothing, so check options before using it.
        size_t defaultOption = 0;
    };
    struct Parameter {
        QName name;
        std::string display;
        std::string type;
        std::string minimum;
        std::string maximum;
        std::string fallback;
        xmlNodePtr node;
    };

    // Owns the tree that Option::node and Parameter::node point into, so it has to live as long as
    // they are used. Its root also supplies the prefixes that Matches resolves.
    std::unique_ptr<XmlDocument> capabilities;
    std::vector<Feature> features;
    std::vector<Parameter> parameters;

    void ReadFeature(xmlNodePtr node, int parent)
    {
        Feature feature;
        feature.name = NameOf(node);
        // A sub-feature B of A gets the label "A.B", and one level further down "A.B.C", as the
        // parent's label is already complete here.
        feature.label = (parent >= 0 ? features[size_t(parent)].label + "." : "") + feature.name.local;
        feature.display = PropertyText(node, "DisplayName");
        feature.parent = parent;
        for (xmlNodePtr child : ChildElements(node)) {
            if (!IsFramework(child, "Option")) continue;
            Option option{NameOf(child), "", child};
            // An option without a name attribute is known by its display name, which then serves
            // as its label in lists, matching and error messages.
            option.label = option.name.local.empty() ? PropertyText(child, "DisplayName") : option.name.local;
            feature.options.push_back(option);
        }
        features.push_back(feature);
        // Taken after the push and before the recursion, which appends more features. The children
        // keep this index as their parent.
        int index = int(features.size() - 1);
        for (xmlNodePtr child : ChildElements(node))
            if (IsFramework(child, "Feature")) ReadFeature(child, index);
    }

    void ReadParameter(xmlNodePtr node)
    {
        Parameter parameter{NameOf(node), PropertyText(node, "DisplayName"), "", PropertyText(node, "MinValue"),
                            PropertyText(node, "MaxValue"), PropertyText(node, "DefaultValue"), node};
        std::string type = PropertyText(node, "DataType");
        // "xsd:integer" becomes "integer". Without a colon find gives npos, and npos + 1 wraps to
        // 0, so the whole text is kept; an empty type stays empty and is treated as "string"
        // later.
        parameter.type = type.substr(type.find(':') + 1);
        parameters.push_back(parameter);
    }

    // The default ticket's choice for every feature it names.
    void ReadDefaults(const std::string& ticketXml)
    {
        std::string error;
        std::unique_ptr<XmlDocument> ticket = ticketXml.empty() ? nullptr : XmlDocument::Parse(ticketXml, &error);
        // The default ticket is optional: an empty or unreadable one is no error and leaves each
        // feature with its first option as the default.
        if (!ticket) return;
        ReadDefaultsIn(ticket->Root());
    }

    void ReadDefaultsIn(xmlNodePtr parent)
    {
        for (xmlNodePtr node : ChildElements(parent)) {
            if (!IsFramework(node, "Feature")) continue;
            QName name = NameOf(node);
            // Features are matched by name alone, not by their place in the tree, so one choice in
            // the ticket reaches each feature of that name.
            for (Feature& feature : features) {
                if (!(feature.name == name)) continue;
                for (xmlNodePtr option : ChildElements(node)) {
                    if (!IsFramework(option, "Option")) continue;
                    QName chosen = NameOf(option);
                    for (size_t i = 0; i < feature.options.size(); ++i)
                        if (!chosen.local.empty() && feature.options[i].name == chosen) feature.defaultOption = i;
                }
            }
            // Sub-features sit inside their parent's Feature element, so the search goes on below
            // it.
            ReadDefaultsIn(node);
        }
    }

    // A feature or parameter by its name with or without prefix, or by a
    // sub-feature's own name where only one has it.
    bool Matches(const std::string& given, const std::string& label, const QName& name) const
    {
        // The full label is tried first, without regard to case. For a sub-feature labelled "A.B",
        // both "a.b" and "b" match; ResolveSetting refuses the short form if several features
        // answer to it.
        if (Lower(given) == Lower(label)) return true;
        size_t colon = given.find(':');
        std::string local = colon == std::string::npos ? given : given.substr(colon + 1);
        if (Lower(local) != Lower(name.local)) return false;
        if (colon == std::string::npos) return true;
        std::string prefix = given.substr(0, colon);
        // A typed prefix has the meaning that the root of the capabilities gives it, not the
        // ticket's. An undeclared prefix matches nothing here, even if the local part is right.
        xmlNsPtr ns = xmlSearchNs(capabilities->Document(), capabilities->Root(), X(prefix.c_str()));
        return ns && name.uri == reinterpret_cast<const char*>(ns->href);
    }

    std::string Offered() const
    {
        std::string text;
        for (const Feature& feature : features) text += (text.empty() ? "" : ", ") + feature.label;
        for (const Parameter& parameter : parameters) text += ", " + parameter.name.local;
        return text;
    }
};

namespace {

using Model = DriverCapabilities::Model;

// The ticket's prefix for a namespace, declared on the root when missing.
std::string PrefixFor(xmlNodePtr root, const std::string& uri, const std::string& wanted)
{
    // A namespace the root already knows keeps its prefix. An empty result means the default
    // namespace, and QNameText then writes the name without a colon, which Resolve reads back the
    // same way.
    xmlNsPtr ns = xmlSearchNsByHref(root->doc, root, X(uri.c_str()));
    if (ns) return ns->prefix ? reinterpret_cast<const char*>(ns->prefix) : "";
    std::string prefix = wanted.empty() ? "ns" : wanted;
    for (int n = 1; xmlSearchNs(root->doc, root, X(prefix.c_str())); ++n) prefix = wanted + std::to_string(n);
    xmlNewNs(root, X(uri.c_str()), X(prefix.c_str()));
    return prefix;
}

// The prefix the capabilities use for a namespace, passed on as the wish for a new declaration so
// that the ticket keeps familiar prefixes. Empty when there is none.
std::string PrefixIn(xmlNodePtr node, const std::string& uri)
{
    xmlNsPtr ns = xmlSearchNsByHref(node->doc, node, X(uri.c_str()));
    return ns && ns->prefix ? reinterpret_cast<const char*>(ns->prefix) : "";
}

std::string QNameText(xmlNodePtr root, const QName& name, const std::string& wantedPrefix)
{
    std::string prefix = PrefixFor(root, name.uri, wantedPrefix);
    return prefix.empty() ? name.local : prefix + ":" + name.local;
}

// Copies the QName texts of a capabilities subtree (name attributes and typed
// values) into the ticket's prefixes.
void RewriteQNames(xmlNodePtr from, xmlNodePtr to, xmlNodePtr root)
{
    for (const char* attribute : {"name"}) {
        std::string text;
        if (!Attribute(from, attribute, &text)) continue;
        QName name = Resolve(from, text);
        // A name whose prefix is not declared has no namespace to carry over, so its text stays as
        // copied.
        if (!name.uri.empty())
            xmlSetProp(to, X(attribute), X(QNameText(root, name, PrefixIn(from, name.uri)).c_str()));
    }
    xmlChar* type = xmlGetNsProp(from, X("type"), X(kInstance));
    if (type) {
        QName typeName = Resolve(from, reinterpret_cast<const char*>(type));
        xmlFree(type);
        xmlNsPtr instance = xmlSearchNsByHref(root->doc, root, X(kInstance));
        if (!instance) instance = xmlNewNs(root, X(kInstance), X("xsi"));
        if (!typeName.uri.empty())
            xmlSetNsProp(to, instance, X("type"), X(QNameText(root, typeName, PrefixIn(from, typeName.uri)).c_str()));
        // Only values typed QName hold a prefix in their text. Numbers and strings are left alone,
        // even a string that happens to contain a colon.
        if (typeName.local == "QName") {
            QName value = Resolve(from, Content(from));
            if (!value.uri.empty())
                xmlNodeSetContent(to, X(QNameText(root, value, PrefixIn(from, value.uri)).c_str()));
        }
    }
    xmlNodePtr source = from->children;
    // The two trees are walked in step, which works because to is a fresh deep copy of from. The
    // children of to are read only now, since setting the content above replaces them.
    xmlNodePtr copy = to->children;
    for (; source && copy; source = source->next, copy = copy->next)
        if (source->type == XML_ELEMENT_NODE) RewriteQNames(source, copy, root);
}

// The capabilities' option as a ticket option: its scored properties,
// parameter references and properties, without its display name.
xmlNodePtr TicketOption(const Model::Option& option, xmlNodePtr root)
{
    // The copy belongs to the ticket's document but is not yet linked into its tree. The caller
    // has to attach it, which ReplaceOptions does; the capabilities' own node is left untouched,
    // so one option can be used again.
    xmlNodePtr copy = xmlDocCopyNode(option.node, root->doc, 1);
    RewriteQNames(option.node, copy, root);
    for (xmlNodePtr child = copy->children; child;) {
        // Fetched first, because child may be freed below.
        xmlNodePtr next = child->next;
        if (child->type == XML_ELEMENT_NODE && IsFramework(child, "Property") &&
            NameOf(child) == QName{kKeywords, "DisplayName"}) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }
    return copy;
}

xmlNodePtr FindChild(xmlNodePtr parent, const char* element, const QName& name)
{
    for (xmlNodePtr child : ChildElements(parent))
        if (IsFramework(child, element) && NameOf(child) == name) return child;
    return nullptr;
}

xmlNodePtr NewFrameworkElement(xmlNodePtr parent, const char* element, const std::string& nameText)
{
    xmlNodePtr root = xmlDocGetRootElement(parent->doc);
    // The prefix comes from the ticket's root. With a null namespace xmlNewChild would give the
    // new element its parent's namespace instead.
    xmlNsPtr psf = xmlSearchNsByHref(root->doc, root, X(kFramework));
    xmlNodePtr node = xmlNewChild(parent, psf, X(element), nullptr);
    // An empty text means no name attribute at all, as for the Value element that SetParameter
    // makes.
    if (!nameText.empty()) xmlSetProp(node, X("name"), X(nameText.c_str()));
    return node;
}

// Leaves the feature with this one option and takes over ownership of it. Properties and
// sub-features of the feature stay, so changing a parent's option does not lose the choices made
// below it.
void ReplaceOptions(xmlNodePtr feature, xmlNodePtr option)
{
    for (xmlNodePtr child : ChildElements(feature)) {
        if (!IsFramework(child, "Option")) continue;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    xmlNodePtr first = nullptr;
    for (xmlNodePtr child : ChildElements(feature))
        if (IsFramework(child, "Feature") && !first) first = child;
    // The option goes ahead of the first sub-feature, or at the end where there is none.
    if (first)
        xmlAddPrevSibling(first, option);
    else
        xmlAddChild(feature, option);
}

// The ticket's element of a feature, made (with the capabilities' default
// option) where the ticket has none, its parents as well.
xmlNodePtr TicketFeature(const Model& model, size_t index, xmlNodePtr root)
{
    const Model::Feature& feature = model.features[index];
    // The recursion ends at the ticket's root, so missing ancestors are made from the outside in.
    // For "A.B" in a ticket with neither, A is made with its default option and then B inside it.
    xmlNodePtr parent = feature.parent < 0 ? root : TicketFeature(model, size_t(feature.parent), root);
    xmlNodePtr node = FindChild(parent, "Feature", feature.name);
    if (node) return node;
    std::string prefix = PrefixIn(model.capabilities->Root(), feature.name.uri);
    node = NewFrameworkElement(parent, "Feature", QNameText(root, feature.name, prefix));
    // A feature without options gets an empty element, as defaultOption has nothing to refer to
    // then.
    if (!feature.options.empty()) ReplaceOptions(node, TicketOption(feature.options[feature.defaultOption], root));
    return node;
}

// The first option that matches wins. The result is a reference into the model and not a copy, so
// it lasts as long as the model does.
const Model::Option& ChooseOption(const Model::Feature& feature, const std::string& value, const Model& model)
{
    for (const Model::Option& option : feature.options)
        if (model.Matches(value, option.label, option.name.local.empty() ? QName{"", option.label} : option.name))
            return option;
    std::string offered;
    for (const Model::Option& option : feature.options) offered += (offered.empty() ? "" : ", ") + option.label;
    throw OptionError("the driver has no option \"" + value + "\" for " + feature.label + " (it offers " + offered +
                       ")");
}

bool IsInteger(const std::string& text)
{
    // One leading sign is allowed but does not count as a digit: "+5" and "-12" pass, while "",
    // "-" and "1.5" do not.
    size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

// A whole number, saturated at the limits of 64 bits; false for other text.
bool ParseSaturated(const std::string& text, long long* value)
{
    // Blanks around the number are accepted, since Value texts in XML may have them. " 12 " gives
    // begin 1 and end 2, so "12" is tested; strtoll stops at the blank that follows.
    // "99999999999999999999" becomes 9223372036854775807, so it still compares as too large
    // against any smaller maximum.
    size_t begin = text.find_first_not_of(" \t\r\n"), end = text.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos || !IsInteger(text.substr(begin, end - begin + 1))) return false;
    *value = std::strtoll(text.c_str() + begin, nullptr, 10);
    return true;
}

std::string RangeText(const Model::Parameter& parameter)
{
    return parameter.minimum + ".." + parameter.maximum;
}

// A value typed for a parameter: of its type and within its range.
void CheckParameterValue(const Model::Parameter& parameter, const std::string& value)
{
    // Checked with IsInteger and not ParseSaturated, so a typed value may not have blanks around
    // it.
    if (parameter.type == "integer" && !IsInteger(value))
        throw OptionError(parameter.name.local + " takes a whole number, not \"" + value + "\"");
    if (parameter.type == "decimal" && value.find_first_not_of("0123456789.-+eE") != std::string::npos)
        throw OptionError(parameter.name.local + " takes a number, not \"" + value + "\"");
    long long number = 0, minimum = 0, maximum = 0;
    if (parameter.type != "integer" || !ParseSaturated(value, &number)) return;
    // A bound that is missing or not a whole number leaves its side open. With 1..999, both 1 and
    // 999 pass, 0 fails the first test and 1000 the second.
    if ((ParseSaturated(parameter.minimum, &minimum) && number < minimum) ||
        (ParseSaturated(parameter.maximum, &maximum) && number > maximum))
        throw OptionError(parameter.name.local + "=" + value + " is outside the range the driver offers (" +
                          RangeText(parameter) + ")");
}

void SetParameter(const Model::Parameter& parameter, const std::string& value, xmlNodePtr root, const Model& model)
{
    xmlNodePtr init = FindChild(root, "ParameterInit", parameter.name);
    // The old element is dropped and a new one made, so no type or text of the former value
    // remains.
    if (init) {
        xmlUnlinkNode(init);
        xmlFreeNode(init);
    }
    std::string prefix = PrefixIn(model.capabilities->Root(), parameter.name.uri);
    init = NewFrameworkElement(root, "ParameterInit", QNameText(root, parameter.name, prefix));
    xmlNodePtr text = NewFrameworkElement(init, "Value", "");
    xmlNsPtr instance = xmlSearchNsByHref(root->doc, root, X(kInstance));
    if (!instance) instance = xmlNewNs(root, X(kInstance), X("xsi"));
    // The value is labelled with the parameter's type from the capabilities; QNameText declares
    // the XML Schema namespace on the root if the ticket lacks it.
    std::string type = parameter.type.empty() ? "string" : parameter.type;
    xmlSetNsProp(text, instance, X("type"),
                 X(QNameText(root, QName{"http://www.w3.org/2001/XMLSchema", type}, "xsd").c_str()));
    // xmlNodeAddContent takes raw text, so a value such as "a & b" is stored as typed.
    // xmlNodeSetContent would expect it to be escaped already.
    xmlNodeAddContent(text, X(value.c_str()));
}

// One "Name=Value" setting, found among the capabilities' features and
// parameters.
struct Resolved {
    // On success either feature and option are set, or parameter is. The callers test option to
    // tell the two cases apart, and then rely on the other pointer without a check.
    int feature = -1;
    const Model::Option* option = nullptr;
    const Model::Parameter* parameter = nullptr;
    std::string value;
};

Resolved ResolveSetting(const Model& model, const std::string& setting)
{
    // The split is at the first equals sign, so "A=B=C" sets A to "B=C". "A=" is an empty value,
    // which is left to the checks of the feature or parameter.
    size_t equals = setting.find('=');
    if (equals == std::string::npos || equals == 0) throw OptionError("a setting is Name=Value, not \"" + setting + "\"");
    std::string name = setting.substr(0, equals);
    Resolved resolved;
    resolved.value = setting.substr(equals + 1);
    std::vector<size_t> features;
    for (size_t i = 0; i < model.features.size(); ++i)
        if (model.Matches(name, model.features[i].label, model.features[i].name)) features.push_back(i);
    // A short name shared by several sub-features is refused and not guessed; the message lists
    // the full labels, which tell them apart.
    if (features.size() > 1) {
        std::string which;
        for (size_t i : features) which += (which.empty() ? "" : ", ") + model.features[i].label;
        throw OptionError("\"" + name + "\" names more than one feature (" + which + ")");
    }
    if (features.size() == 1) {
        resolved.feature = int(features.front());
        resolved.option = &ChooseOption(model.features[features.front()], resolved.value, model);
        return resolved;
    }
    // Parameters are looked at only when no feature matches, so a feature hides a parameter of the
    // same name.
    auto parameter = std::find_if(model.parameters.begin(), model.parameters.end(),
                                  [&](const Model::Parameter& p) { return model.Matches(name, p.name.local, p.name); });
    if (parameter == model.parameters.end())
        throw OptionError("the driver has no feature or parameter \"" + name + "\" (it offers " + model.Offered() + ")");
    CheckParameterValue(*parameter, resolved.value);
    resolved.parameter = &*parameter;
    return resolved;
}

// The ticket's element of a feature, or null where the ticket (or the
// feature's parent) does not name it.
xmlNodePtr ExistingFeature(const Model& model, size_t index, xmlNodePtr root)
{
    // Unlike TicketFeature this makes nothing: a missing ancestor ends the search with null, and
    // Override then leaves the ticket as it is for that feature.
    const Model::Feature& feature = model.features[index];
    xmlNodePtr parent = feature.parent < 0 ? root : ExistingFeature(model, size_t(feature.parent), root);
    return parent ? FindChild(parent, "Feature", feature.name) : nullptr;
}

// Searches at any depth, since a ParameterRef may sit in a scored property inside an option.
bool RefersTo(xmlNodePtr node, const QName& parameter)
{
    for (xmlNodePtr child : ChildElements(node))
        if ((IsFramework(child, "ParameterRef") && NameOf(child) == parameter) || RefersTo(child, parameter)) return true;
    return false;
}

// The scope a keyword's name begins with, for labels.
std::string ScopeWord(const std::string& keyword)
{
    for (const char* scope : {"Job", "Document", "Page"})
        if (keyword.compare(0, std::strlen(scope), scope) == 0) return scope;
    return std::string();
}

std::string Serialize(xmlDocPtr document)
{
    xmlChar* text = nullptr;
    // The length comes from libxml2, which allocates the text; it is copied into the string before
    // being freed. Format 0 adds no indentation.
    int size = 0;
    xmlDocDumpFormatMemoryEnc(document, &text, &size, "UTF-8", 0);
    std::string xml(reinterpret_cast<const char*>(text), size_t(size));
    xmlFree(text);
    return xml;
}

}  // namespace

void CheckTicket(const std::string& xml, const std::string& source)
{
    // The size is tested before the parse, so an oversized ticket costs no parsing. The root must
    // be known to be a PrintTicket before its names are compared.
    CheckTicketSize(xml, source);
    std::string error;
    std::unique_ptr<XmlDocument> ticket = XmlDocument::Parse(xml, &error);
    if (!ticket) throw SettingError(source + ": the PrintTicket " + error);
    if (!IsFramework(ticket->Root(), "PrintTicket"))
        throw SettingError(source + ": is not a PrintTicket (its root element is \"" + LocalName(ticket->Root()) +
                           "\" in namespace \"" + NamespaceOf(ticket->Root()) + "\")");
    CheckNamesOnce(ticket->Root(), source);
}

// Fails with SettingError if the capabilities cannot be parsed; the default ticket cannot cause
// that error. It is read last because its choices are looked up among the features gathered by the
// loop.
DriverCapabilities::DriverCapabilities(const std::string& capabilitiesXml, const std::string& defaultTicketXml)
    : m_model(new Model)
{
    std::string error;
    m_model->capabilities = XmlDocument::Parse(capabilitiesXml, &error);
    if (!m_model->capabilities) throw SettingError("the driver's PrintCapabilities " + error);
    for (xmlNodePtr node : ChildElements(m_model->capabilities->Root())) {
        if (IsFramework(node, "Feature")) m_model->ReadFeature(node, -1);
        if (IsFramework(node, "ParameterDef")) m_model->ReadParameter(node);
    }
    m_model->ReadDefaults(defaultTicketXml);
}

DriverCapabilities::~DriverCapabilities() = default;

std::string DriverCapabilities::List() const
{
    // Display names that several keywords share get the keyword's scope.
    std::map<std::string, int> uses;
    for (const Model::Feature& feature : m_model->features)
        ++uses[feature.display.empty() ? feature.name.local : feature.display];
    for (const Model::Parameter& parameter : m_model->parameters)
        ++uses[parameter.display.empty() ? parameter.name.local : parameter.display];
    auto label = [&](const std::string& display, const std::string& keyword) {
        // If keywords JobStaple and DocumentStaple both show as "Staple", they are listed as
        // "Staple (Job)" and "Staple (Document)". A display name used once, or a keyword with none
        // of the known scopes, stays plain.
        std::string scope = uses[display] > 1 ? ScopeWord(keyword) : std::string();
        return scope.empty() ? display : display + " (" + scope + ")";
    };
    std::string text;
    for (const Model::Feature& feature : m_model->features) {
        const std::string display = feature.display.empty() ? feature.name.local : feature.display;
        // One line per feature, label/display name and then its options, with a star at the
        // default: "A/Name: X *Y".
        text += feature.label + "/" + label(display, feature.label) + ":";
        for (size_t i = 0; i < feature.options.size(); ++i)
            text += std::string(" ") + (i == feature.defaultOption ? "*" : "") + feature.options[i].label;
        text += "\n";
    }
    for (const Model::Parameter& parameter : m_model->parameters) {
        const std::string display = parameter.display.empty() ? parameter.name.local : parameter.display;
        text += parameter.name.local + "/" + label(display, parameter.name.local) + ": " +
                (parameter.type.empty() ? "string" : parameter.type);
        // One bound alone is enough for the range to be shown; the missing side stays blank, as in
        // "1..".
        if (!parameter.minimum.empty() || !parameter.maximum.empty())
            text += " " + parameter.minimum + ".." + parameter.maximum;
        if (!parameter.fallback.empty()) text += ", default " + parameter.fallback;
        text += "\n";
    }
    return text;
}

std::string DriverCapabilities::Apply(const std::string& ticketXml, const std::vector<std::string>& settings) const
{
    // Without settings the text comes back byte for byte, neither parsed nor serialized.
    if (settings.empty()) return ticketXml;
    std::string error;
    std::unique_ptr<XmlDocument> ticket = XmlDocument::Parse(ticketXml, &error);
    if (!ticket) throw SettingError("the PrintTicket " + error);
    xmlNodePtr root = ticket->Root();
    // Settings take effect in their order, so the last one for a feature or parameter wins. A
    // setting that cannot be resolved throws, and the caller gets no half-changed ticket.
    for (const std::string& setting : settings) {
        Resolved resolved = ResolveSetting(*m_model, setting);
        if (resolved.option)
            ReplaceOptions(TicketFeature(*m_model, size_t(resolved.feature), root), TicketOption(*resolved.option, root));
        else
            SetParameter(*resolved.parameter, resolved.value, root, *m_model);
    }
    return Serialize(ticket->Document());
}

std::string DriverCapabilities::Override(const std::string& ticketXml, const std::vector<std::string>& settings) const
{
    if (settings.empty()) return ticketXml;
    std::vector<Resolved> resolved;
    // All settings are resolved before the ticket is touched, so a wrong one is reported even if
    // this ticket would not have used it.
    for (const std::string& setting : settings) resolved.push_back(ResolveSetting(*m_model, setting));
    std::string error;
    std::unique_ptr<XmlDocument> ticket = XmlDocument::Parse(ticketXml, &error);
    if (!ticket) throw SettingError("the PrintTicket " + error);
    xmlNodePtr root = ticket->Root();
    bool changed = false;
    for (const Resolved& setting : resolved) {
        if (setting.option) {
            xmlNodePtr feature = ExistingFeature(*m_model, size_t(setting.feature), root);
            // A feature the ticket does not name is passed over, where Apply would add it.
            if (!feature) continue;
            ReplaceOptions(feature, TicketOption(*setting.option, root));
            changed = true;
        } else if (FindChild(root, "ParameterInit", setting.parameter->name)) {
            SetParameter(*setting.parameter, setting.value, root, *m_model);
            changed = true;
        }
    }
    // Keeps the text exactly as given when no setting applied. The pass below comes after all
    // options are in place, so a parameter is found whether its setting stands before or after
    // that of the option referring to it.
    if (!changed) return ticketXml;
    // An option chosen here that takes parameters gets the values given.
    for (const Resolved& setting : resolved)
        if (setting.parameter && !FindChild(root, "ParameterInit", setting.parameter->name) &&
            RefersTo(root, setting.parameter->name))
            SetParameter(*setting.parameter, setting.value, root, *m_model);
    return Serialize(ticket->Document());
}

bool DriverCapabilities::ChosenOption(const std::string& setting, std::string* feature, std::string* option) const
{
    Resolved resolved = ResolveSetting(*m_model, setting);
    // A parameter setting returns false and leaves both outputs as they were; a name or value that
    // cannot be resolved still throws, as in Apply.
    if (!resolved.option) return false;
    *feature = m_model->features[size_t(resolved.feature)].name.local;
    *option = resolved.option->name.local.empty() ? resolved.option->label : resolved.option->name.local;
    return true;
}

}  // namespace cli
}  // namespace host

namespace host {
namespace cli {

// Brings the ticket's whole-number parameters into the driver's range instead of refusing them, as
// a typed setting would be. Parameters of other types, and those the driver does not define, are
// left alone.
std::string DriverCapabilities::ClampParameters(const std::string& ticketXml, std::vector<std::string>* warnings) const
{
    std::string error;
    std::unique_ptr<XmlDocument> ticket = XmlDocument::Parse(ticketXml, &error);
    if (!ticket) throw SettingError("the PrintTicket " + error);
    bool changed = false;
    for (xmlNodePtr init : ChildElements(ticket->Root())) {
        if (!IsFramework(init, "ParameterInit")) continue;
        QName name = NameOf(init);
        for (const Model::Parameter& parameter : m_model->parameters) {
            if (!(parameter.name == name) || parameter.type != "integer") continue;
            for (xmlNodePtr value : ChildElements(init)) {
                long long number = 0, minimum = 0, maximum = 0;
                // Text that is not a whole number is kept as it stands.
                if (!IsFramework(value, "Value") || !ParseSaturated(Content(value), &number)) continue;
                long long bounded = number;
                // With 1..999, a value of 0 becomes 1 and 5000 becomes 999. A bound that does not
                // parse is not applied.
                if (ParseSaturated(parameter.minimum, &minimum)) bounded = std::max(bounded, minimum);
                if (ParseSaturated(parameter.maximum, &maximum)) bounded = std::min(bounded, maximum);
                // A value within range is rewritten only if it holds more than sign and digits: "
                // 5 " becomes "5", without a warning because the number is the same.
                if (bounded == number && Content(value).find_first_not_of("+-0123456789") == std::string::npos)
                    continue;
                // The message quotes the ticket's own text, so it has to be built before the
                // content is replaced. A null warnings only drops the message; the value is still
                // changed.
                if (warnings && bounded != number)
                    warnings->push_back(parameter.name.local + " " + Content(value) + " is outside the range the driver "
                                        "offers (" + RangeText(parameter) + "); " + std::to_string(bounded) + " is used");
                xmlNodeSetContent(value, X(std::to_string(bounded).c_str()));
                changed = true;
            }
        }
    }
    return changed ? Serialize(ticket->Document()) : ticketXml;
}

}  // namespace cli
}  // namespace host

namespace host {
namespace cli {

namespace {

// Gathers keyword and text pairs in document order, a property's own values ahead of those of the
// properties nested in it. The namespace is dropped, so equal local names from two namespaces look
// the same here.
void CollectValues(xmlNodePtr node, std::vector<std::pair<std::string, std::string>>* values)
{
    for (xmlNodePtr child : ChildElements(node)) {
        if (!IsFramework(child, "Property") && !IsFramework(child, "ScoredProperty")) continue;
        for (xmlNodePtr value : ChildElements(child))
            if (IsFramework(value, "Value")) values->emplace_back(NameOf(child).local, Content(value));
        CollectValues(child, values);
    }
}

}  // namespace

std::string DriverCapabilities::OptionInfo::Value(const std::string& keyword) const
{
    // The first pair with the keyword wins, so an outer property comes before one nested in it. An
    // empty result may mean an absent keyword or an empty value.
    for (const auto& value : values)
        if (value.first == keyword) return value.second;
    return std::string();
}

// Copies the model into plain structures, so the caller holds no XML nodes. The order is that of
// the model, with each sub-feature after its parent, and defaultOption can be used as an index
// into options where there are any.
std::vector<DriverCapabilities::FeatureInfo> DriverCapabilities::Features() const
{
    std::vector<FeatureInfo> features;
    for (const Model::Feature& feature : m_model->features) {
        FeatureInfo info;
        info.label = feature.label;
        info.local = feature.name.local;
        info.display = feature.display;
        info.subFeature = feature.parent >= 0;
        info.defaultOption = feature.defaultOption;
        for (const Model::Option& option : feature.options) {
            // The display name is read anew from the node, since the model keeps it only as the
            // label of options without a keyword.
            OptionInfo described{option.label, PropertyText(option.node, "DisplayName"), {}};
            CollectValues(option.node, &described.values);
            info.options.push_back(described);
        }
        features.push_back(info);
    }
    return features;
}

std::vector<DriverCapabilities::ParameterInfo> DriverCapabilities::Parameters() const
{
    std::vector<ParameterInfo> parameters;
    // The bounds and the default are passed on as the driver's text, not as numbers; an empty
    // string means that the capabilities give none.
    for (const Model::Parameter& parameter : m_model->parameters)
        parameters.push_back(ParameterInfo{parameter.name.local, parameter.display, parameter.type, parameter.minimum,
                                           parameter.maximum, parameter.fallback});
    return parameters;
}

}  // namespace cli
}  // namespace host
