/*
 * Checks the bytes that the Brix raster filter writes for jobs, pages and image data, mostly
 * against literal sequences. The fixture turns a PageSpec into raster information and a page
 * configuration, starts a page with them and reads the result back from a string stream. A page
 * runs in a fixed order: StartPage writes the record up to the data length, WriteRasterBlock adds
 * the data, and EndPage closes it once the announced size has been reached. The last tests cover
 * the little-endian write functions and a stream whose writes fail.
 */
#include "PrintStreamFakes.h"

#include "base/xps/printschema/MediaSizeSchema.h"
#include "inkforge/rasterfilter/BrixRasterFilter.h"
#include "inkforge/rasterfilter/BrixStreamWriter.h"
#include "inkforge/rasterfilter/PageConfiguration.h"
#include "inkforge/rasterfilter/PaperCodeMap.h"
#include "inkforge/rasterfilter/RasterImage.h"
#include "inkforge/rasterfilter/RasterInformation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using inkforge::rasterfilter::BrixRasterFilter;
using inkforge::rasterfilter::PageConfiguration;
using inkforge::rasterfilter::PaperCodeMap;
using inkforge::rasterfilter::PaperInfo;
using base::imaging::RasterImage;
using base::imaging::RasterInformation;
typedef base::xps::printschema::MediaSizeSchema Media;
typedef std::vector<unsigned char> Bytes;

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A mono JBIG page of A4 paper, page 1, one-sided, long edge first.
struct PageSpec {
    // 4960 by 7016 pixels is A4 at 600 dots per inch. At one bit per pixel a line takes 4960 / 8 =
    // 620 bytes.
    std::uint32_t width = 4960;
    std::uint32_t height = 7016;
    std::uint32_t stride = 620;
    std::uint16_t bitsPerPixel = 1;
    std::int32_t imageType = base::imaging::ImageTypeK;
    std::int32_t compressKind = base::imaging::CompressJbig;
    // The size announced for the whole page. EndPage succeeds only when the blocks written add up
    // to it.
    std::uint32_t dataSize = 3;
    std::uint32_t pageNumber = 1;
    std::int32_t duplex = 0;
    bool blank = false;
    // The first two numbers are the sides, 210 by 297 mm in tenths of a millimetre.
    PaperInfo paper{2100, 2970, 0, 0, 2};
    std::int32_t mediaSizeId = Media::ISOA4;
};

class BrixRecordsTest : public ::testing::Test {
protected:
    // The raster information and page configuration are kept in members, so the pointers handed to
    // the filter stay valid after this call, while the page is still open. Refused values surface
    // in two ways: a false result for a tray, an exception for the values in
    // RefusedPageValuesStopWhereTheyAreWritten.
    bool StartPage(const PageSpec& spec)
    {
        m_information = RasterInformation(spec.width, spec.height, spec.stride, spec.bitsPerPixel, spec.imageType,
                                          spec.compressKind, spec.dataSize);
        m_page.SetPageNumber(spec.pageNumber);
        m_page.SetDuplexMode(spec.duplex);
        m_page.SetBlankPage(spec.blank);
        m_page.SetPaperInfo(&spec.paper);
        m_page.SetMediaSizeId(spec.mediaSizeId);
        return m_brix.StartPage(&m_information, &m_page);
    }
    Bytes Written() const { return BytesOf(m_out.str()); }
    // The bytes of attribute id in a page record: the id, its type and value.
    Bytes Attribute(std::uint8_t id, size_t valueBytes) const
    {
        Bytes all = Written();
        // Starts at 1 to skip the byte that opens the record. The search compares raw bytes from
        // the front, so it needs an id that does not occur earlier as a type or value; 0xA1, for
        // instance, is also the type of one-byte values. It finds the first page only, which is
        // why the loops below empty the stream before each case.
        for (size_t i = 1; i + 1 + valueBytes < all.size(); ++i)
            if (all[i] == id) return Bytes(all.begin() + long(i), all.begin() + long(i + 2 + valueBytes));
        // An empty result equals no expected attribute, so a missing one fails the comparison.
        return Bytes();
    }

    std::ostringstream m_out;
    pjltest::FakeBrixConfiguration m_configuration;
    // Must stay below the stream and the configuration it is built on, since members are
    // initialised in declaration order. Configuration changes made after construction still reach
    // the next record.
    BrixRasterFilter m_brix{m_out, m_configuration};
    RasterInformation m_information;
    PageConfiguration m_page;
};

TEST_F(BrixRecordsTest, JobRecordAndJobEnd)
{
    ASSERT_TRUE(m_brix.StartDocument());
    // 0x41 opens the job record. Three attributes follow, each an id, a type and a value: the size
    // mismatch setting in one byte (type A1), then the Brix type 6 and version 1 in two bytes each
    // (type A2), low byte first. EndDocument adds only 0x42.
    EXPECT_EQ(Written(), (Bytes{0x41, 0x81, 0xA1, 0x00, 0x82, 0xA2, 0x06, 0x00, 0x83, 0xA2, 0x01, 0x00}));
    m_out.str("");
    m_configuration.mismatch = 1;
    m_configuration.type = 9;
    m_configuration.version = 2;
    ASSERT_TRUE(m_brix.StartDocument());
    ASSERT_TRUE(m_brix.EndDocument());
    EXPECT_EQ(Written(), (Bytes{0x41, 0x81, 0xA1, 0x01, 0x82, 0xA2, 0x09, 0x00, 0x83, 0xA2, 0x02, 0x00, 0x42}));
}

TEST_F(BrixRecordsTest, JbigPageRecordByteForByte)
{
    PageSpec spec;
    ASSERT_TRUE(StartPage(spec));
    const std::uint8_t data[3] = {0xDE, 0xAD, 0xBE};
    // Its 3 data bytes match the announced dataSize, so one block completes the page.
    RasterImage block(4960, 0, 620, 1, base::imaging::ImageTypeK, base::imaging::CompressJbig, data, 3);
    ASSERT_TRUE(m_brix.WriteRasterBlock(&block));
    ASSERT_TRUE(m_brix.EndPage());
    // The type byte fixes the width of the value: A1 is one byte, A4 four, C2 and C3 a pair of
    // two-byte numbers, C4 a pair of four-byte numbers. Numbers go low byte first, so 4960
    // (0x1360) is 60 13 00 00 and 620 (0x026C) is 6C 02 00 00. The data length has B1 in front of
    // its own type, and the image bytes follow it unchanged.
    const Bytes expected{
        0x43,                                                  // page start
        0x91, 0xA1, 0x01,                                      // long edge first
        0x92, 0xA1, 0x00,                                      // tray code 1 (automatic)
        0x93, 0xA1, 0x00,                                      //
        0x94, 0xA1, 0x02,                                      // ISOA4
        0x95, 0xC2, 0x00, 0x00, 0x00, 0x00,                    // standard size
        0x96, 0xA1, 0x02,                                      // tenths of a millimetre
        0x97, 0xC3, 0x00, 0x00, 0x00, 0x00,                    //
        0x98, 0xA1, 0x00,                                      // one-sided
        0x99, 0xA4, 0x01, 0x00, 0x00, 0x00,                    // page 1
        0x9A, 0xC4, 0x60, 0x13, 0x00, 0x00, 0x68, 0x1B, 0x00, 0x00,  // 4960 x 7016
        0x9B, 0xA1, 0x00,                                      // not blank
        0x9C, 0xA1, 0x05,                                      // JBIG
        0x9D, 0xA1, 0x01,                                      // mono
        0x9E, 0xA1, 0x02,                                      //
        0x9F, 0xA1, 0x01,                                      //
        0xA0, 0xA1, 0x01,                                      // 1 bit per sample
        0xA1, 0xA1, 0x00,                                      //
        0xA2, 0xC4, 0x6C, 0x02, 0x00, 0x00, 0x68, 0x1B, 0x00, 0x00,  // stride 620, 7016 lines
        0x51, 0x52,                                            //
        0xA3, 0xA1, 0x00,                                      //
        0xA4, 0xB1, 0xA1, 0x03,                                // 3 data bytes
        0xDE, 0xAD, 0xBE,                                      // the data
        0x53, 0x44,                                            // page end
    };
    EXPECT_EQ(Written(), expected);
}

TEST_F(BrixRecordsTest, ColourAlla5chPage)
{
    PageSpec spec;
    spec.imageType = base::imaging::ImageTypeCmykPlanes;
    spec.compressKind = base::imaging::CompressAlla5ch;
    // Four planes of one byte per pixel, 19840 bytes a line in all. The record holds the stride of
    // a single plane, 19840 / 4 = 4960, as the check of 0xA2 shows.
    spec.stride = 4 * 4960;
    spec.bitsPerPixel = 32;
    ASSERT_TRUE(StartPage(spec));
    EXPECT_EQ(Attribute(0x9C, 1), (Bytes{0x9C, 0xA1, 0x01}));
    EXPECT_EQ(Attribute(0x9D, 1), (Bytes{0x9D, 0xA1, 0x8B}));
    EXPECT_EQ(Attribute(0x9F, 1), (Bytes{0x9F, 0xA1, 0x05}));
    EXPECT_EQ(Attribute(0xA0, 1), (Bytes{0xA0, 0xA1, 0x08}));
    EXPECT_EQ(Attribute(0xA2, 8), (Bytes{0xA2, 0xC4, 0x60, 0x13, 0x00, 0x00, 0x68, 0x1B, 0x00, 0x00}));
}

TEST_F(BrixRecordsTest, ImageTypeAndCompressionCodes)
{
    struct Case {
        std::int32_t imageType;
        std::int32_t compressKind;
        std::uint32_t stride;
        std::uint8_t compression, type, attr9F, bits;
        std::uint32_t strideField;
    };
    // Both Alla5ch kinds give compression 1. Attribute 0x9F becomes 5 only when such a kind meets
    // a plane image type; ImageTypeK keeps 1. The bits follow the image type and not the
    // bitsPerPixel of the spec, which stays at 1 here while the plane types still report 8. Only
    // the CMYK stride is divided, 400 / 4 = 100, and compression kind 3 is written as 0.
    const std::vector<Case> cases{
        {base::imaging::ImageTypeKPlanes, base::imaging::CompressAlla5chMarked, 4960, 1, 0x09, 5, 8, 4960},
        {base::imaging::ImageTypeKPlanes, base::imaging::CompressNone, 4960, 0, 0x09, 1, 8, 4960},
        {base::imaging::ImageTypeCmykPlanes, base::imaging::CompressAlla5chMarked, 400, 1, 0x8B, 5, 8, 100},
        {base::imaging::ImageTypeK, base::imaging::CompressAlla5ch, 4960, 1, 0x01, 1, 1, 4960},
        {base::imaging::ImageTypeK, 3, 4960, 0, 0x01, 1, 1, 4960},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        m_out.str("");
        PageSpec spec;
        spec.imageType = cases[i].imageType;
        spec.compressKind = cases[i].compressKind;
        spec.stride = cases[i].stride;
        ASSERT_TRUE(StartPage(spec)) << "case " << i;
        EXPECT_EQ(Attribute(0x9C, 1), (Bytes{0x9C, 0xA1, cases[i].compression})) << "case " << i;
        EXPECT_EQ(Attribute(0x9D, 1), (Bytes{0x9D, 0xA1, cases[i].type})) << "case " << i;
        EXPECT_EQ(Attribute(0x9F, 1), (Bytes{0x9F, 0xA1, cases[i].attr9F})) << "case " << i;
        EXPECT_EQ(Attribute(0xA0, 1), (Bytes{0xA0, 0xA1, cases[i].bits})) << "case " << i;
        Bytes strideField = Attribute(0xA2, 8);
        // Guards the indexing below against a missing attribute, which comes back empty.
        ASSERT_EQ(strideField.size(), 10u);
        // Puts the first of the two numbers, the stride, together again from its low-first bytes.
        // The line count after it is not checked here.
        EXPECT_EQ(std::uint32_t(strideField[2] | strideField[3] << 8 | strideField[4] << 16 | strideField[5] << 24),
                  cases[i].strideField)
            << "case " << i;
    }
}

TEST_F(BrixRecordsTest, PaperCodeTable)
{
    struct Case {
        std::int32_t mediaSizeId;
        std::uint8_t code;
    };
    // The codes have gaps, so they cannot be computed from one another. Rotated, custom and
    // unknown sizes have no code of their own and share 255, the 0xFF that a custom page carries
    // in attribute 0x94.
    const std::vector<Case> cases{
        {Media::NorthAmericaLetter, 0},  {Media::NorthAmericaLegal, 1},
        {Media::ISOA4, 2},               {Media::NorthAmericaExecutive, 3},
        {Media::NorthAmericaTabloid, 4}, {Media::ISOA3, 5},
        {Media::NorthAmericaNumber10Envelope, 6}, {Media::NorthAmericaMonarchEnvelope, 7},
        {Media::ISOC5Envelope, 8},       {Media::ISODLEnvelope, 9},
        {Media::JISB4, 10},              {Media::JISB5, 11},
        {Media::PostCard, 13},           {Media::WPostCard, 14},
        {Media::ISOA5, 15},              {Media::ISOA6, 16},
        {Media::P16kai, 20},             {Media::NorthAmericaStatement, 204},
        {Media::OtherMetricFolio, 205},  {Media::P16kaiGco, 211},
        {Media::P8kaiGco, 212},          {Media::NorthAmerica4x6, 215},
        {Media::NorthAmerica5x7, 216},   {Media::Yougata2, 224},
        {Media::Yougata3, 225},          {Media::Yougata4, 226},
        {Media::Younaga3, 227},          {Media::Nagagata3, 228},
        {Media::Nagagata4, 229},         {Media::Yougata6, 231},
        {Media::Kakugata3, 232},         {Media::ISOA4Rotated, 255},
        {Media::CustomMediaSize, 255},   {Media::OptionUnknown, 255},
        {Media::PostCardRotated, 255},
    };
    // Both codes are widened to int so that a failure prints them as plain numbers.
    for (const Case& c : cases)
        EXPECT_EQ(int(PaperCodeMap::Instance().FindPaperCode(c.mediaSizeId)), int(c.code)) << c.mediaSizeId;
}

TEST_F(BrixRecordsTest, CustomPaperCarriesItsSidesShortFirst)
{
    // The same sheet upright and turned must give identical bytes: 1000 is 0x03E8 and 3000 is
    // 0x0BB8, so both cases end in E8 03 B8 0B. Standard sizes write zeros in 0x95 and 1 in 0x91
    // instead.
    for (PaperInfo paper : {PaperInfo{1000, 3000, 0, 1, 2}, PaperInfo{3000, 1000, 1, 1, 2}}) {
        m_out.str("");
        PageSpec spec;
        spec.mediaSizeId = Media::CustomMediaSize;
        spec.paper = paper;
        ASSERT_TRUE(StartPage(spec));
        EXPECT_EQ(Attribute(0x91, 1), (Bytes{0x91, 0xA1, 0x00}));
        EXPECT_EQ(Attribute(0x94, 1), (Bytes{0x94, 0xA1, 0xFF}));
        EXPECT_EQ(Attribute(0x95, 4), (Bytes{0x95, 0xC2, 0xE8, 0x03, 0xB8, 0x0B}));
    }
}

TEST_F(BrixRecordsTest, DuplexSideByPageNumber)
{
    struct Case {
        std::int32_t duplex;
        std::uint32_t pageNumber;
        std::uint8_t side;
    };
    // Without duplex the side is 0 whatever the page number. Both duplex modes give 1 for odd
    // pages and 2 for even ones, so the record does not tell mode 1 from mode 2 here.
    const std::vector<Case> cases{{0, 1, 0}, {0, 2, 0}, {1, 1, 1}, {1, 2, 2}, {2, 3, 1}, {2, 4, 2}};
    for (const Case& c : cases) {
        m_out.str("");
        PageSpec spec;
        spec.duplex = c.duplex;
        spec.pageNumber = c.pageNumber;
        ASSERT_TRUE(StartPage(spec));
        EXPECT_EQ(Attribute(0x98, 1), (Bytes{0x98, 0xA1, c.side})) << c.duplex << "/" << c.pageNumber;
        // Only the low byte of the page number is compared, so a new case must stay below 256.
        EXPECT_EQ(Attribute(0x99, 4), (Bytes{0x99, 0xA4, std::uint8_t(c.pageNumber), 0, 0, 0}));
    }
}

TEST_F(BrixRecordsTest, BlankPageIsMarked)
{
    PageSpec spec;
    // The mark comes from this flag alone; the announced data size stays at 3.
    spec.blank = true;
    ASSERT_TRUE(StartPage(spec));
    EXPECT_EQ(Attribute(0x9B, 1), (Bytes{0x9B, 0xA1, 0x01}));
}

TEST_F(BrixRecordsTest, TrayCodes)
{
    // Configured trays 0 and 1 swap places in the record, and the others shown pass through
    // unchanged.
    const std::vector<std::pair<std::int32_t, std::uint8_t>> trays{{0, 1}, {1, 0}, {2, 2}, {3, 3}, {6, 6}};
    for (const auto& tray : trays) {
        m_out.str("");
        m_configuration.tray = tray.first;
        ASSERT_TRUE(StartPage(PageSpec()));
        EXPECT_EQ(Attribute(0x92, 1), (Bytes{0x92, 0xA1, tray.second})) << tray.first;
    }
    // A tray outside the range gives false, not an exception. By then the id and type of attribute
    // 0x92 are already in the stream, so the record breaks off just before the value.
    for (std::int32_t refused : {7, -1}) {
        m_out.str("");
        m_configuration.tray = refused;
        EXPECT_FALSE(StartPage(PageSpec()));
        EXPECT_EQ(Written(), (Bytes{0x43, 0x91, 0xA1, 0x01, 0x92, 0xA1})) << refused;
    }
}

TEST_F(BrixRecordsTest, DataLengthForms)
{
    struct Case {
        std::uint32_t length;
        Bytes field;
    };
    // The shortest form is not always chosen. One byte serves up to 255 and two bytes up to 32766,
    // but 32767 already takes four although it would fit in two. No data is supplied, because
    // StartPage writes only the announced length.
    const std::vector<Case> cases{
        {0, {0xA4, 0xB1, 0xA1, 0x00}},
        {255, {0xA4, 0xB1, 0xA1, 0xFF}},
        {256, {0xA4, 0xB1, 0xA2, 0x00, 0x01}},
        {32766, {0xA4, 0xB1, 0xA2, 0xFE, 0x7F}},
        {32767, {0xA4, 0xB1, 0xA4, 0xFF, 0x7F, 0x00, 0x00}},
        {0x01020304, {0xA4, 0xB1, 0xA4, 0x04, 0x03, 0x02, 0x01}},
    };
    for (const Case& c : cases) {
        m_out.str("");
        PageSpec spec;
        spec.dataSize = c.length;
        ASSERT_TRUE(StartPage(spec));
        Bytes all = Written();
        ASSERT_GE(all.size(), c.field.size());
        EXPECT_EQ(Bytes(all.end() - long(c.field.size()), all.end()), c.field) << c.length;
        // The attribute before the length must end exactly here, which shows that the field begins
        // at the expected byte and is not the tail of a longer one.
        EXPECT_EQ(Bytes(all.end() - long(c.field.size()) - 3, all.end() - long(c.field.size())),
                  (Bytes{0xA3, 0xA1, 0x00}));
    }
}

TEST_F(BrixRecordsTest, RefusedPageValuesStopWhereTheyAreWritten)
{
    struct Case {
        void (*change)(PageSpec&);
        std::string message;
        std::uint8_t lastAttribute;  // the record ends with this attribute's id and type
    };
    // Each change spoils one value of an otherwise valid page, so the exception can be traced to
    // it. Plain ImageTypeCmyk is refused although ImageTypeCmykPlanes is accepted.
    const std::vector<Case> cases{
        {[](PageSpec& s) { s.paper.sizeUnit = 4; }, "invalid mediasize unit.", 0x96},
        {[](PageSpec& s) { s.duplex = 3; }, "invalid duplex mode.", 0x98},
        {[](PageSpec& s) { s.pageNumber = 0; }, "invalid page number.", 0x99},
        {[](PageSpec& s) { s.imageType = base::imaging::ImageTypeCmyk; },
         "invalid image type. brix supports white, trgb, sk and skcmy.", 0x9D},
        {[](PageSpec& s) { s.imageType = 5; }, "invalid image type. brix supports white, trgb, sk and skcmy.", 0x9D},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        m_out.str("");
        PageSpec spec;
        cases[i].change(spec);
        // The filter is the same one for all cases, so this also shows that a page can be started
        // after an earlier start has thrown.
        try {
            StartPage(spec);
            ADD_FAILURE() << "case " << i << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(cases[i].message), std::string::npos) << e.what();
        }
        Bytes all = Written();
        ASSERT_GE(all.size(), 2u);
        // The record stops after an attribute's type byte, so its id is the last byte but one.
        EXPECT_EQ(all[all.size() - 2], cases[i].lastAttribute) << "case " << i;
    }
}

TEST_F(BrixRecordsTest, BlockSequenceIsChecked)
{
    const std::uint8_t data[4] = {1, 2, 3, 4};
    // Sends 2 of the 4 bytes, so two such blocks fill the page opened below.
    RasterImage block(8, 0, 8, 1, base::imaging::ImageTypeK, base::imaging::CompressJbig, data, 2);
    // No page open.
    EXPECT_THROW(m_brix.WriteRasterBlock(&block), std::logic_error);

    PageSpec spec;
    spec.dataSize = 4;
    ASSERT_TRUE(StartPage(spec));
    // A null pointer and a zero length are both invalid arguments even on an open page. The
    // narrower exception type is named because invalid_argument is itself a logic_error, the type
    // used for calls out of sequence.
    RasterImage nullData(8, 0, 8, 1, base::imaging::ImageTypeK, base::imaging::CompressJbig, nullptr, 2);
    EXPECT_THROW(m_brix.WriteRasterBlock(&nullData), std::invalid_argument);
    RasterImage empty(8, 0, 8, 1, base::imaging::ImageTypeK, base::imaging::CompressJbig, data, 0);
    EXPECT_THROW(m_brix.WriteRasterBlock(&empty), std::invalid_argument);
    ASSERT_TRUE(m_brix.WriteRasterBlock(&block));
    try {
        // Only 2 of the 4 announced bytes have arrived. The failed end leaves the page open, so
        // the missing block can still be written.
        m_brix.EndPage();
        ADD_FAILURE() << "a short page ended";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "count of calling EncodeLine is lacking");
    }
    // A block past the announced size is refused before any of it is written.
    RasterImage tooLong(8, 0, 8, 1, base::imaging::ImageTypeK, base::imaging::CompressJbig, data, 3);
    size_t before = m_out.str().size();
    EXPECT_THROW(m_brix.WriteRasterBlock(&tooLong), std::logic_error);
    EXPECT_EQ(m_out.str().size(), before);
    ASSERT_TRUE(m_brix.WriteRasterBlock(&block));
    ASSERT_TRUE(m_brix.EndPage());
    EXPECT_THROW(m_brix.WriteRasterBlock(&block), std::logic_error);
    Bytes all = Written();
    // Only the two accepted blocks and the closing bytes are there; the refused calls left nothing
    // between them.
    EXPECT_EQ(Bytes(all.end() - 6, all.end()), (Bytes{1, 2, 1, 2, 0x53, 0x44}));
}

TEST_F(BrixRecordsTest, EmptyPageEndsAtOnce)
{
    PageSpec spec;
    // With nothing announced, the page is complete from the start and needs no block.
    spec.dataSize = 0;
    ASSERT_TRUE(StartPage(spec));
    ASSERT_TRUE(m_brix.EndPage());
    Bytes all = Written();
    EXPECT_EQ(Bytes(all.end() - 2, all.end()), (Bytes{0x53, 0x44}));
}

TEST(BrixWriteFunctions, LittleEndianAndFailedStreams)
{
    std::ostringstream out;
    inkforge::rasterfilter::WriteUInt8(0xAB, out);
    inkforge::rasterfilter::WriteUInt16(0x1234, out);
    inkforge::rasterfilter::WriteUInt32(0xA1B2C3D4, out);
    EXPECT_EQ(BytesOf(out.str()), (Bytes{0xAB, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1}));
    // From here on each write meets a failed stream and must throw, whatever the width of the
    // value.
    out.setstate(std::ios_base::failbit);
    try {
        inkforge::rasterfilter::WriteUInt8(1, out);
        ADD_FAILURE() << "a failed stream was written";
    } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), "ostream::write failed.");
    }
    EXPECT_THROW(inkforge::rasterfilter::WriteUInt16(1, out), std::overflow_error);
    EXPECT_THROW(inkforge::rasterfilter::WriteUInt32(1, out), std::overflow_error);
}

// Over the pipeline's write stream, as in the filter: a write stream that
// fails makes every operation answer false.
TEST(BrixOverPrintStream, FailedWritesAnswerFalse)
{
    pjltest::FakeWriteStream* stream = new pjltest::FakeWriteStream();
    base::xps::io::OutPrintStreamBase<char> out(stream);
    pjltest::FakeBrixConfiguration configuration;
    BrixRasterFilter brix(out, configuration);
    ASSERT_TRUE(brix.StartDocument());
    // The length of the job record checked byte for byte in JobRecordAndJobEnd.
    EXPECT_EQ(stream->data.size(), 12u);

    PageConfiguration page;
    page.SetPageNumber(1);
    PaperInfo paper{2100, 2970, 0, 0, 2};
    page.SetPaperInfo(&paper);
    page.SetMediaSizeId(Media::ISOA4);
    RasterInformation information(8, 1, 1, 1, base::imaging::ImageTypeK, base::imaging::CompressJbig, 2);
    ASSERT_TRUE(brix.StartPage(&information, &page));
    // Set only after the page has opened, so that the first failure falls on the image data.
    stream->failWrites = true;
    const std::uint8_t data[2] = {7, 8};
    RasterImage block(8, 0, 1, 1, base::imaging::ImageTypeK, base::imaging::CompressJbig, data, 2);
    EXPECT_FALSE(brix.WriteRasterBlock(&block));
    // Too few bytes were written, yet the answer is false and not the exception for a short page,
    // because the stream has already failed. The calls after it, including a new document and
    // page, stay false as well.
    EXPECT_FALSE(brix.EndPage());
    EXPECT_FALSE(brix.EndDocument());
    EXPECT_FALSE(brix.StartDocument());
    EXPECT_FALSE(brix.StartPage(&information, &page));
    stream->Release();
}

}  // namespace
