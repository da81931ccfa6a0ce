#pragma once

#include "base/xps/GdiMatrix.h"

namespace foldwright {

// Computes where one source page (or tile of it) goes on a sheet.
class ILayoutManager {
public:
    virtual ~ILayoutManager() = default;
    // matrix := the transform of the page {pageLeft .. pageBottom} into slot
    // slotIndex of the sheet's imageable rectangle (1/96 inch).
    virtual void ComputeMatrix(int slotIndex, float sheetLeft, float sheetTop, float sheetRight, float sheetBottom,
                               float pageLeft, float pageTop, float pageRight, float pageBottom,
                               base::xps::GdiMatrix& matrix) = 0;
};

}  // namespace foldwright
