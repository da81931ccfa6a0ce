/*
 * Builds the text of brixview --info from the records the reader has filled. JobText gives several
 * lines for a job and PageText one indented line for a page record, each putting small helpers
 * together that turn codes into words. A code without a word is mostly shown as its number, so
 * that unusual streams can still be described. Nothing is kept between calls, and the strings are
 * returned for the caller to print.
 */
#include "host/brixview/RecordText.h"

#include "base/xps/printschema/MediaSizeSchema.h"
#include "host/package/PartName.h"
#include "inkforge/rasterfilter/PaperCodeMap.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace brixview {

namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// 4960 pixels at 600 dpi are 4960 * 25.4 / 600 = 209.97, shown as 210.0. The resolution must not
// be 0, which the reader ensures for a job's.
std::string Millimetres(std::uint32_t pixels, int resolution)
{
    std::ostringstream text;
    // Keeps the decimal point a point, whatever the global locale is.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(1) << pixels * 25.4 / resolution;
    return text.str();
}

std::string TrayText(int tray)
{
    switch (tray) {
    case -1: return "tray not given";
    case 0: return "tray auto";
    case 1: return "manual feed";
    // Codes 2 to 6 stand one above the tray's number: 3 gives "tray 2", while 7 gives "tray code
    // 7".
    default: return tray <= 6 ? "tray " + std::to_string(tray - 1) : "tray code " + std::to_string(tray);
    }
}

std::string SideText(int side)
{
    switch (side) {
    case 0: return "one-sided";
    case 1: return "front side";
    case 2: return "back side";
    default: return "side code " + std::to_string(side);
    }
}

// Compression and image type are named only as a known pair; 1 with 0x01, for instance, falls
// through to the two numbers.
std::string CompressionText(const PageRecord& page)
{
    if (page.compression == 1 && page.imageType == 0x8B) return "Alla5ch colour (CMYK)";
    if (page.compression == 1 && page.imageType == 0x09) return "Alla5ch grey (K)";
    if (page.compression == 5 && page.imageType == 0x01) return "JBIG (1 bit)";
    return "compression " + std::to_string(page.compression) + ", image type " + std::to_string(page.imageType);
}

std::string MismatchText(int setting)
{
    return setting == 0 ? "Error" : setting == 1 ? "Ignore" : std::to_string(setting);
}

}  // namespace

std::string JobText(const PjlJob& job)
{
    std::ostringstream text;
    text << "job " << job.number << " at byte " << job.offset << "\n";
    text << "  name: " << (job.name.empty() ? std::string("(none)") : Quoted(job.name)) << "\n";
    text << "  user: " << Quoted(job.user) << "\n";
    // Both counts multiply: COPIES=2 and QTY=3 make 6.
    text << "  copies: " << job.copies * job.quantity << " (COPIES=" << job.copies << ", QTY=" << job.quantity
         << ")\n";
    if (!job.date.empty()) text << "  date: " << job.date << "\n";
    text << "  resolution: " << job.resolution << " dpi\n";
    text << "  settings:";
    // A header line kept without a value shows as its text followed by a bare '='.
    for (const auto& setting : job.settings) text << " " << setting.first << "=" << setting.second;
    text << "\n";
    text << "  Brix job: type " << job.brixType << ", version " << job.brixVersion << ", paper-size mismatch "
         << MismatchText(job.mismatch) << "\n";
    return text.str();
}

std::string PaperText(const PageRecord& page)
{
    using inkforge::rasterfilter::PaperCodeMap;
    // Tested before the table, because this code has no name and the size comes from the record:
    // 2100 and 2970 with unit 2 read "custom 2100 x 2970 (tenths of a millimetre)".
    if (page.paperCode == PaperCodeMap::NoPaperCode) {
        std::string size = std::to_string(page.paperShort) + " x " + std::to_string(page.paperLong);
        return "custom " + size + (page.sizeUnit == 2 ? " (tenths of a millimetre)"
                                                      : " (size unit " + std::to_string(page.sizeUnit) + ")");
    }
    // The map leads from media size to code, so the way back is a search; if several sizes share a
    // code, the first in the table gives the name.
    for (const auto& entry : base::xps::printschema::MediaSizeSchema::GetTable())
        if (PaperCodeMap::Instance().FindPaperCode(entry.first) == page.paperCode)
            return host::package::Narrow(entry.second->m_name);
    return "code " + std::to_string(page.paperCode);
}

std::string PageText(const PageRecord& page, int resolution)
{
    std::ostringstream text;
    text << "  page record " << page.index << " at byte " << page.offset << ": page " << page.number << ", "
         << page.width << " x " << page.height << " pixels (" << Millimetres(page.width, resolution) << " x "
         << Millimetres(page.height, resolution) << " mm), paper " << PaperText(page) << ", "
         << (page.longEdgeFirst == 1 ? "long" : "short") << " edge first, " << TrayText(page.tray) << ", "
         << SideText(page.side) << ", " << CompressionText(page) << ", " << (page.blank == 1 ? "blank" : "not blank")
         << ", " << page.data.size() << " bytes of data\n";
    return text.str();
}

}  // namespace brixview
