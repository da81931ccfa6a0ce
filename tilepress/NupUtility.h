#pragma once

#include "base/xps/GdiMatrix.h"

#include <vector>

namespace tilepress {

typedef base::xps::FloatRect NupRect;

// Cell grids of N-up sheets.
class NupUtility {
public:
    // The cells of the rectangle split into columns x rows, in the
    // presentation order of the direction code (0 to 9). Codes 0 and 1 give
    // the first column only. Another code throws std::logic_error
    // "Unexpected Nup Direction has been specified.".
    static std::vector<NupRect> MakeCells(const NupRect& rect, unsigned columns, unsigned rows, int direction);
    // Throws std::logic_error "Unexpected pageIndex has been specified." for an
    // index past the list.
    static const NupRect& GetCell(const std::vector<NupRect>& cells, int index);
    // The direction code a sheet uses once its order is turned.
    static int RotateDirection(int direction);
    // The order that fills a whole grid: RightorBottom and LeftorTop (one
    // column) become RightBottom and LeftTop, which walk one column the same
    // way; every other order stays.
    static int FullGridDirection(int direction);
    static bool IsLandscape(const NupRect& rect) { return rect.GetWidth() > rect.GetHeight(); }
};

}  // namespace tilepress
