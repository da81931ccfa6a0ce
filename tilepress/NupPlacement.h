#pragma once

#include "base/xps/GdiMatrix.h"
#include "tilepress/NupLayouts.h"
#include "tilepress/NupUtility.h"

#include <cstdint>

namespace tilepress {

// Where the logical pages of one sheet go: the presentation order and the
// grid, turned once at the sheet's first page when that page does not fit the
// cells' orientation. The grid of the layout table is that of a portrait
// sheet; on a landscape sheet its columns and rows change places, so that the
// cells fill the sheet as it is. The one-column orders (RightorBottom,
// LeftorTop) stand for the full-grid orders they continue (RightBottom,
// LeftTop), so that they fill every layout.
class NupPlacement {
public:
    NupPlacement(int direction, const NupLayout& layout, bool landscapeSheet = false);

    // The part of the page {0, 0, width, height} that is placed: the page less
    // margins equal to the area's left and top margins.
    static NupRect ContentRect(const NupRect& area, const NupRect& page);
    // Sets matrix to map the page {0, 0, width, height} into cell index of the
    // sheet area (its content rectangle at the cell's top-left corner) and
    // returns that cell.
    NupRect GetCellTransform(int index, const NupRect& area, const NupRect& page, base::xps::GdiMatrix& matrix);

    int GetDirection() const { return m_direction; }
    float GetAngle() const { return m_angle; }
    bool AreCellsLandscape() const { return m_cellsLandscape != 0; }

private:
    void TurnForFirstPage(const NupRect& area, const NupRect& content);
    // A landscape area on a portrait sheet: the media's imageable area is
    // turned while the sheet is not.
    bool IsTurnedArea(const NupRect& area) const { return NupUtility::IsLandscape(area) && !m_landscapeSheet; }

    int m_direction;
    uint16_t m_columns;
    uint16_t m_rows;
    int m_cellsLandscape;
    float m_angle;
    bool m_landscapeSheet;
};

// M := rect scaled by scale and turned by angle degrees, moved so that the
// result starts no further left than rect.left and no higher than rect.top.
void AlignedRotateScaleMatrix(const NupRect& rect, float angle, float scale, base::xps::GdiMatrix& matrix);

}  // namespace tilepress
