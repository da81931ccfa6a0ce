// Images made of runs (white and black runs broken at odd places, in the
// line itself or only in the lines above, periodic tints) and bands of real
// pages: the encoder writes the very bytes of jbigkit's encoder with the same
// options, and the screen sets exactly the bits its threshold matrix gives.

#include "Corpus.h"
#include "JbigKitReference.h"
#include "MutoolPage.h"

#include "base/imaging/jbz/DitherScreen.h"
#include "base/imaging/jbz/LibJbz.h"
#include "base/imaging/jbz/jbz.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

using namespace base::imaging::jbz;
using base::imaging::DitherScreen;
using base::imaging::LibJbz;
using namespace jbztest;

namespace {

int CollectByte(jbzContext*, unsigned char byte, void* user)
{
    static_cast<Bytes*>(user)->push_back(byte);
    return 0;
}

Bytes EncodeWithJbz(const Bitmap& image, std::uint32_t stripeHeight)
{
    jbzContext context;
    Bytes out;
    jbzEncodeInit(&context, 0, jbzInterfaceVersion, jbzInterfaceConstant, jbzContextSize);
    jbzSetImageSize(&context, image.width, image.height);
    jbzSetStripeHeight(&context, stripeHeight);
    jbzEncodeSetOutputHandler(&context, &CollectByte, &out);
    jbzEncodeWriteHeader(&context);
    jbzEncodeStart(&context);
    for (std::uint32_t y = 0; y < image.height; ++y)
        EXPECT_EQ(jbzEncodeLine(&context, image.bits.data() + y * image.LineBytes()), jbzOk);
    return out;
}

void SetBlack(Bitmap& image, std::uint32_t x, std::uint32_t y, bool black)
{
    std::uint8_t& byte = image.bits[y * image.LineBytes() + x / 8];
    const std::uint8_t bit = std::uint8_t(0x80 >> (x % 8));
    byte = black ? std::uint8_t(byte | bit) : std::uint8_t(byte & ~bit);
}

// The colour drawn at a run's first pixel holds for 1 to longestRun pixels.
struct Shape {
    const char* name;
    std::function<bool(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::mt19937& random)> black;
    std::uint32_t longestRun = 1;
};

// A flat grey level through the screen: the sparse (or dense) periodic
// dots of the tints that fill real pages, with white (black) gaps shorter
// and longer than the shortest run the encoder takes in one step.
bool Tint(std::uint32_t x, std::uint32_t y, unsigned level)
{
    static const DitherScreen screen;
    return level >= screen.Threshold(y % 64, x % 64);
}

// Long runs of one colour with breaks at odd columns, some only in one line
// so that the lines below see them through the template alone.
std::vector<Shape> Shapes()
{
    return {
        {"white", [](std::uint32_t, std::uint32_t, std::uint32_t, std::mt19937&) { return false; }},
        {"black", [](std::uint32_t, std::uint32_t, std::uint32_t, std::mt19937&) { return true; }},
        {"white broken at odd columns",
         [](std::uint32_t x, std::uint32_t y, std::uint32_t width, std::mt19937&) {
             return (y % 5 == 2 && x % 37 == 11) || (y % 9 == 4 && x + 1 == width) || (y % 7 == 0 && x == 0) ||
                    (y % 11 == 3 && x % 64 == 63) || (y % 13 == 6 && x % 16 == 8);
         }},
        {"black broken at odd columns",
         [](std::uint32_t x, std::uint32_t y, std::uint32_t width, std::mt19937&) {
             return !((y % 3 == 1 && x % 29 == 5) || (y % 8 == 7 && x + 2 == width) || (y % 6 == 0 && x % 8 == 7));
         }},
        {"one column", [](std::uint32_t x, std::uint32_t, std::uint32_t width, std::mt19937&) { return x == width / 3; }},
        {"random runs", [](std::uint32_t, std::uint32_t, std::uint32_t, std::mt19937& random) { return random() % 4 == 0; },
         200},
        {"white page, then noise",
         [](std::uint32_t, std::uint32_t y, std::uint32_t, std::mt19937& random) { return y >= 150 && random() % 2; }},
        {"short runs", [](std::uint32_t, std::uint32_t, std::uint32_t, std::mt19937& random) { return random() % 2; },
         12},
        {"light tint", [](std::uint32_t x, std::uint32_t y, std::uint32_t, std::mt19937&) { return Tint(x, y, 40); }},
        {"dark tint beside white",
         [](std::uint32_t x, std::uint32_t y, std::uint32_t width, std::mt19937&) {
             return x > width / 2 && Tint(x, y, 215);
         }},
    };
}

Bitmap Draw(const Shape& shape, std::uint32_t width, std::uint32_t height)
{
    std::mt19937 random(width * 131 + height);
    Bitmap image;
    image.width = width;
    image.height = height;
    image.bits.assign(image.LineBytes() * height, 0);
    bool black = false;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0, end = 0; x < width; ++x) {
            if (x >= end) {
                black = shape.black(x, y, width, random);
                end = x + 1 + random() % shape.longestRun;
            }
            SetBlack(image, x, y, black);
        }
    return image;
}

TEST(JbzRunIdentityTest, RunsBrokenAnywhereCodeAsJbigKitCodesThem)
{
    struct Size {
        std::uint32_t width, height;
    } sizes[] = {{1, 5},   {7, 9},    {8, 8},     {9, 17},     {15, 3},     {16, 20},   {17, 33},
                 {31, 2},  {47, 12},  {48, 10},   {49, 11},    {63, 40},    {64, 64},   {65, 31},
                 {96, 9},  {97, 14},  {129, 70},  {1000, 160}, {1003, 200}, {32768, 3}};
    for (const Shape& shape : Shapes())
        for (const Size& size : sizes) {
            SCOPED_TRACE(testing::Message() << shape.name << " " << size.width << "x" << size.height);
            const Bitmap image = Draw(shape, size.width, size.height);
            for (std::uint32_t stripe : {size.height, 2u, 13u}) {
                if (stripe > size.height) continue;
                const Bytes encoded = EncodeWithJbz(image, stripe);
                ASSERT_TRUE(encoded == EncodeWithJbigKit(image, stripe)) << "stripe " << stripe;
            }
            Bitmap decoded;
            ASSERT_TRUE(DecodeWithJbigKit(EncodeWithJbz(image, size.height), decoded));
            ASSERT_TRUE(decoded.bits == image.bits);
        }
}

// The screen by its definition: black where the value reaches the threshold.
Bytes ReferenceScreen(const DitherScreen& screen, std::uint32_t y, const std::uint8_t* k, std::size_t count)
{
    Bytes bits((count + 7) / 8, 0);
    for (std::size_t x = 0; x < count; ++x)
        if (k[x] >= screen.Threshold(y % 64, x % 64)) bits[x / 8] |= std::uint8_t(0x80 >> (x % 8));
    return bits;
}

TEST(JbzRunIdentityTest, ScreenSetsTheBitsOfItsMatrixForAnyLine)
{
    DitherScreen screen;
    std::mt19937 random(5);
    const std::size_t widths[] = {1, 2, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 127, 129, 200, 4961, 4968};
    for (std::size_t width : widths)
        for (std::uint32_t y : {0u, 1u, 31u, 63u, 64u, 65u, 7015u}) {
            Bytes line(width);
            for (std::size_t x = 0; x < width; ++x) {
                const unsigned pick = random() % 4;
                line[x] = pick == 0 ? 0 : pick == 1 ? 255 : std::uint8_t(random());
            }
            const Bytes expected = ReferenceScreen(screen, y, line.data(), width);
            // Screened from a source of the first pixels, white after them,
            // into a line of its own.
            for (std::size_t available : {width, width / 2, std::size_t(1)}) {
                Bytes shortened(line.begin(), line.begin() + available);
                shortened.resize(width, 0);
                const Bytes white = ReferenceScreen(screen, y, shortened.data(), width);
                Bytes into(width, 0xAA);
                screen.BinarizeLine(y, line.data(), available, into.data(), width);
                ASSERT_TRUE(Bytes(into.begin(), into.begin() + white.size()) == white)
                    << width << " at line " << y << " from " << available;
            }
            screen.BinarizeLine(y, line.data(), width);
            ASSERT_TRUE(Bytes(line.begin(), line.begin() + expected.size()) == expected) << width << " at line " << y;
        }
}

// Bands of real pages at 600 dpi (office text and rules; a report's grey
// tints and graphics; its photographs), screened and coded by the page
// object: jbigkit encodes the reference screen's bitmap to the same bytes and
// decodes ours back to it.
TEST(JbzRunIdentityTest, RealPageBandsCodeAsJbigKitCodesThem)
{
    BRIX_REQUIRE_CORPUS();
    struct Band {
        const char* document;
        int page;
        std::uint32_t firstRow;
    } bands[] = {{"office-docx-various.xps", 1, 600},
                 {"long-report-33pages-images-mixed-orientation.xps", 1, 4200},
                 {"long-report-33pages-images-mixed-orientation.xps", 4, 3300}};
    for (const Band& band : bands) {
        SCOPED_TRACE(testing::Message() << band.document << " page " << band.page << " row " << band.firstRow);
        const corpus::DrawnPage page =
            corpus::DrawCopyWithMutool(corpus::Folder() / band.document, band.page, 600, true, band.firstRow, 160);
        if (page.Empty()) GTEST_SKIP() << "mutool could not draw the page";

        std::ostringstream stream;
        LibJbz encoder(2, page.width, page.height, &stream);
        DitherScreen screen;
        Bitmap expected;
        expected.width = page.width;
        expected.height = page.height;
        Bytes k(page.width);
        for (std::uint32_t y = 0; y < page.height; ++y) {
            for (std::uint32_t x = 0; x < page.width; ++x) k[x] = std::uint8_t(255 - page.Row(y)[x]);
            const Bytes bits = ReferenceScreen(screen, y, k.data(), k.size());
            expected.bits.insert(expected.bits.end(), bits.begin(), bits.end());
            encoder.SetLineData(0, k.data(), k.size());
            encoder.EncodeLine();
        }
        encoder.Finish();
        const std::string text = stream.str();
        const Bytes encoded(text.begin(), text.end());
        EXPECT_TRUE(encoded == EncodeWithJbigKit(expected, page.height));
        Bitmap decoded;
        ASSERT_TRUE(DecodeWithJbigKit(encoded, decoded));
        EXPECT_TRUE(decoded.bits == expected.bits);
    }
}

}  // namespace
