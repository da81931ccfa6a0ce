/*
 * Checks a 64 x 64 threshold matrix and the black and white lines made with it. Some entries and
 * the range of values are pinned first; the line tests then use Threshold itself to predict every
 * bit. Lines of one grey level show which pixels turn black, and a ramp shows that the pattern
 * depends on the line number.
 */
#include "base/imaging/jbz/DitherScreen.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using base::imaging::DitherScreen;

namespace {

// The line is taken by value because the screen packs its bits over the grey bytes, from the
// front. The rest is then cut off: 9 pixels leave 2 bytes.
std::vector<std::uint8_t> Binarize(DitherScreen& screen, std::uint32_t y, std::vector<std::uint8_t> line)
{
    const std::size_t count = line.size();
    screen.BinarizeLine(y, line.data(), count);
    line.resize((count + 7) / 8);
    return line;
}

bool BitAt(const std::vector<std::uint8_t>& bits, std::size_t x)
{
    return (bits[x / 8] >> (7 - x % 8)) & 1;
}

TEST(DitherScreenTest, KnownRowsOfTheMatrix)
{
    DitherScreen screen;
    // The empty entry skips row 2, so that the last list lands on row 3.
    const std::vector<std::vector<int>> rows = {
        {44, 90, 227, 249, 244, 234, 107, 28, 42, 88, 227, 248},
        {117, 167, 183, 230, 205, 177, 156, 77},
        {},
        {248, 219, 70, 19, 4, 130, 243, 255}};
    for (unsigned r = 0; r < rows.size(); ++r)
        for (unsigned c = 0; c < rows[r].size(); ++c) EXPECT_EQ(screen.Threshold(r, c), rows[r][c]) << r << "," << c;
}

TEST(DitherScreenTest, ThresholdsSpanTwoTo255)
{
    DitherScreen screen;
    std::set<int> values;
    for (unsigned r = 0; r < 64; ++r)
        for (unsigned c = 0; c < 64; ++c) values.insert(screen.Threshold(r, c));
    // 254 different values from 2 to 255 mean that each of them occurs. Levels 0 and 1 therefore
    // stay white everywhere and 255 is black everywhere.
    EXPECT_EQ(values.size(), 254u);
    EXPECT_EQ(*values.begin(), 2);
    EXPECT_EQ(*values.rbegin(), 255);
}

// A level-v line turns black exactly where the threshold is v or less; the
// screen repeats every 64 lines and every 64 columns.
TEST(DitherScreenTest, LevelLinesFollowTheMatrixWithPeriod64)
{
    DitherScreen screen;
    for (int level : {0, 1, 2, 100, 128, 200, 254, 255}) {
        for (std::uint32_t y : {0u, 3u, 63u, 64u, 67u, 1000u}) {
            for (std::size_t count : {1u, 7u, 9u, 16u, 63u, 64u, 65u, 150u}) {
                std::vector<std::uint8_t> bits = Binarize(screen, y, std::vector<std::uint8_t>(count, level));
                for (std::size_t x = 0; x < count; ++x)
                    ASSERT_EQ(BitAt(bits, x), level >= screen.Threshold(y % 64, x % 64))
                        << "level " << level << " y " << y << " x " << x << " count " << count;
                if (count % 8 != 0) {
                    // Unused bits in the last byte have to be 0: with 9 pixels the mask is 0xFF >>
                    // 1, the lower seven bits.
                    EXPECT_EQ(bits.back() & (0xFF >> (count % 8)), 0) << "tail bits";
                }
            }
        }
    }
}

TEST(DitherScreenTest, ExtremesIgnoreTheMatrix)
{
    DitherScreen screen;
    EXPECT_EQ(Binarize(screen, 5, std::vector<std::uint8_t>(24, 255)), std::vector<std::uint8_t>(3, 0xFF));
    EXPECT_EQ(Binarize(screen, 5, std::vector<std::uint8_t>(24, 1)), std::vector<std::uint8_t>(3, 0x00));
    // 13 pixels fill one byte and the top five bits of the next, 0xF8.
    EXPECT_EQ(Binarize(screen, 5, std::vector<std::uint8_t>(13, 255)), (std::vector<std::uint8_t>{0xFF, 0xF8}));
}

TEST(DitherScreenTest, LineEqualsRowSixtyFourLinesLater)
{
    DitherScreen screen;
    std::vector<std::uint8_t> ramp(300);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(Binarize(screen, 10, ramp), Binarize(screen, 74, ramp));
    // Without this, a screen that ignored the line number would pass.
    EXPECT_NE(Binarize(screen, 10, ramp), Binarize(screen, 11, ramp));
}

}  // namespace
