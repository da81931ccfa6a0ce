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

    // The part of the sheet that tile tileIndex of a page of the size covers:
    // its cell enlarged, from the imageable top-left corner on.
    base::xps::FloatRect GetTileArea(int tileIndex, const base::xps::FloatRect& sheet, float pageWidth,
                                     float pageHeight) const;

private:
    struct Tile {
        base::xps::FloatRect m_cell;
        float m_scale;
    };
    Tile FindTile(int tileIndex, const base::xps::FloatRect& sheet, float pageWidth, float pageHeight) const;

    float m_angle = 0.0f;
    uint16_t m_columns;
    uint16_t m_rows;
};

}  // namespace foldwright
