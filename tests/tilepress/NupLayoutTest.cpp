// Sheet layouts, the cell grid in every presentation order, and the border
// text of a cell.
#include "tilepress/NupLayouts.h"
#include "tilepress/NupSaxHandler.h"
#include "tilepress/NupUtility.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tilepress::NupLayouts;
using tilepress::NupRect;
using tilepress::NupUtility;

// Cells are compared by position, so a right set of rectangles in the wrong order fails too.
void ExpectCells(const std::vector<NupRect>& actual, const std::vector<NupRect>& expected)
{
    // A fatal assertion leaves only this helper, not the calling test. It has to come before the
    // loop, which indexes both vectors by the expected size.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_FLOAT_EQ(actual[i].m_left, expected[i].m_left);
        EXPECT_FLOAT_EQ(actual[i].m_top, expected[i].m_top);
        EXPECT_FLOAT_EQ(actual[i].m_right, expected[i].m_right);
        EXPECT_FLOAT_EQ(actual[i].m_bottom, expected[i].m_bottom);
    }
}

// Passes when f throws std::logic_error, or a type derived from it, whose text contains message.
// An exception of another type is not caught here and fails the test through gtest.
template <class F>
void ExpectLogicError(F f, const char* message)
{
    try {
        f();
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
}

TEST(NupLayoutsTest, EveryCountHasItsPortraitGrid)
{
    struct Row {
        uint16_t pages, columns, rows;
    };
    // In each row columns times rows equals pages, and columns never exceed rows: 8 pages are 2
    // across and 4 down.
    const Row rows[] = {{1, 1, 1}, {2, 1, 2}, {4, 2, 2}, {6, 2, 3}, {8, 2, 4}, {9, 3, 3}, {16, 4, 4}, {32, 4, 8}};
    for (const Row& row : rows) {
        const tilepress::NupLayout& layout = NupLayouts::Find(row.pages);
        EXPECT_EQ(layout.m_pagesPerSheet, row.pages);
        EXPECT_EQ(layout.m_columns, row.columns) << row.pages;
        EXPECT_EQ(layout.m_rows, row.rows) << row.pages;
    }
    // Counts between registered ones, such as 3 or 12, must be refused rather than rounded to a
    // neighbour; 0 and 65535 are the ends of the uint16_t range.
    for (uint16_t count : {0, 3, 5, 7, 10, 12, 64, 65535})
        ExpectLogicError([&] { NupLayouts::Find(count); }, "Nup number you specified is not registered.");
}

// A 2 x 3 grid over {10, 20, 210, 320}: columns 100 wide, rows 100 high.
// Cells named by (column, row).
NupRect C(int column, int row)
{
    // C(1, 2) gives {110, 220, 210, 320}, the bottom-right cell, whose far edges meet those of the
    // sheet.
    return NupRect{10.0f + 100.0f * float(column), 20.0f + 100.0f * float(row), 110.0f + 100.0f * float(column),
                   120.0f + 100.0f * float(row)};
}

TEST(NupUtilityTest, CellsInEveryPresentationOrder)
{
    const NupRect sheet{10.0f, 20.0f, 210.0f, 320.0f};
    struct Case {
        int direction;
        const char* name;
        std::vector<NupRect> cells;
    };
    // The first word of a two-way name is the step from page to page, the second the step once a
    // line is full. RightBottom therefore starts top-left and fills rows, while BottomRight starts
    // there and fills columns. Directions 0 and 1 yield only the three cells of column 0, although
    // the grid has two columns.
    const Case cases[] = {
        {0, "RightorBottom", {C(0, 0), C(0, 1), C(0, 2)}},
        {1, "LeftorTop", {C(0, 2), C(0, 1), C(0, 0)}},
        {2, "RightBottom", {C(0, 0), C(1, 0), C(0, 1), C(1, 1), C(0, 2), C(1, 2)}},
        {3, "BottomRight", {C(0, 0), C(0, 1), C(0, 2), C(1, 0), C(1, 1), C(1, 2)}},
        {4, "LeftBottom", {C(1, 0), C(0, 0), C(1, 1), C(0, 1), C(1, 2), C(0, 2)}},
        {5, "BottomLeft", {C(1, 0), C(1, 1), C(1, 2), C(0, 0), C(0, 1), C(0, 2)}},
        {6, "RightTop", {C(0, 2), C(1, 2), C(0, 1), C(1, 1), C(0, 0), C(1, 0)}},
        {7, "TopRight", {C(0, 2), C(0, 1), C(0, 0), C(1, 2), C(1, 1), C(1, 0)}},
        {8, "LeftTop", {C(1, 2), C(0, 2), C(1, 1), C(0, 1), C(1, 0), C(0, 0)}},
        {9, "TopLeft", {C(1, 2), C(1, 1), C(1, 0), C(0, 2), C(0, 1), C(0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectCells(NupUtility::MakeCells(sheet, 2, 3, c.direction), c.cells);
    }
}

TEST(NupUtilityTest, CellSizesOfTheA4Area)
{
    // The 4-up grid of an A4 sheet area with 20-unit margins.
    std::vector<NupRect> cells = NupUtility::MakeCells(NupRect{20.0f, 20.0f, 774.0f, 1103.0f}, 2, 2, 2);
    // The area is 754 x 1083, so a cell is 377 x 541.5 and the inner edges fall at 20 + 377 = 397
    // and 20 + 541.5 = 561.5. Neighbours share those edges without a gap.
    ExpectCells(cells, {{20.0f, 20.0f, 397.0f, 561.5f},
                        {397.0f, 20.0f, 774.0f, 561.5f},
                        {20.0f, 561.5f, 397.0f, 1103.0f},
                        {397.0f, 561.5f, 774.0f, 1103.0f}});
}

TEST(NupUtilityTest, RefusedDirectionsAndIndexes)
{
    const NupRect sheet{0.0f, 0.0f, 100.0f, 100.0f};
    // -1 and 10 lie just outside the accepted range of 0 to 9.
    for (int direction : {-1, 10, 100})
        ExpectLogicError([&] { NupUtility::MakeCells(sheet, 2, 2, direction); },
                         "Unexpected Nup Direction has been specified.");
    // RightorBottom has one column: a third page of a 2 x 2 sheet has no cell.
    std::vector<NupRect> cells = NupUtility::MakeCells(sheet, 2, 2, 0);
    EXPECT_NO_THROW(NupUtility::GetCell(cells, 1));
    // Index 2 equals the number of cells returned, so the limit is the vector's size and not
    // columns times rows.
    ExpectLogicError([&] { NupUtility::GetCell(cells, 2); }, "Unexpected pageIndex has been specified.");
    ExpectLogicError([&] { NupUtility::GetCell(cells, -1); }, "Unexpected pageIndex has been specified.");
}

TEST(NupUtilityTest, TurnedOrders)
{
    // Indexed by direction. Each entry is the order after a quarter turn counter-clockwise, where
    // right becomes up and down becomes right: RightBottom (2) becomes TopRight (7). Repeating it
    // runs 2, 7, 8, 5 and back to 2, or 3, 6, 9, 4 and back to 3; 0 and 1 just swap.
    const int turned[] = {1, 0, 7, 6, 3, 2, 9, 8, 5, 4};
    for (int direction = 0; direction < 10; ++direction)
        EXPECT_EQ(NupUtility::RotateDirection(direction), turned[direction]) << direction;
}

TEST(NupBorderTest, PathTextOfACell)
{
    // The outline runs from the top-left corner through top-right, bottom-right and bottom-left
    // and returns to its start, with two decimals even for whole numbers.
    EXPECT_EQ(tilepress::NupSaxHandler::FormatBorderPath(NupRect{20.0f, 20.0f, 397.0f, 561.5f}),
              L"Path Data=\"F1 M 20.00,20.00 L 397.00,20.00 397.00,561.50 20.00,561.50 20.00,20.00\"");
    // A value that rounds to zero loses its minus sign, so -0.0004 gives 0.00, while -0.5 keeps
    // it. 10.126 is rounded up to 10.13, not cut to 10.12.
    EXPECT_EQ(tilepress::NupSaxHandler::FormatBorderPath(NupRect{-0.0004f, 0.0009f, 10.126f, -0.5f}),
              L"Path Data=\"F1 M 0.00,0.00 L 10.13,0.00 10.13,-0.50 0.00,-0.50 0.00,0.00\"");
    // The leading space separates these attributes from text placed before them, and the closing
    // slash ends an empty element; the angle brackets are in neither string.
    EXPECT_EQ(tilepress::NupSaxHandler::FormatBorderStroke(), L" Stroke=\"#ff000000\" StrokeThickness=\"0.5\" /");
}

}  // namespace
