/*
 * Holds the list of paper sizes and answers lookups by id and by dimensions. The constant rows are
 * turned once into a map of shared entries, keyed by id, and both searches return references into
 * that map. The option keyword table is then derived from the same map, so an option's index, its
 * id and its size all come from one row. Both keyword tables and the map are function-local
 * statics, which lets an initializer elsewhere use them before this file's own load-time constant
 * has run.
 */
#include "base/xps/printschema/MediaSizeSchema.h"

#include "base/xps/printschema/PrintSchemaHandler.h"

#include <cstdlib>
#include <stdexcept>

namespace base {
namespace xps {
namespace printschema {

namespace {

// Raw form of one table entry. It holds only a pointer to a literal and integers, so the whole
// array is constant data that is ready before any initializer runs code.
struct MediaSizeRow {
    // Carries the MediaSizeSchema:: qualifier, which AddMediaSize cuts off to get the keyword.
    const wchar_t* qualifiedName;
    // Width and height are in microns. Letter, 8.5 by 11 inches, is 8.5 * 25400 = 215900 by 11 *
    // 25400 = 279400.
    int width;
    int height;
    int id;
};

// The id in each row has to equal the eOption value of the same name, and the ids must run from -1
// to 196 without a gap, because the keyword table is filled by counting through them. The position
// of a row does not matter, since the map sorts by id. Several rows share one size, such as ids 25
// and 26 at 250000 x 353000; a search by size then gives the lower id. To add a size, append a
// row, an enumerator and raise LastId together.
const MediaSizeRow MediaSizeRows[] = {
    {L"MediaSizeSchema::OptionUnknown", -1, -1, -1},
    {L"MediaSizeSchema::CustomMediaSize", 0, 0, 0},
    {L"MediaSizeSchema::PSCustomMediaSize", 0, 0, 1},
    {L"MediaSizeSchema::ISOA0", 841000, 1189000, 2},
    {L"MediaSizeSchema::ISOA1", 594000, 841000, 3},
    {L"MediaSizeSchema::ISOA10", 26000, 37000, 4},
    {L"MediaSizeSchema::ISOA2", 420000, 594000, 5},
    {L"MediaSizeSchema::ISOA3", 297000, 420000, 6},
    {L"MediaSizeSchema::ISOA3Rotated", 420000, 297000, 7},
    {L"MediaSizeSchema::ISOA3Extra", 322000, 445000, 8},
    {L"MediaSizeSchema::ISOA4", 210000, 297000, 9},
    {L"MediaSizeSchema::ISOA4Rotated", 297000, 210000, 10},
    {L"MediaSizeSchema::ISOA4Extra", 235500, 322300, 11},
    {L"MediaSizeSchema::ISOA5", 148000, 210000, 12},
    {L"MediaSizeSchema::ISOA5Rotated", 210000, 148000, 13},
    {L"MediaSizeSchema::ISOA5Extra", 174000, 235000, 14},
    {L"MediaSizeSchema::ISOA6", 105000, 148000, 15},
    {L"MediaSizeSchema::ISOA6Rotated", 148000, 105000, 16},
    {L"MediaSizeSchema::ISOA7", 74000, 105000, 17},
    {L"MediaSizeSchema::ISOA8", 52000, 74000, 18},
    {L"MediaSizeSchema::ISOA9", 37000, 52000, 19},
    {L"MediaSizeSchema::ISOB0", 1000000, 1414000, 20},
    {L"MediaSizeSchema::ISOB1", 707000, 1000000, 21},
    {L"MediaSizeSchema::ISOB10", 31000, 44000, 22},
    {L"MediaSizeSchema::ISOB2", 500000, 707000, 23},
    {L"MediaSizeSchema::ISOB3", 353000, 500000, 24},
    {L"MediaSizeSchema::ISOB4", 250000, 353000, 25},
    {L"MediaSizeSchema::ISOB4Envelope", 250000, 353000, 26},
    {L"MediaSizeSchema::ISOB5Envelope", 176000, 250000, 27},
    {L"MediaSizeSchema::ISOB5Extra", 201000, 276000, 28},
    {L"MediaSizeSchema::ISOB7", 88000, 125000, 29},
    {L"MediaSizeSchema::ISOB8", 62000, 88000, 30},
    {L"MediaSizeSchema::ISOB9", 44000, 62000, 31},
    {L"MediaSizeSchema::ISOC0", 917000, 1297000, 32},
    {L"MediaSizeSchema::ISOC1", 648000, 917000, 33},
    {L"MediaSizeSchema::ISOC10", 28000, 40000, 34},
    {L"MediaSizeSchema::ISOC2", 458000, 648000, 35},
    {L"MediaSizeSchema::ISOC3", 324000, 458000, 36},
    {L"MediaSizeSchema::ISOC3Envelope", 324000, 458000, 37},
    {L"MediaSizeSchema::ISOC4", 229000, 324000, 38},
    {L"MediaSizeSchema::ISOC4Envelope", 229000, 324000, 39},
    {L"MediaSizeSchema::ISOC5", 162000, 229000, 40},
    {L"MediaSizeSchema::ISOC5Envelope", 162000, 229000, 41},
    {L"MediaSizeSchema::ISOC6", 114000, 162000, 42},
    {L"MediaSizeSchema::ISOC6Envelope", 114000, 162000, 43},
    {L"MediaSizeSchema::ISOC6C5Envelope", 114000, 229000, 44},
    {L"MediaSizeSchema::ISOC7", 81000, 114000, 45},
    {L"MediaSizeSchema::ISOC8", 57000, 81000, 46},
    {L"MediaSizeSchema::ISOC9", 40000, 57000, 47},
    {L"MediaSizeSchema::ISODLEnvelope", 110000, 220000, 48},
    {L"MediaSizeSchema::ISODLEnvelopeRotated", 220000, 110000, 49},
    {L"MediaSizeSchema::ISOSRA3", 320000, 450000, 50},
    {L"MediaSizeSchema::JapanQuadrupleHagakiPostcard", 200000, 296000, 51},
    {L"MediaSizeSchema::JISB0", 1030000, 1456000, 52},
    {L"MediaSizeSchema::JISB1", 728000, 1030000, 53},
    {L"MediaSizeSchema::JISB10", 32000, 45000, 54},
    {L"MediaSizeSchema::JISB2", 515000, 728000, 55},
    {L"MediaSizeSchema::JISB3", 364000, 515000, 56},
    {L"MediaSizeSchema::JISB4", 257000, 364000, 57},
    {L"MediaSizeSchema::JISB4Rotated", 364000, 257000, 58},
    {L"MediaSizeSchema::JISB5", 182000, 257000, 59},
    {L"MediaSizeSchema::JISB5Rotated", 257000, 182000, 60},
    {L"MediaSizeSchema::JISB6", 128000, 182000, 61},
    {L"MediaSizeSchema::JISB6Rotated", 182000, 128000, 62},
    {L"MediaSizeSchema::JISB7", 91000, 128000, 63},
    {L"MediaSizeSchema::JISB8", 64000, 91000, 64},
    {L"MediaSizeSchema::JISB9", 45000, 64000, 65},
    {L"MediaSizeSchema::JapanChou3Envelope", 120000, 235000, 66},
    {L"MediaSizeSchema::JapanChou3EnvelopeRotated", 235000, 120000, 67},
    {L"MediaSizeSchema::JapanChou4Envelope", 90000, 205000, 68},
    {L"MediaSizeSchema::JapanChou4EnvelopeRotated", 205000, 90000, 69},
    {L"MediaSizeSchema::JapanHagakiPostcard", 100000, 148000, 70},
    {L"MediaSizeSchema::JapanHagakiPostcardRotated", 148000, 100000, 71},
    {L"MediaSizeSchema::JapanKaku2Envelope", 240000, 332000, 72},
    {L"MediaSizeSchema::JapanKaku2EnvelopeRotated", 332000, 240000, 73},
    {L"MediaSizeSchema::JapanKaku3Envelope", 216000, 277000, 74},
    {L"MediaSizeSchema::JapanKaku3EnvelopeRotated", 277000, 216000, 75},
    {L"MediaSizeSchema::JapanYou4Envelope", 105000, 235000, 76},
    {L"MediaSizeSchema::NorthAmerica10x11", 254000, 279400, 77},
    {L"MediaSizeSchema::NorthAmerica10x14", 254000, 355600, 78},
    {L"MediaSizeSchema::NorthAmerica11x17", 279400, 431800, 79},
    {L"MediaSizeSchema::NorthAmerica9x11", 228600, 279400, 80},
    {L"MediaSizeSchema::NorthAmericaArchitectureASheet", 228600, 304800, 81},
    {L"MediaSizeSchema::NorthAmericaArchitectureBSheet", 304800, 457200, 82},
    {L"MediaSizeSchema::NorthAmericaArchitectureCSheet", 457200, 609600, 83},
    {L"MediaSizeSchema::NorthAmericaArchitectureDSheet", 609600, 914400, 84},
    {L"MediaSizeSchema::NorthAmericaArchitectureESheet", 914400, 1219200, 85},
    {L"MediaSizeSchema::NorthAmericaCSheet", 431800, 558800, 86},
    {L"MediaSizeSchema::NorthAmericaDSheet", 558800, 863600, 87},
    {L"MediaSizeSchema::NorthAmericaESheet", 863600, 1117600, 88},
    {L"MediaSizeSchema::NorthAmericaExecutive", 184150, 266700, 89},
    {L"MediaSizeSchema::NorthAmericaGermanLegalFanfold", 215900, 330200, 90},
    {L"MediaSizeSchema::NorthAmericaGermanStandardFanfold", 215900, 304800, 91},
    {L"MediaSizeSchema::NorthAmericaLegal", 215900, 355600, 92},
    {L"MediaSizeSchema::NorthAmericaLegalExtra", 241300, 381000, 93},
    {L"MediaSizeSchema::NorthAmericaLetter", 215900, 279400, 94},
    {L"MediaSizeSchema::NorthAmericaLetterRotated", 279400, 215900, 95},
    {L"MediaSizeSchema::NorthAmericaLetterExtra", 241300, 304800, 96},
    {L"MediaSizeSchema::NorthAmericaLetterPlus", 215900, 322326, 97},
    {L"MediaSizeSchema::NorthAmericaMonarchEnvelope", 98425, 177800, 98},
    {L"MediaSizeSchema::NorthAmericaNote", 215900, 279400, 99},
    {L"MediaSizeSchema::NorthAmericaNumber10Envelope", 104775, 241300, 100},
    {L"MediaSizeSchema::NorthAmericaNumber10EnvelopeRotated", 241300, 104775, 101},
    {L"MediaSizeSchema::NorthAmericaNumber9Envelope", 98425, 225425, 102},
    {L"MediaSizeSchema::NorthAmericaNumber11Envelope", 114300, 263525, 103},
    {L"MediaSizeSchema::NorthAmericaNumber12Envelope", 120650, 279400, 104},
    {L"MediaSizeSchema::NorthAmericaNumber14Envelope", 127000, 292100, 105},
    {L"MediaSizeSchema::NorthAmericaPersonalEnvelope", 92075, 165100, 106},
    {L"MediaSizeSchema::NorthAmericaQuarto", 215000, 275000, 107},
    {L"MediaSizeSchema::NorthAmericaStatement", 139700, 215900, 108},
    {L"MediaSizeSchema::NorthAmericaSuperA", 227000, 356000, 109},
    {L"MediaSizeSchema::NorthAmericaSuperB", 305000, 487000, 110},
    {L"MediaSizeSchema::NorthAmericaTabloid", 279400, 431800, 111},
    {L"MediaSizeSchema::NorthAmericaTabloidExtra", 296926, 457200, 112},
    {L"MediaSizeSchema::OtherMetricA4Plus", 210000, 330000, 113},
    {L"MediaSizeSchema::OtherMetricA3Plus", 329000, 483000, 114},
    {L"MediaSizeSchema::OtherMetricFolio", 215900, 330200, 115},
    {L"MediaSizeSchema::OtherMetricInviteEnvelope", 220000, 220000, 116},
    {L"MediaSizeSchema::OtherMetricItalianEnvelope", 110000, 230000, 117},
    {L"MediaSizeSchema::PRC1Envelope", 102000, 165000, 118},
    {L"MediaSizeSchema::PRC1EnvelopeRotated", 165000, 102000, 119},
    {L"MediaSizeSchema::PRC10Envelope", 324000, 458000, 120},
    {L"MediaSizeSchema::PRC10EnvelopeRotated", 458000, 324000, 121},
    {L"MediaSizeSchema::PRC16K", 146000, 215000, 122},
    {L"MediaSizeSchema::PRC16KRotated", 215000, 146000, 123},
    {L"MediaSizeSchema::PRC2Envelope", 102000, 176000, 124},
    {L"MediaSizeSchema::PRC2EnvelopeRotated", 176000, 102000, 125},
    {L"MediaSizeSchema::PRC32K", 97000, 151000, 126},
    {L"MediaSizeSchema::PRC32KRotated", 151000, 97000, 127},
    {L"MediaSizeSchema::PRC32KBig", 97000, 151000, 128},
    {L"MediaSizeSchema::PRC3Envelope", 125000, 176000, 129},
    {L"MediaSizeSchema::PRC3EnvelopeRotated", 176000, 125000, 130},
    {L"MediaSizeSchema::PRC4Envelope", 110000, 208000, 131},
    {L"MediaSizeSchema::PRC4EnvelopeRotated", 208000, 110000, 132},
    {L"MediaSizeSchema::PRC5Envelope", 110000, 220000, 133},
    {L"MediaSizeSchema::PRC5EnvelopeRotated", 220000, 110000, 134},
    {L"MediaSizeSchema::PRC6Envelope", 120000, 230000, 135},
    {L"MediaSizeSchema::PRC6EnvelopeRotated", 230000, 120000, 136},
    {L"MediaSizeSchema::PRC7Envelope", 160000, 230000, 137},
    {L"MediaSizeSchema::PRC7EnvelopeRotated", 230000, 160000, 138},
    {L"MediaSizeSchema::PRC8Envelope", 120000, 309000, 139},
    {L"MediaSizeSchema::PRC8EnvelopeRotated", 309000, 120000, 140},
    {L"MediaSizeSchema::PRC9Envelope", 229000, 324000, 141},
    {L"MediaSizeSchema::PRC9EnvelopeRotated", 324000, 229000, 142},
    {L"MediaSizeSchema::Roll04Inch", 101600, 0, 143},
    {L"MediaSizeSchema::Roll06Inch", 152400, 0, 144},
    {L"MediaSizeSchema::Roll08Inch", 203200, 0, 145},
    {L"MediaSizeSchema::Roll12Inch", 304800, 0, 146},
    {L"MediaSizeSchema::Roll15Inch", 381000, 0, 147},
    {L"MediaSizeSchema::Roll18Inch", 457200, 0, 148},
    {L"MediaSizeSchema::Roll22Inch", 558800, 0, 149},
    {L"MediaSizeSchema::Roll24Inch", 609600, 0, 150},
    {L"MediaSizeSchema::Roll30Inch", 762000, 0, 151},
    {L"MediaSizeSchema::Roll36Inch", 914400, 0, 152},
    {L"MediaSizeSchema::Roll54Inch", 1371600, 0, 153},
    {L"MediaSizeSchema::JapanDoubleHagakiPostcard", 200000, 148000, 154},
    {L"MediaSizeSchema::JapanDoubleHagakiPostcardRotated", 148000, 200000, 155},
    {L"MediaSizeSchema::JapanLPhoto", 89000, 127000, 156},
    {L"MediaSizeSchema::Japan2LPhoto", 127000, 178000, 157},
    {L"MediaSizeSchema::JapanYou1Envelope", 120000, 176000, 158},
    {L"MediaSizeSchema::JapanYou2Envelope", 114000, 162000, 159},
    {L"MediaSizeSchema::JapanYou3Envelope", 98000, 148000, 160},
    {L"MediaSizeSchema::JapanYou4EnvelopeRotated", 235000, 105000, 161},
    {L"MediaSizeSchema::JapanYou6Envelope", 98000, 190000, 162},
    {L"MediaSizeSchema::JapanYou6EnvelopeRotated", 190000, 98000, 163},
    {L"MediaSizeSchema::NorthAmerica4x6", 101600, 152400, 164},
    {L"MediaSizeSchema::NorthAmerica4x8", 101600, 203200, 165},
    {L"MediaSizeSchema::NorthAmerica5x7", 127000, 177800, 166},
    {L"MediaSizeSchema::NorthAmerica8x10", 203200, 254000, 167},
    {L"MediaSizeSchema::NorthAmerica10x12", 254000, 304800, 168},
    {L"MediaSizeSchema::NorthAmerica14x17", 355600, 431800, 169},
    {L"MediaSizeSchema::BusinessCard", 55000, 91000, 170},
    {L"MediaSizeSchema::CreditCard", 54000, 86000, 171},
    {L"MediaSizeSchema::PostCard", 100000, 148000, 172},
    {L"MediaSizeSchema::PostCardRotated", 148000, 100000, 173},
    {L"MediaSizeSchema::WPostCard", 148000, 200000, 174},
    {L"MediaSizeSchema::WPostCardRotated", 200000, 148000, 175},
    {L"MediaSizeSchema::Yougata2", 114000, 162000, 176},
    {L"MediaSizeSchema::Yougata2Rotated", 162000, 114000, 177},
    {L"MediaSizeSchema::Yougata3", 98000, 148000, 178},
    {L"MediaSizeSchema::Yougata3Rotated", 148000, 98000, 179},
    {L"MediaSizeSchema::Yougata4", 105000, 235000, 180},
    {L"MediaSizeSchema::Yougata4Rotated", 235000, 105000, 181},
    {L"MediaSizeSchema::Yougata6", 98000, 190000, 182},
    {L"MediaSizeSchema::Yougata6Rotated", 190000, 98000, 183},
    {L"MediaSizeSchema::Nagagata3", 120000, 235000, 184},
    {L"MediaSizeSchema::Nagagata3Rotated", 235000, 120000, 185},
    {L"MediaSizeSchema::Nagagata4", 90000, 205000, 186},
    {L"MediaSizeSchema::Nagagata4Rotated", 205000, 90000, 187},
    {L"MediaSizeSchema::Younaga3", 120000, 235000, 188},
    {L"MediaSizeSchema::Younaga3Rotated", 235000, 120000, 189},
    {L"MediaSizeSchema::Kakugata3", 120000, 235000, 190},
    {L"MediaSizeSchema::Kakugata3Rotated", 235000, 120000, 191},
    {L"MediaSizeSchema::P8kaiGco", 270000, 390000, 192},
    {L"MediaSizeSchema::P8kaiGcoRotated", 390000, 270000, 193},
    {L"MediaSizeSchema::P16kai", 194000, 267000, 194},
    {L"MediaSizeSchema::P16kaiGco", 195000, 270000, 195},
    {L"MediaSizeSchema::P16kaiGcoRotated", 270000, 195000, 196},
};

// Must stay equal to the prefix of the row names, since every row is checked against it.
const wchar_t QualifierText[] = L"MediaSizeSchema::";

// Turns one row into a shared entry. The keyword is what follows the 17 characters of the
// qualifier, so MediaSizeSchema::ISOA4 is stored as ISOA4 under id 9.
void AddMediaSize(MediaSizeSchema::Table& table, const wchar_t* qualifiedName, int width, int height, int id)
{
    std::wstring name(qualifiedName);
    const std::wstring qualifier(QualifierText);
    // Comparing just the leading part also catches names shorter than the qualifier. A row with a
    // wrong prefix raises the error while the table is being built, normally at module load,
    // rather than entering the vocabulary under a damaged keyword.
    if (name.compare(0, qualifier.size(), qualifier) != 0) BASE_THROW(std::logic_error, "Encounterd unexpect state.");
    // Assigning through the index operator means that a second row with the same id would silently
    // replace the first.
    table[id] = std::make_shared<MediaSize>(name.substr(qualifier.size()), width, height, id);
}

// Returns the map by value to initialize the static in GetTable. Iterating over the map later goes
// by ascending id, from -1 to 196, and that order decides which of several equal or similar sizes
// a search finds.
MediaSizeSchema::Table BuildMediaSizeSchemaTable()
{
    MediaSizeSchema::Table table;
    for (const MediaSizeRow& row : MediaSizeRows) AddMediaSize(table, row.qualifiedName, row.width, row.height, row.id);
    return table;
}

// Both sides have to be within the tolerance, with the limit itself included. Against ISOA4,
// 210500 x 297000 is near and 210501 x 297000 is not. Width and height are not swapped, so a
// rotated sheet matches only a rotated entry.
bool Near(const MediaSize& size, int width, int height)
{
    return std::abs(long(size.m_width) - width) <= MediaSizeSchema::Tolerance &&
           std::abs(long(size.m_height) - height) <= MediaSizeSchema::Tolerance;
}

// Built when the module loads, in this order: table, feature table, option table.
const bool tablesBuilt = (MediaSizeSchema::GetTable(), MediaSizeFeature::Instance(), MediaSizeOption::Instance(), true);

}  // namespace

// The namespace is not a parameter: each entry belongs to the psk namespace, and MediaSizeOption
// registers its keyword there.
MediaSize::MediaSize(const std::wstring& name, int width, int height, int id)
    : m_namespace(SchemaNamespace::Psk), m_name(name), m_id(id), m_width(width), m_height(height)
{
}

// The sole access to the map. The first call builds it and later calls return the same object, so
// references and pointers to entries stay valid until static objects are destroyed at exit.
const MediaSizeSchema::Table& MediaSizeSchema::GetTable()
{
    static const Table table = BuildMediaSizeSchemaTable();
    return table;
}

// The result refers to the pointer stored in the map and is never a null entry, which is why
// callers can dereference it at once. An unknown id cannot be told from a missing row except by
// looking at m_id, which is then -1.
const std::shared_ptr<MediaSize>& FindMediaSizeById(int id)
{
    const MediaSizeSchema::Table& table = MediaSizeSchema::GetTable();
    auto found = table.find(id);
    // Both branches name an element of the map, so the returned reference does not point to a
    // temporary. The at call relies on the row with id -1; without that row it would throw
    // std::out_of_range.
    return found != table.end() ? found->second : table.at(MediaSizeSchema::OptionUnknown);
}

// One pass serves both kinds of match. For 210300 x 297400 no entry is exact, but ISOA4 differs by
// 300 and 400 microns, so id 9 is returned. For 210600 x 297000 the width is 600 off, nothing else
// is close, and the OptionUnknown entry comes back.
const std::shared_ptr<MediaSize>& FindMediaSizeBySize(int width, int height)
{
    int candidate = MediaSizeSchema::OptionUnknown;
    // Goes by ascending id, so among entries of equal size the lowest id wins: 279400 x 431800
    // gives 79 (NorthAmerica11x17), not 111 (NorthAmericaTabloid).
    for (const auto& entry : MediaSizeSchema::GetTable()) {
        const MediaSize& size = *entry.second;
        // Returns at once, even when an earlier entry has already been noted as a near match, so
        // an exact size takes precedence over a lower id.
        if (size.m_width == width && size.m_height == height) return entry.second;
        // Notes the first near entry and does not look for a closer one. The entry with id -1 may
        // pass this test for sizes around zero, but it leaves the candidate at OptionUnknown, so
        // ids 0 and 1 still get their turn.
        if (candidate == MediaSizeSchema::OptionUnknown && Near(size, width, height)) candidate = size.m_id;
    }
    // With no candidate this looks up -1, so a failed search also yields a real entry.
    return FindMediaSizeById(candidate);
}

MediaSizeFeature::MediaSizeFeature()
{
    // The single keyword has index 0, the value of eFeature::PageMediaSize.
    AddQname(SchemaNamespace::Psk, L"PageMediaSize");
}

const MediaSizeFeature& MediaSizeFeature::Instance()
{
    static const MediaSizeFeature instance;
    return instance;
}

// Derives the option keywords from the media-size table instead of listing them again. Calling
// FindMediaSizeById builds that table if need be, so the table is complete before this object is
// and is destroyed after it.
MediaSizeOption::MediaSizeOption()
{
    // Starts at 0 so that each keyword's index equals its media-size id: ISOA4 is added tenth and
    // gets index 9. OptionUnknown, being -1, has no place in the table, and its keyword is
    // therefore not recognized in a ticket.
    for (int id = 0; id <= MediaSizeSchema::LastId; ++id) {
        // A gap in the ids would not stop the loop; the OptionUnknown entry would fill the slot.
        const MediaSize& size = *FindMediaSizeById(id);
        // The text belongs to the entry in the static table, which outlives this call.
        AddQname(size.m_namespace, size.m_name.c_str());
    }
}

const MediaSizeOption& MediaSizeOption::Instance()
{
    static const MediaSizeOption instance;
    return instance;
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
