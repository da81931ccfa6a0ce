#pragma once

#include "base/xps/GdiMatrix.h"
#include "tilepress/NupLayouts.h"
#include "tilepress/NupUtility.h"

#include <cstdint>

namespace tilepress {

// Where the logical pages of one sheet go: the presentation order and the
// grid, turned once at the sheet's first page when that page does not fit the
// cells' orientation.
class NupPlacement {
public:
    NupPlacement(int direction, const NupLayout& layout);

    // Sets matrix to map the page {0, 0, width, height} into cell index of the
    // sheet area and returns that cell.
    NupRect GetCellTransform(int index, const NupRect& area, const NupRect& page, base::xps::GdiMatrix& matrix);

    int GetDirection() const { return m_direction; }
    float GetAngle() const { return m_angle; }
    bool AreCellsLandscape() const { return m_cellsLandscape != 0; }

private:
    void TurnForFirstPage(const NupRect& area, const NupRect& content);

    int m_direction;
    uint16_t m_columns;
    uint16_t m_rows;
    int m_cellsLandscape;
    float m_angle;
};

// M := rect scaled by scale and turned by angle degrees, moved so that the
// result starts no further left than rect.left and no higher than rect.top.
void AlignedRotateScaleMatrix(const NupRect& rect, float angle, float scale, base::xps::GdiMatrix& matrix);

}  // namespace tilepress
