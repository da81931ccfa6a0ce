// Booklet page order, sheet halves and poster cells.
#include "foldwright/BookletUtility.h"
#include "foldwright/PosterLayouts.h"
#include "foldwright/PosterUtility.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using base::xps::FloatRect;
using foldwright::BookletUtility;
using foldwright::PosterUtility;

// Queued pages 1..n, padded with 0 (an empty slot) to a multiple of four,
// in the order the sheet sides take them.
std::vector<int> FoldingOrder(int pageCount)
{
    std::vector<int> pages;
    for (int page = 1; page <= pageCount; ++page) pages.push_back(page);
    while (pages.size() % 4 != 0) pages.push_back(0);
    BookletUtility::ArrangeFoldingOrder(pages);
    return pages;
}

struct BookletOrderCase {
    int pageCount;
    std::vector<int> sides;  // two entries per sheet side, front then back
};

// Worked out by folding paper: a stack of N/4 sheets, folded in the middle,
// has on its outer front the last and first page, inside them 2 and N-1, ...
const BookletOrderCase kBookletOrders[] = {
    {1, {1, 0, 0, 0}},
    {2, {1, 0, 0, 2}},
    {3, {1, 0, 3, 2}},
    {4, {1, 4, 3, 2}},
    {5, {1, 0, 0, 2, 3, 0, 5, 4}},
    {6, {1, 0, 0, 2, 3, 6, 5, 4}},
    {7, {1, 0, 7, 2, 3, 6, 5, 4}},
    {8, {1, 8, 7, 2, 3, 6, 5, 4}},
    {9, {1, 0, 0, 2, 3, 0, 9, 4, 5, 8, 7, 6}},
};

TEST(BookletOrder, SaddleStitchSidesForOneToNinePages)
{
    for (const BookletOrderCase& c : kBookletOrders) {
        EXPECT_EQ(FoldingOrder(c.pageCount), c.sides) << c.pageCount << " pages";
    }
}

TEST(BookletOrder, EverySheetFoldsIntoReadingOrder)
{
    // Folded in the middle, the two pages of every side face each other
    // across the fold, so they add up to N + 1.
    for (int slots : {4, 8, 12, 16, 32}) {
        std::vector<int> pages;
        for (int page = 1; page <= slots; ++page) pages.push_back(page);
        BookletUtility::ArrangeFoldingOrder(pages);
        for (int side = 0; side < slots / 2; ++side) {
            EXPECT_EQ(pages[2 * side] + pages[2 * side + 1], slots + 1) << slots << " side " << side;
            // Fronts start with a page of the first half, backs with one of the second.
            const int left = pages[2 * side];
            EXPECT_EQ((side % 2 == 0) ? left <= slots / 2 : left > slots / 2, true) << slots << " side " << side;
        }
    }
}

TEST(BookletHalves, PortraitSheetTopHalfFirstWhenBoundLeftTop)
{
    const FloatRect sheet{0, 0, 768, 960};
    auto halves = BookletUtility::MakeHalves(true, sheet);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_FLOAT_EQ(halves[0].m_top, 0);
    EXPECT_FLOAT_EQ(halves[0].m_bottom, 480);
    EXPECT_FLOAT_EQ(halves[0].m_right, 768);
    EXPECT_FLOAT_EQ(halves[1].m_top, 480);
    EXPECT_FLOAT_EQ(halves[1].m_bottom, 960);
    auto reversed = BookletUtility::MakeHalves(false, sheet);
    EXPECT_FLOAT_EQ(reversed[0].m_top, 480);
    EXPECT_FLOAT_EQ(reversed[1].m_top, 0);
}

TEST(BookletHalves, MarginsAreRepeatedOnTheRightAndBottom)
{
    // Imageable {10, 20, 758, 940}: the sheet is 768 x 960 with equal margins.
    auto halves = BookletUtility::MakeHalves(true, FloatRect{10, 20, 758, 940});
    EXPECT_FLOAT_EQ(halves[0].m_right, 768);
    EXPECT_FLOAT_EQ(halves[0].m_bottom, 480);
    EXPECT_FLOAT_EQ(halves[1].m_bottom, 960);
}

TEST(BookletHalves, IndexPastTheHalvesIsRefused)
{
    auto halves = BookletUtility::MakeHalves(true, FloatRect{0, 0, 768, 960});
    EXPECT_THROW(BookletUtility::GetHalf(2, halves), std::logic_error);
    try {
        BookletUtility::GetHalf(5, halves);
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("Unexpected pageIndex has been specified."), std::string::npos);
    }
}

struct CellCase {
    unsigned grid;
    bool landscape;
    size_t index;
    FloatRect cell;
};

// Region 768 x 960 from the origin.
const CellCase kCells[] = {
    {2, false, 0, {0, 0, 384, 480}},      {2, false, 1, {384, 0, 768, 480}},
    {2, false, 2, {0, 480, 384, 960}},    {2, false, 3, {384, 480, 768, 960}},
    {2, true, 0, {0, 480, 384, 960}},     {2, true, 1, {0, 0, 384, 480}},
    {2, true, 2, {384, 480, 768, 960}},   {2, true, 3, {384, 0, 768, 480}},
    {3, false, 4, {256, 320, 512, 640}},  {3, false, 8, {512, 640, 768, 960}},
    {3, true, 0, {0, 640, 256, 960}},     {3, true, 5, {256, 0, 512, 320}},
    {4, false, 5, {192, 240, 384, 480}},  {4, false, 15, {576, 720, 768, 960}},
    {4, true, 3, {0, 0, 192, 240}},       {4, true, 4, {192, 720, 384, 960}},
};

TEST(PosterCells, GridOrderForPortraitAndLandscapeSheets)
{
    for (const CellCase& c : kCells) {
        auto cells = PosterUtility::MakeCells(FloatRect{0, 0, 768, 960}, c.grid, c.grid, c.landscape);
        ASSERT_EQ(cells.size(), size_t(c.grid * c.grid));
        const FloatRect cell = PosterUtility::GetCell(c.index, cells);
        const std::string where = std::to_string(c.grid) + (c.landscape ? " landscape " : " portrait ") +
                                  std::to_string(c.index);
        EXPECT_FLOAT_EQ(cell.m_left, c.cell.m_left) << where;
        EXPECT_FLOAT_EQ(cell.m_top, c.cell.m_top) << where;
        EXPECT_FLOAT_EQ(cell.m_right, c.cell.m_right) << where;
        EXPECT_FLOAT_EQ(cell.m_bottom, c.cell.m_bottom) << where;
    }
}

TEST(PosterCells, CellsCoverTheRegionExactly)
{
    const FloatRect region{20, 30, 796, 1026};
    for (unsigned grid : {2u, 3u, 4u}) {
        auto cells = PosterUtility::MakeCells(region, grid, grid, false);
        float area = 0;
        for (const FloatRect& cell : cells) {
            EXPECT_GE(cell.m_left, region.m_left - 0.01f);
            EXPECT_LE(cell.m_right, region.m_right + 0.01f);
            area += cell.GetWidth() * cell.GetHeight();
        }
        EXPECT_NEAR(area, region.GetWidth() * region.GetHeight(), 1.0f) << grid;
        EXPECT_THROW(PosterUtility::GetCell(cells.size(), cells), std::logic_error);
    }
}

TEST(PosterLayoutRegistry, KnowsFourNineAndSixteenSheets)
{
    EXPECT_EQ(foldwright::PosterLayouts::Find(4)->m_columns, 2);
    EXPECT_EQ(foldwright::PosterLayouts::Find(9)->m_rows, 3);
    EXPECT_EQ(foldwright::PosterLayouts::Find(16)->m_sheetCount, 16);
    for (unsigned count : {0u, 1u, 6u, 25u}) {
        try {
            foldwright::PosterLayouts::Find(count);
            ADD_FAILURE() << count;
        } catch (const std::logic_error& error) {
            EXPECT_NE(std::string(error.what()).find("poster number you specified is not registered."),
                      std::string::npos);
        }
    }
}

}  // namespace
