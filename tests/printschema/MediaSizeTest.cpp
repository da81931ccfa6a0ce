/*
 * Checks the table of media sizes: its ids and names, lookup by id and by measurements, and the
 * measurements themselves against two outside sources, libcups and libpaper. The table is in
 * microns, so each comparison first converts units. Several entries can share one size and lookup
 * by size returns the lowest id, which is why a size found again is compared by its measurements
 * and not by an equal id.
 */
#include "base/xps/printschema/MediaSizeData.h"

#include <cups/cups.h>
#include <paper.h>

#include <gtest/gtest.h>

#include <string>

using namespace base::xps::printschema;

TEST(MediaSizeTest, EveryIdOnceAndFoundBySize)
{
    const MediaSizeSchema::Table& table = MediaSizeSchema::GetTable();
    ASSERT_EQ(table.size(), 198u);
    // Ids from -1 to 196 make up the 198 entries. A gap would show up at once, since an unknown id
    // returns the -1 entry.
    for (int id = -1; id <= 196; ++id) {
        const MediaSize& entry = *FindMediaSizeById(id);
        ASSERT_EQ(entry.m_id, id);
        const MediaSize& bySize = *FindMediaSizeBySize(entry.m_width, entry.m_height);
        EXPECT_EQ(bySize.m_width, entry.m_width);
        EXPECT_EQ(bySize.m_height, entry.m_height);
        EXPECT_LE(bySize.m_id, id) << "lowest id of a size wins";
        if (id >= 0) {
            EXPECT_EQ(MediaSizeOption::Instance().IndexOf(0, entry.m_name), id);
        }
    }
    // Ids beyond either end give the -1 entry and not null, so callers can dereference the result
    // directly.
    EXPECT_EQ(FindMediaSizeById(197)->m_id, -1);
    EXPECT_EQ(FindMediaSizeById(-5)->m_id, -1);
}

TEST(MediaSizeTest, LookupBySize)
{
    // A difference of 500 microns on each side still matches (210500 by 297500 gives 9), but 501
    // does not. Within that range the exact entry wins: 177800 gives 166 although entry 157 is
    // only 100 away. Zero sizes count too: 300 by 300 falls to entry 0, and a roll is found with
    // height 0.
    const struct {
        int width, height, id;
    } cases[] = {{250000, 353000, 25}, {215900, 279400, 94}, {127000, 177900, 157}, {127000, 177800, 166},
                 {210500, 297500, 9},  {210501, 297000, -1}, {0, 0, 0},           {300, 300, 0},
                 {101600, 0, 143}};
    for (const auto& c : cases) EXPECT_EQ(FindMediaSizeBySize(c.width, c.height)->m_id, c.id) << c.width;
}

TEST(MediaSizeTest, DataKeepsItsOption)
{
    MediaSizeData envelope(*FindMediaSizeById(MediaSizeSchema::ISOC5Envelope));
    // Both C5 entries have the same size, and construction settles on the lower id. SetOptionId
    // keeps exactly the id given.
    EXPECT_EQ(envelope.GetOptionId(), MediaSizeSchema::ISOC5);
    envelope.SetOptionId(MediaSizeSchema::ISOC5Envelope);
    EXPECT_EQ(envelope.GetOptionId(), MediaSizeSchema::ISOC5Envelope);
    EXPECT_EQ(envelope.GetWidth(), 162000);
    MediaSizeData custom(*FindMediaSizeById(MediaSizeSchema::PSCustomMediaSize));
    custom.SetSize(100000, 100000);
    // This custom id survives SetSize instead of changing to CustomMediaSize.
    EXPECT_EQ(custom.GetOptionId(), MediaSizeSchema::PSCustomMediaSize);
}

// Each standard sheet size agrees with the PWG media table of libcups
// (hundredths of millimetres) within half a millimetre, turned or not.
TEST(MediaSizeTest, DimensionsAgreeWithPwgMediaTable)
{
    int checked = 0;
    for (int id = MediaSizeSchema::FirstStandardId; id <= MediaSizeSchema::LastId; ++id) {
        const MediaSize& entry = *FindMediaSizeById(id);
        if (entry.m_height == 0) continue;  // rolls
        // Microns divided by 10 are hundredths of millimetres, so A4 becomes 21000 by 29700.
        // Sorting the sides lets landscape entries match.
        int shortSide = std::min(entry.m_width, entry.m_height) / 10;
        int longSide = std::max(entry.m_width, entry.m_height) / 10;
        pwg_media_t* pwg = pwgMediaForSize(shortSide, longSide);
        // For sizes it does not know, libcups can return an entry named "custom_" built from the
        // request, which would agree with anything.
        if (!pwg || std::string(pwg->pwg).compare(0, 7, "custom_") == 0) continue;
        EXPECT_NEAR(pwg->width, shortSide, 50) << std::string(entry.m_name.begin(), entry.m_name.end()) << " " << pwg->pwg;
        EXPECT_NEAR(pwg->length, longSide, 50) << std::string(entry.m_name.begin(), entry.m_name.end());
        ++checked;
    }
    // Guards against a pass in which nearly everything was skipped.
    EXPECT_GT(checked, 100);
    const struct {
        int id;
        const char* pwg;
    } named[] = {{MediaSizeSchema::ISOA4, "iso_a4_210x297mm"},         {MediaSizeSchema::ISOA3, "iso_a3_297x420mm"},
                 {MediaSizeSchema::ISOB4, "iso_b4_250x353mm"},         {MediaSizeSchema::ISOC5, "iso_c5_162x229mm"},
                 {MediaSizeSchema::JISB5, "jis_b5_182x257mm"},         {MediaSizeSchema::NorthAmericaLetter, "na_letter_8.5x11in"},
                 {MediaSizeSchema::NorthAmericaLegal, "na_legal_8.5x14in"}, {MediaSizeSchema::NorthAmericaExecutive, "na_executive_7.25x10.5in"},
                 {MediaSizeSchema::ISODLEnvelope, "iso_dl_110x220mm"}, {MediaSizeSchema::JapanHagakiPostcard, "jpn_hagaki_100x148mm"}};
    // Looked up by name and without sorting, these also check the orientation, and to within 100
    // microns.
    for (const auto& n : named) {
        pwg_media_t* pwg = pwgMediaForPWG(n.pwg);
        ASSERT_NE(pwg, nullptr) << n.pwg;
        EXPECT_NEAR(FindMediaSizeById(n.id)->m_width, pwg->width * 10, 100) << n.pwg;
        EXPECT_NEAR(FindMediaSizeById(n.id)->m_height, pwg->length * 10, 100) << n.pwg;
    }
}

// libpaper's table in PostScript points for the sizes both know.
TEST(MediaSizeTest, DimensionsAgreeWithLibpaper)
{
    // libpaper must be initialised before paperinfo is called; paperdone ends its use.
    paperinit();
    const struct {
        int id;
        const char* name;
    } sizes[] = {{MediaSizeSchema::ISOA4, "a4"}, {MediaSizeSchema::ISOA5, "a5"}, {MediaSizeSchema::ISOB5Envelope, "b5"},
                 {MediaSizeSchema::NorthAmericaLetter, "letter"}, {MediaSizeSchema::NorthAmericaLegal, "legal"},
                 {MediaSizeSchema::NorthAmericaExecutive, "executive"}, {MediaSizeSchema::NorthAmericaTabloid, "tabloid"}};
    for (const auto& s : sizes) {
        const struct paper* info = paperinfo(s.name);
        ASSERT_NE(info, nullptr) << s.name;
        // A point is 1/72 inch and an inch is 25400 microns. An A4 width of 595 points gives about
        // 209903, 97 below the table's 210000; the tolerance of 400 leaves room for sizes rounded
        // to whole points.
        double widthMicrons = paperpswidth(info) * 25400.0 / 72.0;
        double heightMicrons = paperpsheight(info) * 25400.0 / 72.0;
        EXPECT_NEAR(FindMediaSizeById(s.id)->m_width, widthMicrons, 400) << s.name;
        EXPECT_NEAR(FindMediaSizeById(s.id)->m_height, heightMicrons, 400) << s.name;
    }
    paperdone();
}
