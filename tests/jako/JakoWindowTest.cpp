/*
 * Checks which 3 x 3 blocks a window keeps, turns into one mean colour or splits into two, using
 * pixel values small enough to work out by hand. A test fills a BlockRow, has the window process
 * it in place and reads the pixels back, along with the activity stored per block and the count of
 * blocks per activity. The fixture owns one window, which Make creates and TearDown destroys.
 * Snapshots cover the margins too, so comparing them also catches stray writes beside the rows.
 */
#include "base/imaging/alla/JakoWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

using namespace base::imaging::alla;

namespace {

using Pixel = std::array<uint8_t, 4>;

// Four rows (the row above and a block row) laid out as the library lays
// them out: zeroed margins on both sides of every row.
class BlockRow {
public:
    // Each row has room for 64 extra pixels. Its line pointer starts 32 bytes in, which leaves 8
    // pixels of margin on the left and 56 on the right; for width 3 the stride is 268 bytes.
    explicit BlockRow(int32_t width) : m_width(width), m_stride((size_t(width) + 64) * 4), m_memory(4 * m_stride, 0)
    {
        for (int k = 0; k < 4; ++k) m_lines[k] = m_memory.data() + 32 + k * m_stride;
    }

    uint8_t* const* Lines() { return m_lines; }
    // Columns may be negative or past the width, as long as they stay within the margins; row 0 is
    // the row above the block row.
    Pixel Get(int row, int column) const
    {
        Pixel p;
        std::memcpy(p.data(), m_lines[row] + 4 * column, 4);
        return p;
    }
    void Set(int row, int column, Pixel p) { std::memcpy(m_lines[row] + 4 * column, p.data(), 4); }
    void FillBlockRow(Pixel p)
    {
        for (int r = 1; r <= 3; ++r)
            for (int c = 0; c < m_width; ++c) Set(r, c, p);
    }
    // Fills the row above as well, but not the margins. Values start at 100 and a sum above 255
    // wraps, so spread 200 also yields bytes from 0 to 43.
    void Randomize(uint32_t seed, int spread)
    {
        std::mt19937 random(seed);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < m_width; ++c)
                for (int l = 0; l < 4; ++l) m_lines[r][4 * c + l] = uint8_t(100 + int(random() % spread));
    }
    std::vector<uint8_t> Snapshot() const { return m_memory; }

private:
    int32_t m_width;
    size_t m_stride;
    // Initialised from m_stride, so it has to be declared after it.
    std::vector<uint8_t> m_memory;
    // These point into m_memory, so a copied BlockRow would still write to the original's pixels.
    uint8_t* m_lines[4];
};

// A window whose coarse test compares exact values (shift 0) and whose
// threshold and repetition rule the test chooses.
class JakoWindowTest : public ::testing::Test {
protected:
    void Make(int32_t width, int32_t threshold, int32_t repetition)
    {
        // The window starts with threshold 1. A reset derives the shift from the threshold it
        // replaces, so the shift is 0 whatever threshold the test asks for.
        m_pWindow = Jako_window_create(width, 30, 4, 1, 0, repetition, 1, 0);
        ASSERT_NE(m_pWindow, nullptr);
        Jako_window_reset(m_pWindow, threshold, repetition);
        ASSERT_EQ(m_pWindow->Shift(), 0);
    }
    // The pointer is null here when a test has already destroyed its window, so the call has to
    // accept null.
    void TearDown() override { Jako_window_destroy(m_pWindow); }

    JakoWindow* m_pWindow = nullptr;
};

Pixel Lane0(uint8_t value) { return Pixel{value, 0, 0, 0}; }

// Sets the block at column x from nine lane-0 values in visiting order.
void SetBlock(BlockRow& rows, int x, const std::array<uint8_t, 9>& values)
{
    // Visiting order runs down each column, then to the next one: values[5] is column 1, third
    // block row. The + 1 skips the row above.
    for (int j = 0; j < 3; ++j)
        for (int r = 0; r < 3; ++r) rows.Set(r + 1, x + j, Lane0(values[3 * j + r]));
}

}  // namespace

TEST_F(JakoWindowTest, NineEqualPixelsHaveActivityZeroAndStay)
{
    Make(3, 40, 0);
    BlockRow rows(3);
    rows.FillBlockRow(Pixel{7, 8, 9, 10});
    Jako_window_process(m_pWindow, rows.Lines(), 0);
    EXPECT_EQ(m_pWindow->Controller().Bin(0), 1);
    EXPECT_EQ(m_pWindow->StoredActivity(0), 0);
    EXPECT_EQ(rows.Get(2, 1), (Pixel{7, 8, 9, 10}));
}

TEST_F(JakoWindowTest, BlockRepeatingItsNeighboursIsCountedAs255AndKept)
{
    Make(3, 255, 1);
    BlockRow rows(3);
    // Columns -1 to 4 get 49 to 54. In the first block row, 49 then matches the pixel above left,
    // 51 the one straight above and 53 the one above right, so all three directions are covered.
    for (int c = -1; c < 5; ++c) rows.Set(0, c, Lane0(uint8_t(50 + c)));  // the row above
    // Each pixel equals one of the pixels above it, yet the block is busy.
    SetBlock(rows, 0, {49, 49, 49, 51, 51, 51, 53, 53, 53});
    auto before = rows.Snapshot();
    Jako_window_process(m_pWindow, rows.Lines(), 0);
    EXPECT_EQ(m_pWindow->StoredActivity(0), 255);
    EXPECT_EQ(m_pWindow->Controller().Bin(255), 1);
    EXPECT_EQ(rows.Snapshot(), before);
}

TEST_F(JakoWindowTest, LowActivityBlockBecomesItsRoundedMean)
{
    Make(3, 40, 0);
    BlockRow rows(3);
    // The range equals the threshold, which fixes the limit as inclusive. The added 4 is half of
    // the divisor, for rounding: 184 / 9 gives 20.
    SetBlock(rows, 0, {0, 5, 10, 15, 20, 25, 30, 35, 40});  // range 40, mean (180 + 4) / 9
    Jako_window_process(m_pWindow, rows.Lines(), 0);
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(rows.Get(r, c), Lane0(20));
    EXPECT_EQ(m_pWindow->Controller().Bin(40), 1);
}

TEST_F(JakoWindowTest, HighActivityBlockBecomesTwoGroupColours)
{
    Make(3, 40, 0);
    BlockRow rows(3);
    SetBlock(rows, 0, {10, 20, 30, 200, 210, 220, 230, 240, 250});
    Jako_window_process(m_pWindow, rows.Lines(), 0);
    // Middle 130: the low group 10..30 averages 20, the high group 225.
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(rows.Get(r, 0), Lane0(20));
        EXPECT_EQ(rows.Get(r, 1), Lane0(225));
        EXPECT_EQ(rows.Get(r, 2), Lane0(225));
    }
    // The stored activity is the range before the rewrite, 250 - 10; the two remaining colours are
    // only 205 apart.
    EXPECT_EQ(m_pWindow->StoredActivity(0), 240);
}

TEST_F(JakoWindowTest, ProjectionWithOneGroupSplitsByTheFarthestPair)
{
    Make(3, 40, 0);
    BlockRow rows(3);
    // In every pixel of this block the lanes add up to 100, so a projection that sums them cannot
    // tell the pixels apart.
    for (int c = 0; c < 3; ++c)
        for (int r = 1; r <= 3; ++r) rows.Set(r, c, Pixel{50, 50, 0, 0});
    rows.Set(1, 0, Pixel{0, 100, 0, 0});  // first in visiting order
    rows.Set(2, 0, Pixel{100, 0, 0, 0});  // second
    Jako_window_process(m_pWindow, rows.Lines(), 0);
    EXPECT_EQ(rows.Get(1, 0), (Pixel{0, 100, 0, 0}));
    // The other eight average to (454 / 8, 354 / 8).
    EXPECT_EQ(rows.Get(2, 0), (Pixel{56, 44, 0, 0}));
    // The seven middle pixels lie equally far from both ends of the pair; the tie is expected to
    // go to the second.
    EXPECT_EQ(rows.Get(3, 2), (Pixel{56, 44, 0, 0}));
}

TEST_F(JakoWindowTest, MissingRightColumnsCopyTheLastPixelAndReadZeroAfter)
{
    Make(4, 40, 0);
    BlockRow rows(4);
    // With width 4 the second block has just this one real column; columns 4 and 5 lie in the
    // margin.
    for (int r = 1; r <= 3; ++r) rows.Set(r, 3, Lane0(uint8_t(10 * r)));
    Jako_window_process(m_pWindow, rows.Lines(), 0);
    // Copies give the block 10, 20, 30 three times: mean 20 (zeros would give 7).
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(rows.Get(r, 3), Lane0(20));
        EXPECT_EQ(rows.Get(r, 4), Lane0(0));
        EXPECT_EQ(rows.Get(r, 5), Lane0(0));
    }
}

TEST_F(JakoWindowTest, RepetitionVerdictSeesTheLeftBlockAsDecoded)
{
    Make(6, 40, 1);
    BlockRow rows(6);
    for (int c = -1; c < 8; ++c) rows.Set(0, c, Pixel{0, 77, 0, 0});
    for (int r = 1; r <= 3; ++r) {
        rows.Set(r, 0, Lane0(5));
        rows.Set(r, 1, Lane0(250));
        for (int c = 2; c < 6; ++c) rows.Set(r, c, Lane0(uint8_t(99 + r)));
    }
    Jako_window_process(m_pWindow, rows.Lines(), 0);
    // The left block is reduced to two levels, which changes column 2; the
    // right block still repeats column 2 as decoded and stays.
    EXPECT_EQ(rows.Get(1, 2), Lane0(53));
    // Pixel 100 at the start of the right block can match only the 100 that column 2 held before
    // it became 53, because the row above uses another lane. Judged by the rewritten column, the
    // block with its range of 2 would have become its mean, 101.
    EXPECT_EQ(m_pWindow->StoredActivity(1), 255);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(rows.Get(r, 4), Lane0(uint8_t(99 + r)));
}

TEST_F(JakoWindowTest, ProtectedMarginKeepsTheFirstNinePixelsInEveryMode)
{
    for (int flattening = 0; flattening < 2; ++flattening) {
        SCOPED_TRACE(flattening);
        Make(12, 255, 0);
        // 32 bytes are 8 pixels, but pixel 7 lies in the block of columns 6 to 8. That block is
        // kept whole, hence nine untouched pixels.
        m_pWindow->SetProtectedBytes(32);
        EXPECT_EQ(m_pWindow->ProtectedPixels(), 8);
        BlockRow rows(12);
        rows.Randomize(7, 100);
        auto before = rows.Snapshot();
        Jako_window_process(m_pWindow, rows.Lines(), flattening);
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(std::memcmp(rows.Lines()[r], before.data() + 32 + r * (12 + 64) * 4, 9 * 4), 0);
            // The last block has to change, or the check above would also pass for a window that
            // does nothing.
            EXPECT_NE(std::memcmp(rows.Lines()[r] + 36, before.data() + 32 + r * (12 + 64) * 4 + 36, 12), 0);
        }
        // Make overwrites the pointer in the next round, so this window is freed first.
        Jako_window_destroy(m_pWindow);
        m_pWindow = nullptr;
    }
}

TEST_F(JakoWindowTest, StepwiseTrialFlatteningEqualsOneStep)
{
    const int32_t width = 31;
    BlockRow stepwise(width), direct(width);
    stepwise.Randomize(11, 160);
    // The same seed gives both rows the same pixels, so a difference at the end comes from the
    // flattening steps. Width 31 leaves a last block of one column.
    direct.Randomize(11, 160);
    JakoWindow* other = Jako_window_create(width, 30, 4, 32, 0, 1, 1, 0);
    m_pWindow = Jako_window_create(width, 30, 4, 32, 0, 1, 1, 0);
    Jako_window_process(m_pWindow, stepwise.Lines(), 0);
    Jako_window_process(other, direct.Lines(), 0);
    // Rising thresholds on already flattened rows have to end where a single step to the highest
    // one does.
    for (int32_t u : {58, 106, 182}) Jako_flatten_blocks(m_pWindow, stepwise.Lines(), u);
    Jako_flatten_blocks(other, direct.Lines(), 182);
    EXPECT_EQ(stepwise.Snapshot(), direct.Snapshot());
    Jako_window_destroy(other);
}

TEST_F(JakoWindowTest, FlatteningAt255WithoutRepetitionFlattensEveryUnequalBlock)
{
    // No range of bytes exceeds 255, so no block can escape through its activity, and the
    // repetition rule is off.
    Make(9, 255, 0);
    BlockRow rows(9);
    rows.Randomize(3, 200);
    for (int r = 1; r <= 3; ++r)
        for (int c = 3; c < 6; ++c) rows.Set(r, c, Pixel{1, 2, 3, 4});  // an already equal block
    Jako_window_process(m_pWindow, rows.Lines(), 1);
    EXPECT_TRUE(m_pWindow->FlatteningModeSeen());
    for (int x : {0, 3, 6})
        for (int r = 1; r <= 3; ++r)
            for (int c = x; c < x + 3; ++c) EXPECT_EQ(rows.Get(r, c), rows.Get(1, x)) << x;
    EXPECT_EQ(rows.Get(2, 4), (Pixel{1, 2, 3, 4}));
    // Flattening adds nothing to these two bins, not even for the equal block, which an analysis
    // counts under 0.
    EXPECT_EQ(m_pWindow->Controller().Bin(0) + m_pWindow->Controller().Bin(255), 0);
}

// The expected shifts equal the whole part of the binary logarithm of the threshold: 32 gives 5,
// and the first reset still shows 5 because it replaces 32. Only the second reset, replacing 182,
// shows 7.
TEST(JakoWindowShift, FollowsTheThresholdBeingReplaced)
{
    JakoWindow* window = Jako_window_create(9, 9, 4, 32, 0, 1, 1, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Shift(), 5);
    Jako_window_reset(window, 182, 1);
    EXPECT_EQ(window->Shift(), 5);
    Jako_window_reset(window, 255, 0);
    EXPECT_EQ(window->Shift(), 7);
    Jako_window_destroy(window);
    // Width 0, or 3 as the third argument, yields no window at all.
    EXPECT_EQ(Jako_window_create(0, 9, 4, 32, 0, 1, 1, 0), nullptr);
    EXPECT_EQ(Jako_window_create(9, 9, 3, 32, 0, 1, 1, 0), nullptr);
}

// A block row whose three rows equal the row above: every block repeats,
// whatever its pixels, so analysis keeps them all (activity 255) and
// flattening with the repetition rule leaves them; a single differing pixel
// makes its block analysed again. Width 14: the last block is cut.
TEST_F(JakoWindowTest, BlockRowRepeatingTheRowAboveIsKeptWhole)
{
    Make(14, 255, 1);
    BlockRow rows(14);
    rows.Randomize(3, 120);
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 14; ++c) rows.Set(r, c, rows.Get(0, c));
    const std::vector<uint8_t> before = rows.Snapshot();
    Jako_analyse_rows(m_pWindow, rows.Lines(), 255);
    EXPECT_EQ(rows.Snapshot(), before);
    for (int b = 0; b < 5; ++b) EXPECT_EQ(m_pWindow->StoredActivity(b), 255) << b;
    EXPECT_EQ(m_pWindow->Controller().Bin(255), 5);
    Jako_flatten_rows(m_pWindow, rows.Lines(), 255);
    EXPECT_EQ(rows.Snapshot(), before);

    // Column 7 belongs to block 2, columns 6 to 8. The flattening before left the rows unchanged,
    // so this is the only difference from the first analysis.
    rows.Set(2, 7, Pixel{1, 2, 3, 4});
    Jako_analyse_rows(m_pWindow, rows.Lines(), 255);
    EXPECT_LT(m_pWindow->StoredActivity(2), 255);
    for (int r = 1; r <= 3; ++r)
        for (int c = 6; c < 9; ++c) EXPECT_EQ(rows.Get(r, c), rows.Get(1, 6)) << r << " " << c;  // its mean
    // Block 3 borders on the rewritten column 8, yet its pixels still equal those straight above
    // them.
    for (int b : {0, 1, 3, 4}) EXPECT_EQ(m_pWindow->StoredActivity(b), 255) << b;
}
