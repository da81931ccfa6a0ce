#pragma once

#include "foldwright/ILayoutManager.h"

#include <cstdint>

namespace foldwright {

// Enlarges one cell of the page onto the sheet's imageable area.
class PosterLayoutManager : public ILayoutManager {
public:
    PosterLayoutManager(uint16_t columns, uint16_t rows)
        : m_columns(columns), m_rows(rows)
    {
    }

    void ComputeMatrix(int tileIndex, float sheetLeft, float sheetTop, float sheetRight, float sheetBottom,
                       float pageLeft, float pageTop, float pageRight, float pageBottom,
                       base::xps::GdiMatrix& matrix) override;

private:
    float m_angle = 0.0f;
    uint16_t m_columns;
    uint16_t m_rows;
};

}  // namespace foldwright
