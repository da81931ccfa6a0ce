/*
 * Splits a rectangle into equal cells and lists them in the order in which pages fill them. Two
 * constant tables drive this: Walks turns a direction code into loop settings for MakeCells, and
 * Rotations gives the code to use once the sheet's order is turned. NupPlacement first maps its
 * code through FullGridDirection, may turn it with RotateDirection, then builds the cells and
 * picks one by index.
 */
#include "tilepress/NupUtility.h"

#include "base/exception/ErrorText.h"
#include "base/xps/printschema/NupDirectionData.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace tilepress {

using Direction = base::xps::printschema::NupDirectionSchema;

namespace {

// How a presentation order walks the grid.
struct Walk {
    // Limits the walk to column 0; the cell width is still that of the full column count.
    bool m_firstColumnOnly;
    bool m_byColumns;       // columns outside, rows inside
    bool m_rightToLeft;
    bool m_bottomToTop;
};

// The key is the direction code. Code 5, for example, runs down the columns starting from the
// right: in a 2 x 2 grid it gives top right, bottom right, top left, bottom left.
const std::map<int, Walk>& Walks()
{
    static const std::map<int, Walk> walks = {
        {0, {true, true, false, false}},  {1, {true, true, false, true}},   // RightorBottom, LeftorTop
        {2, {false, false, false, false}}, {3, {false, true, false, false}}, // RightBottom, BottomRight
        {4, {false, false, true, false}},  {5, {false, true, true, false}},  // LeftBottom, BottomLeft
        {6, {false, false, false, true}},  {7, {false, true, false, true}},  // RightTop, TopRight
        {8, {false, false, true, true}},   {9, {false, true, true, true}},   // LeftTop, TopLeft
    };
    return walks;
}

// Codes 2 to 9 make a quarter turn counterclockwise, so a walk by rows becomes one by columns and
// the reverse. Four turns lead back to the start, as in 2, 7, 8, 5, 2; codes 0 and 1 just change
// places.
const std::map<int, int>& Rotations()
{
    static const std::map<int, int> rotations = {{0, 1}, {1, 0}, {2, 7}, {3, 6}, {4, 3},
                                                 {5, 2}, {6, 9}, {7, 8}, {8, 5}, {9, 4}};
    return rotations;
}

// Built when the module loads.
const bool tablesBuilt = (Walks(), Rotations(), true);

NupRect CellAt(const NupRect& rect, float width, float height, unsigned column, unsigned row)
{
    float left = rect.m_left + float(column) * width;
    float top = rect.m_top + float(row) * height;
    return NupRect{left, top, left + width, top + height};
}

}  // namespace

std::vector<NupRect> NupUtility::MakeCells(const NupRect& rect, unsigned columns, unsigned rows, int direction)
{
    auto found = Walks().find(direction);
    if (found == Walks().end() || columns == 0 || rows == 0)
        BASE_THROW(std::logic_error, "Unexpected Nup Direction has been specified.");
    const Walk& walk = found->second;
    float width = std::fabs(rect.GetWidth() / float(columns));
    float height = std::fabs(rect.GetHeight() / float(rows));
    unsigned usedColumns = walk.m_firstColumnOnly ? 1 : columns;
    unsigned outer = walk.m_byColumns ? usedColumns : rows;
    unsigned inner = walk.m_byColumns ? rows : usedColumns;
    std::vector<NupRect> cells;
    cells.reserve(size_t(outer) * inner);
    for (unsigned o = 0; o < outer; ++o) {
        for (unsigned i = 0; i < inner; ++i) {
            unsigned column = walk.m_byColumns ? o : i;
            unsigned row = walk.m_byColumns ? i : o;
            // Mirroring changes the order, not the cells: with 3 columns, column 0 becomes 2 and
            // column 1 stays. Rows are mirrored the same way below.
            if (walk.m_rightToLeft && !walk.m_firstColumnOnly) column = columns - 1 - column;
            if (walk.m_bottomToTop) row = rows - 1 - row;
            cells.push_back(CellAt(rect, width, height, column, row));
        }
    }
    return cells;
}

// The result refers into the caller's list and is valid only as long as that list;
// GetCellTransform copies it.
const NupRect& NupUtility::GetCell(const std::vector<NupRect>& cells, int index)
{
    if (index < 0 || size_t(index) >= cells.size())
        BASE_THROW(std::logic_error, "Unexpected pageIndex has been specified.");
    return cells[size_t(index)];
}

// An unknown code passes through unchanged and is refused later, by RotateDirection or MakeCells.
int NupUtility::FullGridDirection(int direction)
{
    switch (direction) {
    case Direction::RightorBottom:
        return Direction::RightBottom;
    case Direction::LeftorTop:
        return Direction::LeftTop;
    default:
        return direction;
    }
}

int NupUtility::RotateDirection(int direction)
{
    auto found = Rotations().find(direction);
    if (found == Rotations().end()) BASE_THROW(std::logic_error, "Unexpected Nup Direction has been specified.");
    return found->second;
}

}  // namespace tilepress
