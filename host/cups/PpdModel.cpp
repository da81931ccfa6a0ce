/*
 * Turns the driver's features and parameters into PPD options, and turns print options named the
 * PPD or IPP way back into the driver's "Name=Value" settings. The constructor filters the
 * features, and Add renames them and converts paper geometry; the lookups then only read
 * m_options. Settings is the way back: paper names go through Media and Size, number-up to an
 * entry without a keyword, IPP attributes through a table, and other names to Choose by PPD
 * keyword. Apart from paper names, an option the driver lacks is passed over, while a bad value
 * for one it has throws OptionError.
 */
#include "host/cups/PpdModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace host {
namespace cups {

namespace {

using cli::DriverCapabilities;

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool SameText(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// Features that spoolers know by standard PPD names, with the PPD's names of
// their options where those differ from the driver's.
struct StandardName {
    // The driver's local feature name, compared exactly and with its case.
    const char* feature;
    const char* keyword;
    // An option missing from this list keeps the driver's name as its PPD choice, so an empty list
    // renames nothing.
    std::vector<std::pair<const char*, const char*>> choices;  // option, PPD choice
};

const std::vector<StandardName>& StandardNames()
{
    static const std::vector<StandardName> names = {
        {"PageMediaSize", "PageSize",
         {{"ISOA3", "A3"}, {"ISOA4", "A4"}, {"ISOA5", "A5"}, {"ISOA6", "A6"}, {"ISOB5Envelope", "EnvISOB5"},
          {"JISB4", "B4"}, {"JISB5", "B5"}, {"NorthAmericaLetter", "Letter"}, {"NorthAmericaLegal", "Legal"},
          {"NorthAmericaExecutive", "Executive"}, {"NorthAmericaStatement", "Statement"},
          {"NorthAmericaTabloid", "Tabloid"}, {"OtherMetricFolio", "FanFoldGermanLegal"},
          {"JapanHagakiPostcard", "Postcard"}, {"ISODLEnvelope", "EnvDL"},
          {"ISOC5Envelope", "EnvC5"}, {"ISOC6Envelope", "EnvC6"}, {"NorthAmericaNumber10Envelope", "Env10"},
          {"JapanChou3Envelope", "EnvChou3"}}},
        {"JobDuplexAllDocumentsContiguously", "Duplex",
         {{"OneSided", "None"}, {"TwoSidedLongEdge", "DuplexNoTumble"}, {"TwoSidedShortEdge", "DuplexTumble"}}},
        {"PageOutputColor", "ColorModel", {{"Color", "RGB"}, {"Grayscale", "Gray"}, {"Monochrome", "KGray"}}},
        {"JobInputBin", "InputSlot", {}},
        {"JobMediaType", "MediaType", {}},
        {"JobCollateAllDocuments", "Collate", {{"Collated", "True"}, {"Uncollated", "False"}}},
    };
    return names;
}

// IPP attributes whose values name an option of a PPD option.
struct IppName {
    // Must be lower case here: Settings lowers the given name and then compares exactly.
    const char* attribute;
    const char* feature;                                      // the feature as -o takes it
    std::vector<std::pair<const char*, const char*>> values;  // IPP value, PPD choice ("" : no setting)
};

const std::vector<IppName>& IppNames()
{
    // The second name of each pair goes to Choose, which accepts a PPD choice or the driver's own
    // option name. That is why "sides" can use DuplexTumble while "orientation-requested" uses
    // Landscape, which has no PPD renaming.
    static const std::vector<IppName> names = {
        {"sides", "JobDuplexAllDocumentsContiguously",
         {{"one-sided", "None"}, {"two-sided-long-edge", "DuplexNoTumble"}, {"two-sided-short-edge", "DuplexTumble"}}},
        {"print-color-mode", "PageOutputColor",
         {{"auto", ""}, {"color", "RGB"}, {"monochrome", "Gray"}, {"process-monochrome", "Gray"}, {"bi-level", "KGray"},
          {"process-bi-level", "KGray"}}},
        {"orientation-requested", "PageOrientation",
         {{"3", "Portrait"}, {"4", "Landscape"}, {"5", "ReverseLandscape"}, {"6", "ReversePortrait"},
          {"portrait", "Portrait"}, {"landscape", "Landscape"}, {"reverse-landscape", "ReverseLandscape"},
          {"reverse-portrait", "ReversePortrait"}}},
        {"landscape", "PageOrientation", {{"true", "Landscape"}, {"yes", "Landscape"}, {"on", "Landscape"},
                                          {"false", ""}, {"no", ""}, {"off", ""}}},
        {"number-up-layout", "JobNUpContiguouslyPresentationOrder",
         {{"lrtb", "RightBottom"}, {"lrbt", "RightTop"}, {"rltb", "LeftBottom"}, {"rlbt", "LeftTop"},
          {"tblr", "BottomRight"}, {"tbrl", "BottomLeft"}, {"btlr", "TopRight"}, {"btrl", "TopLeft"}}},
        {"page-border", "JobPrintNupBorder",
         {{"none", "OFF"}, {"single", "ON"}, {"single-thick", "ON"}, {"double", "ON"}, {"double-thick", "ON"}}},
        {"multiple-document-handling", "JobCollateAllDocuments",
         {{"separate-documents-collated-copies", "True"}, {"separate-documents-uncollated-copies", "False"},
          {"single-document", ""}, {"single-document-new-sheet", ""}}},
        {"collate", "JobCollateAllDocuments", {{"true", "True"}, {"false", "False"}}},
    };
    return names;
}

std::string Unscoped(const std::string& name)
{
    // At most one scope is removed, and only from the front: "PageMediaSize" becomes "MediaSize".
    for (const char* scope : {"Job", "Document", "Page"})
        if (name.compare(0, std::strlen(scope), scope) == 0) return name.substr(std::strlen(scope));
    return name;
}

// The name of a feature without its scope ("Collate" for
// JobCollateAllDocuments and DocumentCollate), to find the features that
// only repeat a job's setting for a narrower scope.
std::string Stem(const std::string& name)
{
    std::string stem = Unscoped(name);
    // The longest suffix comes first. If "Contiguously" were tried before it,
    // JobDuplexAllDocumentsContiguously would stop at "DuplexAllDocuments" instead of "Duplex" and
    // no longer match a DocumentDuplex feature.
    for (const char* suffix : {"AllDocumentsContiguously", "AllDocuments", "Contiguously"}) {
        size_t length = std::strlen(suffix);
        // A name that consists of the suffix alone is kept, so this step cannot produce an empty
        // stem.
        if (stem.size() > length && stem.compare(stem.size() - length, length, suffix) == 0) {
            stem.resize(stem.size() - length);
            break;
        }
    }
    return stem;
}

// A PPD keyword: printable ASCII without blanks, colons or slashes, at most 40
// characters.
bool IsKeyword(const std::string& text)
{
    // The asterisk is refused below as well, since it starts a PPD keyword line. Bytes above 127
    // fail one of the two range tests whether char is signed or not.
    if (text.empty() || text.size() > 40) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c > 32 && c < 127 && c != ':' && c != '/' && c != '*'; });
}

// Empty or non-numeric text gives 0, which callers read as "not given"; a number too large for 64
// bits saturates at the limit.
int64_t Number(const std::string& text) { return text.empty() ? 0 : std::strtoll(text.c_str(), nullptr, 10); }

bool ParseNumber(const std::string& text, double* value)
{
    // strtod also stops without error on trailing text, so the end pointer is checked: "210mm"
    // fails here, and the unit has to be removed first. Zero and negative numbers fail too.
    if (text.empty()) return false;
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(*value) && *value > 0;
}

// "210x297mm", "8.5x11in", "595x842" (points) as microns.
bool ParseDimensions(const std::string& text, int64_t* width, int64_t* height)
{
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    std::string rest = text.substr(x + 1);
    // Without a unit the numbers are points: "595x842" becomes 209903 by 297039 microns, close
    // enough to A4 for the tolerance in Size.
    double micronsPerUnit = 25400.0 / 72.0;
    // "m" has to stay behind "mm" and "cm", because it ends them too: tried first, it would leave
    // "297m" of "297mm", which is no number. The unit is written once, after the height, and holds
    // for both sides.
    for (const auto& unit : std::vector<std::pair<std::string, double>>{
             {"mm", 1000.0}, {"cm", 10000.0}, {"in", 25400.0}, {"ft", 304800.0}, {"pt", 25400.0 / 72.0}, {"m", 1e6}}) {
        const size_t length = unit.first.size();
        if (rest.size() > length && rest.compare(rest.size() - length, std::string::npos, unit.first) == 0) {
            rest.resize(rest.size() - unit.first.size());
            micronsPerUnit = unit.second;
            break;
        }
    }
    double w = 0, h = 0;
    if (!ParseNumber(text.substr(0, x), &w) || !ParseNumber(rest, &h)) return false;
    // Checked before scaling: even a million metres is 1e12 microns, so the rounding below stays
    // within 64 bits. The outputs are written only once both sides have passed.
    if (w > 1e6 || h > 1e6) return false;
    *width = std::llround(w * micronsPerUnit);
    *height = std::llround(h * micronsPerUnit);
    return true;
}

}  // namespace

PpdModel::PpdModel(const cli::DriverCapabilities& capabilities)
{
    const std::vector<DriverCapabilities::FeatureInfo> features = capabilities.Features();
    // Collected in a pass of its own, since a document or page feature may come before the job
    // feature it repeats.
    std::map<std::string, bool> jobStems;
    for (const auto& feature : features)
        if (!feature.subFeature && feature.local.compare(0, 3, "Job") == 0) jobStems[Stem(feature.local)] = true;
    for (const auto& feature : features) {
        // A feature with fewer than two options leaves the user nothing to choose.
        if (feature.subFeature || feature.options.size() < 2) continue;
        // A document or page feature that repeats a job's setting is set
        // through the job's.
        if (feature.local.compare(0, 3, "Job") != 0 && jobStems.count(Stem(feature.local))) continue;
        // Pages per sheet are asked for with number-up, which spoolers offer
        // themselves.
        if (Stem(feature.local) == "NUp") {
            // The empty keyword marks this entry: Find and FindFeature skip it, and Settings looks
            // for it to serve number-up. All options are copied in order, so the driver's default
            // index holds unchanged.
            m_options.push_back(PpdOption{"", "", feature.local, feature.defaultOption, {}});
            for (const auto& option : feature.options)
                m_options.back().choices.push_back({option.label, option.label, option.label});
            continue;
        }
        auto standard = std::find_if(StandardNames().begin(), StandardNames().end(),
                                     [&](const StandardName& name) { return feature.local == name.feature; });
        Add(standard != StandardNames().end() ? standard->keyword : feature.local,
            feature.display.empty() ? feature.local : feature.display, feature.local, feature);
    }
    for (const auto& parameter : capabilities.Parameters()) {
        // The three parameters needed later are recognised by label. A bound the driver leaves out
        // is read as 0, which CustomSizes treats as no custom sizes when it is a maximum, and
        // CopiesSetting as no upper limit.
        if (parameter.label == "PageMediaSizeMediaSizeWidth") {
            m_widthParameter = parameter.label;
            m_minWidth = Number(parameter.minimum), m_maxWidth = Number(parameter.maximum);
        } else if (parameter.label == "PageMediaSizeMediaSizeHeight") {
            m_heightParameter = parameter.label;
            m_minHeight = Number(parameter.minimum), m_maxHeight = Number(parameter.maximum);
        } else if (parameter.label == "JobCopiesAllDocuments") {
            m_copiesParameter = parameter.label;
            m_maxCopies = Number(parameter.maximum);
        }
    }
    // A custom size needs both parameters to carry its dimensions. Clearing the option makes
    // CustomSizes return false, so Size never writes a setting with an empty parameter name.
    if (m_widthParameter.empty() || m_heightParameter.empty()) m_customOption.clear();
}

void PpdModel::Add(std::string keyword, const std::string& text, const std::string& feature,
                   const DriverCapabilities::FeatureInfo& info)
{
    // "*Default<keyword>" must fit in a PPD keyword as well.
    if (keyword.size() > 33) keyword = Unscoped(keyword);
    if (!IsKeyword(keyword) || keyword.size() > 33) return;
    const StandardName* standard = nullptr;
    // Looked up by PPD keyword, as the caller has already replaced the driver's name; it stays
    // null for a feature without a standard name.
    for (const StandardName& name : StandardNames())
        if (keyword == name.keyword) standard = &name;
    PpdOption option{keyword, text, feature, 0, {}};
    for (size_t i = 0; i < info.options.size(); ++i) {
        const auto& described = info.options[i];
        std::string choice = described.label;
        if (standard)
            for (const auto& renamed : standard->choices)
                if (described.label == renamed.first) choice = renamed.second;
        // Custom paper sizes are a PPD's own construct, not a choice.
        if (keyword == "PageSize" && described.Value("MediaSizeWidth").empty()) {
            m_customOption = described.label;
            continue;
        }
        if (!IsKeyword(choice)) continue;
        PpdChoice made{choice, described.display.empty() ? choice : described.display, described.label};
        made.width = Number(described.Value("MediaSizeWidth"));
        made.height = Number(described.Value("MediaSizeHeight"));
        // Options without dimensions, such as paper sources, skip the geometry.
        if (made.width > 0 && made.height > 0) {
            int64_t originX = Number(described.Value("OriginWidth")), originY = Number(described.Value("OriginHeight"));
            int64_t extentX = Number(described.Value("ExtentWidth")), extentY = Number(described.Value("ExtentHeight"));
            // A printable area that is missing or reaches past the sheet is replaced by the whole
            // sheet.
            if (extentX <= 0 || extentY <= 0 || originX + extentX > made.width || originY + extentY > made.height)
                originX = originY = 0, extentX = made.width, extentY = made.height;
            // The driver's origin counts down from the top edge, a PPD's from the bottom, so the
            // vertical values are flipped. On a sheet 297000 high with origin 4000 and extent
            // 288000, top is 293000 and bottom 5000.
            made.left = originX;
            made.right = originX + extentX;
            made.top = made.height - originY;
            made.bottom = made.height - originY - extentY;
        }
        // The index has to count the choices kept, not the driver's options. With the custom
        // option first, then A3 and A4, and A4 the default at 2, the custom one is skipped and A4
        // is recorded as 1. If the default itself is skipped, the first choice stands in.
        if (i == info.defaultOption) option.defaultChoice = option.choices.size();
        option.choices.push_back(made);
    }
    // An option with no choices is not stored, so defaultChoice names an existing entry in what
    // Add stores.
    if (!option.choices.empty()) m_options.push_back(option);
}

const PpdOption* PpdModel::FindFeature(const std::string& feature) const
{
    // Matches the driver's feature name exactly, for the IPP table. The pointer refers into
    // m_options and holds only while that vector is unchanged.
    for (const PpdOption& option : m_options)
        if (!option.keyword.empty() && option.feature == feature) return &option;
    return nullptr;
}

const PpdOption* PpdModel::Find(const std::string& keyword) const
{
    // Matches the PPD keyword without regard to case, so Settings can pass the lowered name.
    for (const PpdOption& option : m_options)
        if (!option.keyword.empty() && SameText(option.keyword, keyword)) return &option;
    return nullptr;
}

bool PpdModel::CustomSizes(int64_t* minWidth, int64_t* maxWidth, int64_t* minHeight, int64_t* maxHeight) const
{
    // On false the outputs are left untouched.
    if (m_customOption.empty() || m_maxWidth <= 0 || m_maxHeight <= 0) return false;
    *minWidth = m_minWidth, *maxWidth = m_maxWidth, *minHeight = m_minHeight, *maxHeight = m_maxHeight;
    return true;
}

void PpdModel::Choose(const std::string& keyword, const std::string& value, const std::string& name,
                      std::vector<std::string>* settings) const
{
    // value may be the PPD choice or the driver's option name, and the setting is written in the
    // driver's terms: Duplex with DuplexTumble gives
    // "JobDuplexAllDocumentsContiguously=TwoSidedShortEdge".
    const PpdOption* option = Find(keyword);
    if (!option) return;  // the driver does not offer it
    for (const PpdChoice& choice : option->choices)
        if (SameText(choice.keyword, value) || SameText(choice.option, value)) {
            settings->push_back(option->feature + "=" + choice.option);
            return;
        }
    std::string offered;
    for (const PpdChoice& choice : option->choices) offered += (offered.empty() ? "" : ", ") + choice.keyword;
    throw OptionError("the printer has no choice \"" + value + "\" for " + name + " (it offers " + offered + ")");
}

// A paper size: a PPD name ("A4"), the driver's name ("ISOA4"), a
// self-describing name ("iso_a4_210x297mm", a standard size when the
// dimensions are one's) or a custom size ("Custom.100x150mm",
// "custom_card_100x150mm").
bool PpdModel::Size(const std::string& value, std::vector<std::string>* settings) const
{
    // False means the text is not a paper size, so Media goes on to try it as a source or type; a
    // size that is understood but cannot be printed throws instead.
    const PpdOption* sizes = Find("PageSize");
    if (!sizes) return false;
    for (const PpdChoice& choice : sizes->choices)
        if (SameText(choice.keyword, value) || SameText(choice.option, value)) {
            settings->push_back(sizes->feature + "=" + choice.option);
            return true;
        }
    int64_t width = 0, height = 0;
    // An explicit "Custom." size stays custom even when its dimensions equal a standard sheet;
    // only the self-describing names below are matched to one.
    bool custom = Lower(value).compare(0, 7, "custom.") == 0;
    if (custom) {
        if (!ParseDimensions(value.substr(7), &width, &height)) return false;
    } else {
        // The dimensions follow the last underscore: "iso_a4_210x297mm" gives 210000 by 297000. A
        // tray called "Tray_1" has no "x" there and is returned as no size.
        size_t underscore = value.rfind('_');
        if (underscore == std::string::npos || !ParseDimensions(value.substr(underscore + 1), &width, &height))
            return false;
        // Half a millimetre of tolerance per side absorbs rounding between units. Width and height
        // are not swapped, so a sheet given in landscape does not match a portrait one.
        for (const PpdChoice& choice : sizes->choices)
            if (std::llabs(choice.width - width) <= 500 && std::llabs(choice.height - height) <= 500) {
                settings->push_back(sizes->feature + "=" + choice.option);
                return true;
            }
    }
    int64_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    if (!CustomSizes(&minWidth, &maxWidth, &minHeight, &maxHeight))
        throw OptionError("the printer takes no custom paper sizes (\"" + value + "\")");
    // The bounds themselves are allowed.
    if (width < minWidth || width > maxWidth || height < minHeight || height > maxHeight)
        throw OptionError("the paper size \"" + value + "\" is outside what the printer takes (" +
                          std::to_string(minWidth / 1000.0).substr(0, 5) + " to " +
                          std::to_string(maxWidth / 1000.0).substr(0, 5) + " mm wide, " +
                          std::to_string(minHeight / 1000.0).substr(0, 5) + " to " +
                          std::to_string(maxHeight / 1000.0).substr(0, 5) + " mm high)");
    // Three settings make one custom size: the option, then its width and height in microns, so
    // "Custom.100x150mm" ends in 100000 and 150000.
    settings->push_back(sizes->feature + "=" + m_customOption);
    settings->push_back(m_widthParameter + "=" + std::to_string(width));
    settings->push_back(m_heightParameter + "=" + std::to_string(height));
    return true;
}

// media: a paper size, source or type, or several of them separated by
// commas ("A4,Tray1,Plain").
bool PpdModel::Media(const std::string& value, std::vector<std::string>* settings) const
{
    size_t start = 0;
    // An empty piece, as in "A4,,Plain", is skipped. At the last piece start moves past the end,
    // which ends the loop.
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        std::string piece = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? value.size() + 1 : comma + 1;
        if (piece.empty()) continue;
        // Size goes first, so a name that is both a size and a tray counts as the size.
        if (Size(piece, settings)) continue;
        bool taken = false;
        // The source is tried before the type, and taken stops a name known to both from setting
        // both.
        for (const char* keyword : {"InputSlot", "MediaType"}) {
            const PpdOption* option = Find(keyword);
            if (!option || taken) continue;
            for (const PpdChoice& choice : option->choices)
                if (SameText(choice.keyword, piece)) {
                    settings->push_back(option->feature + "=" + choice.option);
                    taken = true;
                    break;
                }
        }
        if (!taken) throw OptionError("the printer has no paper \"" + piece + "\" (media=" + value + ")");
    }
    return true;
}

std::vector<std::string> PpdModel::Settings(const std::vector<std::pair<std::string, std::string>>& options) const
{
    std::vector<std::string> settings;
    for (const auto& given : options) {
        // The lowered name is for matching; error messages show the name as it was given.
        const std::string name = Lower(given.first);
        const std::string& value = given.second;
        if (name == "media" || name == "pagesize" || name == "pageregion" || name == "media-size-name") {
            if (!Media(value, &settings))
                throw OptionError("the printer has no paper size \"" + value + "\" (" + given.first + ")");
            continue;
        }
        if (name == "number-up") {
            auto numberUp = std::find_if(m_options.begin(), m_options.end(),
                                         [](const PpdOption& option) { return option.keyword.empty(); });
            if (numberUp == m_options.end()) continue;
            // The value has to equal the driver's option name exactly, so "2" matches only an
            // option named "2".
            auto choice = std::find_if(numberUp->choices.begin(), numberUp->choices.end(),
                                       [&](const PpdChoice& c) { return c.option == value; });
            if (choice == numberUp->choices.end())
                throw OptionError("the printer cannot put " + value + " pages on a sheet (number-up)");
            settings.push_back(numberUp->feature + "=" + choice->option);
            continue;
        }
        // This table comes before the PPD keywords, so "collate" in any case is handled here and
        // takes just true or false.
        auto ipp = std::find_if(IppNames().begin(), IppNames().end(),
                                [&](const IppName& n) { return name == n.attribute; });
        if (ipp != IppNames().end()) {
            const PpdOption* option = FindFeature(ipp->feature);
            if (!option) continue;
            auto mapped = std::find_if(ipp->values.begin(), ipp->values.end(),
                                       [&](const auto& known) { return SameText(known.first, value); });
            if (mapped == ipp->values.end())
                throw OptionError("the printer does not take " + given.first + "=" + value);
            // An empty second name means the value is accepted but sets nothing, as with
            // print-color-mode=auto. Choose gets the PPD keyword, since the feature may be stored
            // under a standard name: sides reaches Duplex.
            if (*mapped->second) Choose(option->keyword, mapped->second, given.first, &settings);
            continue;
        }
        // Names unknown to both the table and the driver are ignored rather than refused.
        if (Find(name)) Choose(name, value, given.first, &settings);
    }
    return settings;
}

std::string PpdModel::CopiesSetting(const std::string& copies) const
{
    double count = 0;
    // The digit test comes first because strtod alone would accept "1.5" or "1e2". Empty text
    // passes it but fails in ParseNumber, and so does "0".
    if (copies.find_first_not_of("0123456789") != std::string::npos || !ParseNumber(copies, &count) || count < 1 ||
        (m_maxCopies > 0 && count > double(m_maxCopies)))
        throw OptionError("the copies argument \"" + copies + "\" is no number from 1 to " +
                          std::to_string(m_maxCopies));
    // The result is empty when the driver has no copies parameter, so the caller has to check
    // before using it as a setting.
    return m_copiesParameter.empty() ? std::string() : m_copiesParameter + "=" + copies;
}

}  // namespace cups
}  // namespace host
