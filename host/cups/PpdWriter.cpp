/*
 * Writes a PpdModel out as PPD text and reads default choices back from such text. WritePpd prints
 * the header, hands the PageSize option to WriteSizes, which also needs media sizes and margins,
 * and then writes the remaining options in one loop. The model keeps lengths in microns; Points
 * turns them into points as they are printed. PpdDefaults works without a model, on the lines of
 * the text alone.
 */
#include "host/cups/PpdModel.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace host {
namespace cups {

namespace {

// Microns as PostScript points, with at most two decimals.
std::string Points(int64_t microns)
{
    // There are 72 points and 25400 microns to the inch: 210000 microns give 595.2756 and print as
    // "595.28".
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(microns) * 72.0 / 25400.0);
    // The format puts a point in the text every time, so the loop that strips zeros stops there at
    // the latest: "720.00" becomes "720." and then "720". Without decimals the same loop would
    // turn "720" into "72".
    std::string points = text;
    while (points.back() == '0') points.pop_back();
    if (points.back() == '.') points.pop_back();
    return points;
}

// A translation string: no colons, slashes or line breaks, at most 80 bytes.
std::string Text(const std::string& text)
{
    // Double quotes are dropped too. The cut to 80 comes after the filter, so dropped characters
    // do not count.
    std::string clean;
    for (char c : text)
        if (c != ':' && c != '/' && c != '\n' && c != '\r' && c != '"') clean += c;
    return clean.substr(0, 80);
}

// Needs at least one choice and a defaultChoice within the list, as the index is not checked here.
void WriteSizes(std::ostringstream& out, const PpdModel& model, const PpdOption& sizes)
{
    const PpdChoice& fallback = sizes.choices[sizes.defaultChoice];
    for (const char* keyword : {"PageSize", "PageRegion"}) {
        // Order 10 puts the paper size ahead of the other options, which WritePpd writes with
        // order 20.
        out << "*OpenUI *" << keyword << "/" << Text(sizes.text) << ": PickOne\n"
            << "*OrderDependency: 10 AnySetup *" << keyword << "\n"
            << "*Default" << keyword << ": " << fallback.keyword << "\n";
        for (const PpdChoice& choice : sizes.choices)
            out << "*" << keyword << " " << choice.keyword << "/" << Text(choice.text) << ": \"<</PageSize["
                << Points(choice.width) << " " << Points(choice.height) << "]/ImagingBBox null>>setpagedevice\"\n";
        out << "*CloseUI: *" << keyword << "\n\n";
    }
    out << "*DefaultImageableArea: " << fallback.keyword << "\n";
    for (const PpdChoice& choice : sizes.choices)
        out << "*ImageableArea " << choice.keyword << ": \"" << Points(choice.left) << " " << Points(choice.bottom)
            << " " << Points(choice.right) << " " << Points(choice.top) << "\"\n";
    out << "*DefaultPaperDimension: " << fallback.keyword << "\n";
    for (const PpdChoice& choice : sizes.choices)
        out << "*PaperDimension " << choice.keyword << ": \"" << Points(choice.width) << " " << Points(choice.height)
            << "\"\n";
    out << "\n";
    int64_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    if (!model.CustomSizes(&minWidth, &maxWidth, &minHeight, &maxHeight)) return;
    // HWMargins wants distances from the edges, while the model keeps right and top as
    // coordinates. A width of 210000 with right at 205000 leaves 5000 microns, printed as 14.17.
    // The default size's margins stand for all custom sizes.
    const PpdChoice& margins = fallback;
    // The ParamCustomPageSize lines fix the order in which the five values lie on the stack:
    // width, height, two offsets, orientation. The three pops remove the last three, and "5 -2
    // roll" lifts width and height over the dictionary mark, the name and the array mark, into the
    // brackets. Changing the order numbers means changing this code as well.
    out << "*VariablePaperSize: True\n"
        << "*HWMargins: " << Points(margins.left) << " " << Points(margins.bottom) << " "
        << Points(margins.width - margins.right) << " " << Points(margins.height - margins.top) << "\n"
        << "*MaxMediaWidth: \"" << Points(maxWidth) << "\"\n"
        << "*MaxMediaHeight: \"" << Points(maxHeight) << "\"\n"
        << "*NonUIOrderDependency: 10 AnySetup *CustomPageSize\n"
        << "*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]/ImagingBBox null>>setpagedevice\"\n"
        << "*ParamCustomPageSize Width: 1 points " << Points(minWidth) << " " << Points(maxWidth) << "\n"
        << "*ParamCustomPageSize Height: 2 points " << Points(minHeight) << " " << Points(maxHeight) << "\n"
        << "*ParamCustomPageSize WidthOffset: 3 points 0 0\n"
        << "*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
        << "*ParamCustomPageSize Orientation: 5 int 0 0\n\n";
}

}  // namespace

std::string WritePpd(const PpdModel& model, const std::string& modelName)
{
    std::ostringstream out;
    // The presence of a ColorModel option decides both colour lines. The two cupsFilter2 lines
    // give both XPS media types the same filter and cost.
    out << "*PPD-Adobe: \"4.3\"\n"
        << "*% The Brix printer driver: XPS documents printed by the xpstobrix filter.\n"
        << "*% Written from the driver's capabilities by brix-ppdgen.\n"
        << "*FormatVersion: \"4.3\"\n"
        << "*FileVersion: \"1.0\"\n"
        << "*LanguageVersion: English\n"
        << "*LanguageEncoding: ISOLatin1\n"
        << "*PCFileName: \"BRIX.PPD\"\n"
        << "*Manufacturer: \"Brix\"\n"
        << "*Product: \"(" << modelName << ")\"\n"
        << "*ModelName: \"" << modelName << "\"\n"
        << "*ShortNickName: \"" << modelName << "\"\n"
        << "*NickName: \"" << modelName << ", XPS\"\n"
        << "*PSVersion: \"(3010.000) 0\"\n"
        << "*LanguageLevel: \"3\"\n"
        << "*ColorDevice: " << (model.Find("ColorModel") ? "True" : "False") << "\n"
        << "*DefaultColorSpace: " << (model.Find("ColorModel") ? "RGB" : "Gray") << "\n"
        << "*FileSystem: False\n"
        << "*Throughput: \"1\"\n"
        << "*LandscapeOrientation: Plus90\n"
        << "*TTRasterizer: Type42\n"
        << "*cupsVersion: 2.4\n"
        << "*cupsLanguages: \"en\"\n"
        << "*cupsFilter2: \"application/vnd.ms-xpsdocument application/vnd.brix 0 xpstobrix\"\n"
        << "*cupsFilter2: \"application/oxps application/vnd.brix 0 xpstobrix\"\n\n";
    if (const PpdOption* sizes = model.Find("PageSize")) WriteSizes(out, model, *sizes);
    for (const PpdOption& option : model.Options()) {
        // PageSize has been written by WriteSizes already, and an option without a keyword has no
        // name to stand under in the PPD.
        if (option.keyword.empty() || option.keyword == "PageSize") continue;
        const bool boolean = option.keyword == "Collate";
        out << "*OpenUI *" << option.keyword << "/" << Text(option.text) << ": " << (boolean ? "Boolean" : "PickOne")
            << "\n"
            << "*OrderDependency: 20 AnySetup *" << option.keyword << "\n"
            << "*Default" << option.keyword << ": " << option.choices[option.defaultChoice].keyword << "\n";
        for (const PpdChoice& choice : option.choices)
            out << "*" << option.keyword << " " << choice.keyword << "/" << Text(choice.text) << ": \"\"\n";
        out << "*CloseUI: *" << option.keyword << "\n\n";
    }
    out << "*DefaultFont: Courier\n"
        << "*Font Courier: Standard \"(002.004S)\" Standard ROM\n"
        << "*% End of brix.ppd\n";
    return out.str();
}

std::vector<std::pair<std::string, std::string>> PpdDefaults(const std::string& ppdText)
{
    std::vector<std::pair<std::string, std::string>> defaults;
    std::istringstream in(ppdText);
    std::string line;
    while (std::getline(in, line)) {
        // In "*DefaultPageSize: A4" the prefix takes 8 characters and the colon is at 16, so the
        // keyword is the 8 characters "PageSize" and the value "A4".
        if (line.compare(0, 8, "*Default") != 0) continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string keyword = line.substr(8, colon - 8);
        size_t start = line.find_first_not_of(" \t", colon + 1);
        // getline leaves the carriage return of a CRLF file at the end of the line; it is trimmed
        // here with the blanks.
        size_t end = line.find_last_not_of(" \t\r");
        // A line with nothing after the colon is skipped. If just a carriage return follows, start
        // finds it but end falls back to the colon, hence the second comparison.
        if (keyword.empty() || start == std::string::npos || end < start) continue;
        // Pairs keep the order of the text, repeated keywords included. Defaults that are no
        // options, such as "Font" or "ImageableArea", are returned as well.
        defaults.emplace_back(keyword, line.substr(start, end - start + 1));
    }
    return defaults;
}

}  // namespace cups
}  // namespace host
