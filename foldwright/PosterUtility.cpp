/*
 * Cuts a region into equal cells and hands them out by index; the order of the list decides which
 * part of a page each sheet carries.
 */
#include "foldwright/PosterUtility.h"

#include "base/exception/ErrorText.h"

#include <cmath>
#include <stdexcept>

namespace foldwright {

using base::xps::FloatRect;

CellList PosterUtility::MakeCells(const FloatRect& region, unsigned columns, unsigned rows, bool landscape)
{
    CellList cells;
    // Avoids dividing by zero; GetCell then throws for every index into the empty list.
    if (columns == 0 || rows == 0) return cells;
    const float width = std::fabs(region.GetWidth() / float(columns));
    const float height = std::fabs(region.GetHeight() / float(rows));
    auto cell = [&](unsigned row, unsigned column) {
        const float left = region.m_left + float(column) * width;
        const float top = region.m_top + float(row) * height;
        return FloatRect{left, top, left + width, top + height};
    };
    // For a 600 by 800 region cut 2 by 2, index 1 is the top right cell in portrait; in landscape
    // index 0 is bottom left and index 1 top left.
    if (!landscape) {
        for (unsigned row = 0; row < rows; ++row)
            for (unsigned column = 0; column < columns; ++column) cells.push_back(cell(row, column));
    } else {
        for (unsigned column = 0; column < columns; ++column)
            for (unsigned row = rows; row-- > 0;) cells.push_back(cell(row, column));
    }
    return cells;
}

FloatRect PosterUtility::GetCell(size_t index, const CellList& cells)
{
    // A negative tile index cast to size_t becomes huge and is caught here too.
    if (index >= cells.size()) BASE_THROW(std::logic_error, "Unexpected pageIndex has been specified.");
    return cells[index];
}

}  // namespace foldwright
