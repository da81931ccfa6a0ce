// The driver's capabilities as the options of a PPD, and the options a
// spooler passes (IPP and PPD names) as the -o settings the host applies.
// One description serves both: the PPD is written from this model and the
// CUPS filter reads its options back through it.
#pragma once

#include "host/cli/TicketOptions.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host {
namespace cups {

struct PpdChoice {
    std::string keyword;  // "A4", "DuplexNoTumble", "ON"
    std::string text;     // what a dialog shows
    std::string option;   // the option as -o takes it: "ISOA4"
    // Paper sizes: media and imageable area in microns (left, bottom, right, top).
    int64_t width = 0, height = 0;
    int64_t left = 0, bottom = 0, right = 0, top = 0;
};

struct PpdOption {
    std::string keyword;  // "PageSize", "Duplex", "JobPrintNupBorder"
    std::string text;
    std::string feature;  // the feature as -o takes it (its name without prefix)
    size_t defaultChoice = 0;
    std::vector<PpdChoice> choices;
};

// A spooler option that names a known option with a value it does not take.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PpdModel {
public:
    explicit PpdModel(const cli::DriverCapabilities& capabilities);

    const std::vector<PpdOption>& Options() const { return m_options; }
    const PpdOption* Find(const std::string& keyword) const;  // without regard to case
    const PpdOption* FindFeature(const std::string& feature) const;
    // The range of custom paper sizes in microns; false when the driver has none.
    bool CustomSizes(int64_t* minWidth, int64_t* maxWidth, int64_t* minHeight, int64_t* maxHeight) const;

    // The -o settings for the spooler's options, in the order given
    // ("media=A5" -> "PageMediaSize=ISOA5"); options that are no option of
    // the driver's are left out, a known option with a value it does not
    // take throws OptionError.
    std::vector<std::string> Settings(const std::vector<std::pair<std::string, std::string>>& options) const;
    // The -o setting for the copies argument of a filter.
    std::string CopiesSetting(const std::string& copies) const;

private:
    void Add(std::string keyword, const std::string& text, const std::string& feature,
             const cli::DriverCapabilities::FeatureInfo& info);
    void Choose(const std::string& keyword, const std::string& value, const std::string& option,
                std::vector<std::string>* settings) const;
    bool Media(const std::string& value, std::vector<std::string>* settings) const;
    bool Size(const std::string& value, std::vector<std::string>* settings) const;

    std::vector<PpdOption> m_options;
    std::string m_customOption;  // the option of custom paper sizes, if any
    std::string m_widthParameter, m_heightParameter, m_copiesParameter;
    int64_t m_minWidth = 0, m_maxWidth = 0, m_minHeight = 0, m_maxHeight = 0;
    int64_t m_maxCopies = 0;
};

// The PPD of the driver: its options from the model, its paper sizes with
// their imageable areas, custom sizes, and the filter that prints XPS.
std::string WritePpd(const PpdModel& model, const std::string& modelName);

// The choices a PPD sets as its defaults ("*DefaultPageSize: A4"), by
// keyword; lines that are not defaults are read past.
std::vector<std::pair<std::string, std::string>> PpdDefaults(const std::string& ppdText);

}  // namespace cups
}  // namespace host
