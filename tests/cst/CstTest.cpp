/*
 * Checks the conversions of Cst on small, hand-built inputs: through a grid table, by the plain
 * formula and to grey, along with its errors and its use of the bridge. Expected values come from
 * grid entries, closed formulas, worked constants or the reference functions of the fixtures. A
 * test sets up its tables and curves first, then builds the Cst, then converts, because
 * constructing the Cst already fetches the tables.
 */
#include "CstFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

using namespace csttest;
using base::imaging::cst::Cst;
using base::imaging::cst::CstLine;

namespace {

// Cyan goes in the top byte and black in the lowest. Nothing is masked, so an argument above 255
// would spill into the neighbouring ink.
std::uint32_t Pack(unsigned c, unsigned m, unsigned y, unsigned k)
{
    return (c << 24) | (m << 16) | (y << 8) | k;
}

// Provides one table under three different indexes, 5 for image, 6 for text and 7 for graphics, so
// a test can replace one of them without touching the others. The Cst is left to each test, which
// may change curves or tables before building it.
class DlutConversionTest : public ::testing::Test {
protected:
    DlutConversionTest() : m_table(RandomEntry), m_configuration(1, 1, 5, 6, 7)
    {
        for (std::uint16_t index : {5, 6, 7}) m_bridge.tables[index] = &m_table;
    }
    TestDlut m_table;
    MapBridge m_bridge;
    FakeConfiguration m_configuration;
};

TEST_F(DlutConversionTest, GridNodesGiveTheirEntriesExactly)
{
    Cst cst(&m_bridge, &m_configuration);
    std::vector<std::uint8_t> bgra;
    std::vector<Cmyk> expected;
    // Multiples of 16 fall on grid nodes, so no interpolation blurs the result: red 32 is node 2.
    // The largest value is 240, node 15, which also keeps these pixels away from white.
    for (unsigned b = 0; b < 256; b += 16)
        for (unsigned g = 0; g < 256; g += 16)
            for (unsigned r = 0; r < 256; r += 16) {
                bgra.insert(bgra.end(), {std::uint8_t(b), std::uint8_t(g), std::uint8_t(r), 255});
                expected.push_back(Unpack(m_table.Entry(r / 16, g / 16, b / 16)));
            }
    EXPECT_TRUE(ConvertColour(cst, bgra) == expected);
}

TEST_F(DlutConversionTest, MatchesAnIndependentTetrahedralInterpolation)
{
    // The curves differ by channel, so mixing them up changes the result: value 128 becomes 255 -
    // 63 = 192 on curve 0, 191 on curve 1 and 190 on curve 2.
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned v = 0; v < 256; ++v) m_table.SetCurve(c, v, std::uint8_t(255 - (255 - v) * (255 - v) / 255 - c));
    Cst cst(&m_bridge, &m_configuration);
    // A fixed seed keeps the pixel number in a failure message reproducible.
    std::mt19937 random(11);
    std::vector<std::uint8_t> bgra;
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t x = random();
        // One pixel in three is opaque and the others take their alpha from the top random byte,
        // so interpolation is tested both with and without compositing.
        bgra.insert(bgra.end(), {std::uint8_t(x), std::uint8_t(x >> 8), std::uint8_t(x >> 16),
                                 std::uint8_t(i % 3 == 0 ? 255 : x >> 24)});
    }
    const std::vector<Cmyk> converted = ConvertColour(cst, bgra);
    for (std::size_t i = 0; i < converted.size(); ++i) {
        const Cmyk expected = ReferenceDlut(m_table, bgra[4 * i], bgra[4 * i + 1], bgra[4 * i + 2], bgra[4 * i + 3]);
        ASSERT_TRUE(converted[i] == expected) << "pixel " << i;
    }
}

TEST(DlutAffineTest, AffineTablesAreReproducedUpToTruncation)
{
    TestDlut affine([](unsigned i, unsigned j, unsigned k) {
        // Each ink is linear in the node coordinates, and tetrahedral interpolation reproduces
        // such a function exactly before truncation. The factors keep every ink within a byte at
        // all nodes: at (16, 16, 16) they give 154, 245, 240 and 15.
        return Pack(4 * i + 3 * j + 2 * k + 10, 15 * k + 5, 7 * i + 8 * j, 255 - 5 * i - 4 * j - 6 * k);
    });
    MapBridge bridge;
    bridge.tables[0] = &affine;
    FakeConfiguration configuration(1, 1);
    Cst cst(&bridge, &configuration);
    std::vector<std::uint8_t> bgra;
    // The odd steps 3, 5 and 7 reach all sixteen fractions of a cell on each axis, and so every
    // combination of them. Values above 240 interpolate towards node 16.
    for (unsigned b = 0; b < 256; b += 3)
        for (unsigned g = 0; g < 256; g += 5)
            for (unsigned r = 0; r < 256; r += 7) bgra.insert(bgra.end(), {std::uint8_t(b), std::uint8_t(g), std::uint8_t(r), 255});
    const std::vector<Cmyk> converted = ConvertColour(cst, bgra);
    for (std::size_t i = 0; i < converted.size(); ++i) {
        const unsigned b = bgra[4 * i], g = bgra[4 * i + 1], r = bgra[4 * i + 2];
        if (r == 255 && g == 255 && b == 255) continue;
        // The table's formula with nodes replaced by value / 16, put over 16 so that it truncates
        // just once. For r 7, g 5, b 3 cyan is (28 + 15 + 6 + 160) / 16 = 209 / 16 = 13.
        const Cmyk expected = {std::uint8_t((4 * r + 3 * g + 2 * b + 160) / 16), std::uint8_t((15 * b + 80) / 16),
                               std::uint8_t((7 * r + 8 * g) / 16), std::uint8_t((16 * 255 - 5 * r - 4 * g - 6 * b) / 16)};
        ASSERT_TRUE(converted[i] == expected) << r << "," << g << "," << b;
    }
}

TEST_F(DlutConversionTest, WhiteAndBlackShortcuts)
{
    // Bending all three curves at 200 makes a grey input turn white only after the curves, which
    // separates that case from a pixel that is white from the start.
    m_table.SetCurve(2, 200, 255);
    m_table.SetCurve(1, 200, 255);
    m_table.SetCurve(0, 200, 255);
    Cst cst(&m_bridge, &m_configuration);
    // Four pixels in BGRA order: white, the grey that the curves raise to white, black with alpha
    // 0, and opaque black.
    const std::vector<Cmyk> converted = ConvertColour(cst, {255, 255, 255, 255, 200, 200, 200, 255, 0, 0, 0, 0,
                                                            0, 0, 0, 255});
    EXPECT_TRUE(converted[0] == (Cmyk{0, 0, 0, 0})) << "white ignores the table's (16,16,16) entry";
    EXPECT_TRUE(converted[1] == (Cmyk{0, 0, 0, 0})) << "white after the input curves";
    EXPECT_TRUE(converted[2] == (Cmyk{0, 0, 0, 0})) << "transparent composites to white";
    EXPECT_TRUE(converted[3] == Unpack(m_table.Entry(0, 0, 0))) << "black is entry 0";
}

TEST_F(DlutConversionTest, PlanarChannelsGiveTheSameResult)
{
    Cst cst(&m_bridge, &m_configuration);
    const std::int32_t count = 300;
    std::vector<std::uint8_t> interleaved;
    std::vector<std::uint8_t> planes(4 * count);
    for (std::int32_t i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c) {
            // The cast wraps the value to a byte, and the factor differs by channel so that
            // swapped planes show up.
            const std::uint8_t v = std::uint8_t(i * (c + 3) + c * 50);
            // Setting the top bit keeps alpha at 128 or more, so no pixel fades to white and hides
            // its colour: at i 20 the sum 270 wraps to 14 and becomes 142.
            interleaved.push_back(c == 3 ? std::uint8_t(v | 0x80) : v);
            planes[c * count + i] = interleaved.back();
        }
    std::vector<std::uint8_t> out(4 * count);
    // With step 1 each channel has its own plane, and pixel i of channel c lies at c * count + i.
    std::uint8_t* in[4] = {&planes[0], &planes[count], &planes[2 * count], &planes[3 * count]};
    std::uint8_t* outChannels[4] = {&out[0], &out[count], &out[2 * count], &out[3 * count]};
    CstLine inLine{4, 1, count, in};
    CstLine outLine{4, 1, count, outChannels};
    cst.Convert(&inLine, &outLine);
    const std::vector<Cmyk> expected = ConvertColour(cst, interleaved);
    for (std::int32_t i = 0; i < count; ++i)
        ASSERT_TRUE((Cmyk{out[i], out[count + i], out[2 * count + i], out[3 * count + i]}) == expected[i]) << i;
}

TEST_F(DlutConversionTest, ConvertsWithTheImageTableAndFetchesAllThree)
{
    // Constant tables for text and graphics would give themselves away, since every ink would be 1
    // or 2.
    TestDlut text([](unsigned, unsigned, unsigned) { return 0x01010101u; });
    TestDlut graphics([](unsigned, unsigned, unsigned) { return 0x02020202u; });
    m_bridge.tables[6] = &text;
    m_bridge.tables[7] = &graphics;
    Cst cst(&m_bridge, &m_configuration);
    // Checked before any conversion, so the three requests come from the constructor. The
    // comparison fixes their order as well as their number.
    EXPECT_EQ(m_bridge.asked, (std::vector<std::uint16_t>{6, 7, 5})) << "text, graphics, image";
    // Red 16 with blue and green 0 is exactly node (1, 0, 0).
    EXPECT_TRUE(ConvertColour(cst, {0, 0, 16, 255})[0] == Unpack(m_table.Entry(1, 0, 0)));
}

TEST(CstPlainTest, PlainFormulaAndCompositing)
{
    MapBridge bridge;  // no tables: IcmMode None never asks
    FakeConfiguration configuration(1, 0);
    Cst cst(&bridge, &configuration);
    EXPECT_TRUE(bridge.asked.empty());
    // Black is the smallest of the three inverted channels and is taken out of the others: b 200,
    // g 100, r 50 inverts to 55, 155, 205, which leaves yellow 0, magenta 100, cyan 150 and black
    // 55. With alpha 128, blue 0 composites to 127 first and gives yellow 128.
    struct Case {
        std::uint8_t b, g, r, a;
        Cmyk expected;
    } cases[] = {
        {255, 255, 255, 255, {0, 0, 0, 0}},  {0, 0, 0, 255, {0, 0, 0, 255}},   {0, 0, 0, 0, {0, 0, 0, 0}},
        {0, 0, 0, 128, {0, 0, 0, 128}},      {10, 128, 250, 255, {0, 122, 240, 5}}, {200, 100, 50, 255, {150, 100, 0, 55}},
        {0, 255, 255, 128, {0, 0, 128, 0}},  {10, 255, 255, 200, {0, 0, 192, 0}},   {0, 255, 255, 1, {0, 0, 1, 0}},
    };
    std::vector<std::uint8_t> bgra;
    for (const Case& c : cases) bgra.insert(bgra.end(), {c.b, c.g, c.r, c.a});
    const std::vector<Cmyk> converted = ConvertColour(cst, bgra);
    for (std::size_t i = 0; i < converted.size(); ++i)
        EXPECT_TRUE(converted[i] == cases[i].expected)
            << i << ": " << int(converted[i].c) << " " << int(converted[i].m) << " " << int(converted[i].y) << " "
            << int(converted[i].k);
}

TEST(CstPlainTest, CompositingMatchesTheFormulaForAllValues)
{
    MapBridge bridge;
    FakeConfiguration configuration(1, 0);
    Cst cst(&bridge, &configuration);
    std::vector<std::uint8_t> bgra;
    // Red and green stay at 255, so cyan, magenta and black are 0 and yellow alone carries the
    // composited blue. Pixel a * 256 + v holds value v under alpha a, which the check below undoes
    // with % and /.
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned v = 0; v < 256; ++v) bgra.insert(bgra.end(), {std::uint8_t(v), 255, 255, std::uint8_t(a)});
    const std::vector<Cmyk> converted = ConvertColour(cst, bgra);
    for (unsigned i = 0; i < converted.size(); ++i)
        ASSERT_EQ(255 - converted[i].y, int(Composite(i % 256, i / 256))) << "v " << i % 256 << " a " << i / 256;
}

TEST(CstGreyTest, MonoWritesOneInvertedLuminanceBytePerPixel)
{
    MapBridge bridge;
    FakeConfiguration configuration(2, 0);
    Cst cst(&bridge, &configuration);
    std::vector<std::uint8_t> bgra;
    std::vector<std::uint8_t> expected;
    std::mt19937 random(3);
    for (int i = 0; i < 5000; ++i) {
        const std::uint32_t x = random();
        const std::uint8_t b = x, g = x >> 8, r = x >> 16, a = i % 4 == 0 ? 255 : x >> 24;
        bgra.insert(bgra.end(), {b, g, r, a});
        expected.push_back(ReferenceGrey(b, g, r, a));
    }
    // The edge cases are fixed by hand: transparent black and white give no ink, opaque black
    // gives 255.
    bgra.insert(bgra.end(), {0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255});
    expected.insert(expected.end(), {0, 0, 255});
    EXPECT_EQ(ConvertMono(cst, bgra), expected);
}

TEST(CstErrorsTest, ConstructionAndConversionFailures)
{
    FakeConfiguration plain(1, 0);
    try {
        Cst cst(nullptr, &plain);
        // Reached only if the constructor does not throw. FAIL leaves the test function at once,
        // so the later checks would not run.
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "pDlutParameterBridge is null.");
    }

    MapBridge empty;
    FakeConfiguration lookup(1, 1);
    try {
        Cst cst(&empty, &lookup);
        // This clause would also catch std::invalid_argument, which derives from std::logic_error,
        // so the message is what tells the errors apart.
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "DoGetDlutParameter returns null.");
    }
    empty.throwWhenMissing = true;
    try {
        Cst cst(&empty, &lookup);
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "IDlutParameter couldn't be retrieved form dacs.") << "the bridge's own error passes";
    }

    MapBridge bridge;
    Cst cst(&bridge, &plain);
    std::uint8_t pixel[4] = {};
    std::uint8_t* channels[4] = {pixel, pixel + 1, pixel + 2, pixel + 3};
    CstLine line{4, 4, 1, channels};
    EXPECT_THROW(cst.Convert(nullptr, &line), std::invalid_argument);
    EXPECT_THROW(cst.Convert(&line, nullptr), std::invalid_argument);
    // Output type 1 writes four inks, so an output line with a single channel is refused.
    CstLine tooFewChannels{1, 1, 1, channels};
    EXPECT_THROW(cst.Convert(&line, &tooFewChannels), std::invalid_argument);
    EXPECT_THROW(cst.SetOutputType(3), std::invalid_argument);
}

// Each Cst keeps its own bridge: a later Cst with another bridge does not
// change where an earlier one fetches its tables.
TEST(CstBridgeTest, EveryCstUsesTheBridgeItWasBuiltWith)
{
    TestDlut first([](unsigned, unsigned, unsigned) { return 0x10203040u; });
    TestDlut second([](unsigned, unsigned, unsigned) { return 0x50607080u; });
    MapBridge bridgeA, bridgeB;
    bridgeA.tables[0] = &first;
    bridgeB.tables[0] = &second;
    FakeConfiguration configuration(1, 1);
    Cst a(&bridgeA, &configuration);
    Cst b(&bridgeB, &configuration);
    // Called once b exists, so a fetch made here would show in bridge B if the two engines shared
    // a bridge. The count of 3 below is what building b alone accounts for.
    a.SetOutputType(1);
    EXPECT_TRUE(ConvertColour(a, {0, 0, 0, 255})[0] == Unpack(0x10203040u));
    EXPECT_TRUE(ConvertColour(b, {0, 0, 0, 255})[0] == Unpack(0x50607080u));
    EXPECT_EQ(bridgeB.asked.size(), 3u);

    // Each thread has its own bridge and table and shares only the configuration, which it reads.
    // A new Cst in every round interleaves construction with conversion in the other thread, and
    // the loop ends at the first wrong pixel.
    auto work = [&configuration](const TestDlut& table, std::uint32_t entry, bool& ok) {
        MapBridge bridge;
        bridge.tables[0] = &table;
        ok = true;
        for (int i = 0; i < 200 && ok; ++i) {
            Cst cst(&bridge, &configuration);
            ok = ConvertColour(cst, {0, 0, 0, 255})[0] == Unpack(entry);
        }
    };
    bool okA = false, okB = false;
    // std::thread copies its arguments, so the table and the result flag are passed through
    // reference wrappers. The flags are read only after both joins, which also keep the tables
    // alive long enough.
    std::thread threadA(work, std::cref(first), 0x10203040u, std::ref(okA));
    std::thread threadB(work, std::cref(second), 0x50607080u, std::ref(okB));
    threadA.join();
    threadB.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}

}  // namespace
