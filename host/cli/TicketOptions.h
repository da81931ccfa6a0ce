// Print settings from the command line, as lp and lpoptions take them: the
// features, options and parameters the driver's PrintCapabilities offer,
// listed, and chosen by name ("-o PageMediaSize=ISOA5") on top of the user's
// PrintTicket.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace host {
namespace cli {

// A setting, a ticket or the capabilities that cannot be used; the text says
// what and, for a name, what the driver offers instead.
class SettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A setting the user typed that the driver refuses (an unknown name or
// option, a value of the wrong kind or outside its range): the command line
// is wrong, as with any other usage error.
class OptionError : public SettingError {
public:
    using SettingError::SettingError;
};

// A ticket that is no well-formed PrintTicket: too large, the parse error
// with its line and column, the wrong root element, or a name given twice at
// one level (TicketCheck). source names the ticket.
void CheckTicket(const std::string& xml, const std::string& source);

class DriverCapabilities {
public:
    // The PrintCapabilities document of the driver (capabilitiesXml) and its
    // default ticket (may be empty), which says which options are the defaults.
    DriverCapabilities(const std::string& capabilitiesXml, const std::string& defaultTicketXml);
    ~DriverCapabilities();
    DriverCapabilities(const DriverCapabilities&) = delete;
    DriverCapabilities& operator=(const DriverCapabilities&) = delete;

    // One line per feature ("Name/Display name: *Default Other ...") and per
    // parameter ("Name/Display name: integer 1..999, default 1"); where one
    // display name stands for several keywords, the keyword's scope follows
    // it ("Copies (Job)", "Copies (Document)").
    std::string List() const;

    // The ticket with every "Name=Value" setting applied in order: an option
    // replaces the feature's option (a sub-feature is named "Parent.Sub", or
    // by its own name where that is unique), a value sets a parameter. A
    // setting the driver does not offer, or a number outside its range,
    // throws OptionError.
    std::string Apply(const std::string& ticketXml, const std::vector<std::string>& settings) const;

    // The ticket with every setting applied whose keyword (feature or
    // parameter) the ticket names already; a keyword it does not name is left
    // out, and so the ticket's narrower keywords hold. A changed option also
    // gets the parameters among the settings that it refers to. The text is
    // returned unchanged when no setting applies.
    std::string Override(const std::string& ticketXml, const std::vector<std::string>& settings) const;

    // The ticket with every integer parameter held within the range its
    // definition gives, by the rule the PrintTicket API applies to document
    // tickets (a number past 64 bits counts as beyond the bound). Each value
    // changed adds a line to *warnings (when given) naming the parameter.
    std::string ClampParameters(const std::string& ticketXml, std::vector<std::string>* warnings = nullptr) const;

    // The local name of the feature a setting chooses an option of, and the
    // option's local name; false for a parameter. Throws OptionError as Apply.
    bool ChosenOption(const std::string& setting, std::string* feature, std::string* option) const;

    // What the capabilities describe, for descriptions of the driver in other
    // forms (a PPD): every feature with its options in document order, and
    // every parameter. An option's values are the texts of its properties and
    // scored properties that hold one, by local name (nested ones too).
    struct OptionInfo {
        std::string label;  // as -o takes it
        std::string display;
        std::vector<std::pair<std::string, std::string>> values;
        std::string Value(const std::string& keyword) const;
    };
    struct FeatureInfo {
        std::string label;  // as -o takes it: "Name", "Parent.Name"
        std::string local;  // the feature's own local name
        std::string display;
        bool subFeature = false;
        size_t defaultOption = 0;
        std::vector<OptionInfo> options;
    };
    struct ParameterInfo {
        std::string label;
        std::string display;
        std::string type;
        std::string minimum;
        std::string maximum;
        std::string fallback;
    };
    std::vector<FeatureInfo> Features() const;
    std::vector<ParameterInfo> Parameters() const;

    struct Model;  // the features, options and parameters read

private:
    std::unique_ptr<Model> m_model;
};

}  // namespace cli
}  // namespace host
