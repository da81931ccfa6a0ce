#pragma once

#include "base/xps/GdiMatrix.h"

#include <cstddef>
#include <string>
#include <vector>

namespace foldwright {

typedef std::vector<base::xps::FloatRect> CellList;

class PosterUtility {
public:
    // The region cut into columns x rows equal cells: row by row from the
    // top for a portrait sheet, column by column from the left (each from the
    // bottom row up) for a landscape sheet.
    static CellList MakeCells(const base::xps::FloatRect& region, unsigned columns, unsigned rows, bool landscape);
    // cells[index]; std::logic_error (logged) past the end.
    static base::xps::FloatRect GetCell(size_t index, const CellList& cells);
};

}  // namespace foldwright
