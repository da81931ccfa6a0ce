/*
 * Finds the place of a logical page on its sheet. GetCellTransform takes the page less its
 * margins, picks a cell of the grid and sets a matrix that scales, turns and shifts the content
 * into it. The order and m_angle are state that the cells of a sheet share: the call for cell 0
 * may turn them, so it comes first and once per sheet.
 */
#include "tilepress/NupPlacement.h"

#include <algorithm>
#include <vector>

namespace tilepress {

NupPlacement::NupPlacement(int direction, const NupLayout& layout, bool landscapeSheet)
    : m_direction(NupUtility::FullGridDirection(direction)),
      m_columns(landscapeSheet ? layout.m_rows : layout.m_columns),
      m_rows(landscapeSheet ? layout.m_columns : layout.m_rows),
      // Cells of a portrait A4 sheet (2100 x 2970) split by the grid.
      m_cellsLandscape(2100 / layout.m_columns >= 2970 / layout.m_rows ? 1 : 0),
      m_angle(0.0f),
      m_landscapeSheet(landscapeSheet)
{
}

void NupPlacement::TurnForFirstPage(const NupRect& area, const NupRect& content)
{
    // With 1 column and 2 rows, 2100 >= 1485 sets m_cellsLandscape to 1. A portrait page on a
    // portrait area gives turned 0, so the order is turned.
    int turned = (NupUtility::IsLandscape(area) != NupUtility::IsLandscape(content)) ? 1 : 0;
    if (turned == m_cellsLandscape) return;
    m_direction = NupUtility::RotateDirection(m_direction);
    if (!IsTurnedArea(area)) m_angle = 180.0f;
}

NupRect NupPlacement::ContentRect(const NupRect& area, const NupRect& page)
{
    return NupRect{area.m_left, area.m_top, page.m_right - area.m_left, page.m_bottom - area.m_top};
}

NupRect NupPlacement::GetCellTransform(int index, const NupRect& area, const NupRect& page,
                                       base::xps::GdiMatrix& matrix)
{
    NupRect content = ContentRect(area, page);
    if (index == 0) TurnForFirstPage(area, content);
    NupRect grid = area;
    if (IsTurnedArea(area)) grid = NupRect{area.m_top, area.m_left, area.m_bottom, area.m_right};
    std::vector<NupRect> cells = NupUtility::MakeCells(grid, m_columns, m_rows, m_direction);
    NupRect cell = NupUtility::GetCell(cells, index);
    float cw = cell.GetWidth(), ch = cell.GetHeight();
    float lw = content.GetWidth(), lh = content.GetHeight();
    float angle, scale;
    if (NupUtility::IsLandscape(cell) == NupUtility::IsLandscape(content)) {
        angle = m_angle;
        scale = std::min(cw / lw, ch / lh);
    } else {
        angle = IsTurnedArea(area) ? 90.0f : 270.0f;
        // A quarter turn exchanges the content's sides: 600 x 800 in a cell of 300 x 200 takes
        // min(300 / 800, 200 / 600), about 0.33.
        scale = std::min(cw / lh, ch / lw);
    }
    AlignedRotateScaleMatrix(content, angle, scale, matrix);
    base::xps::TranslateMatrix(matrix, cell.m_left - area.m_left, cell.m_top - area.m_top);
    return cell;
}

void AlignedRotateScaleMatrix(const NupRect& rect, float angle, float scale, base::xps::GdiMatrix& matrix)
{
    matrix.SetElements(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    matrix.Rotate(angle);
    matrix.Scale(scale, scale);
    Gdiplus::PointF corners[4] = {{rect.m_left, rect.m_top},
                                  {rect.m_right, rect.m_top},
                                  {rect.m_left, rect.m_bottom},
                                  {rect.m_right, rect.m_bottom}};
    matrix.TransformPoints(corners, 4);
    // Turning about the origin can give negative corners. The rectangle 10,10 to 110,60 at 180
    // degrees and scale 0.5 reaches -55,-30, so it is shifted by 65,40 and spans 10,10 to 60,35.
    float mx = rect.m_left, my = rect.m_top;
    for (const Gdiplus::PointF& corner : corners) {
        mx = std::min(mx, corner.X);
        my = std::min(my, corner.Y);
    }
    base::xps::TranslateMatrix(matrix, rect.m_left - mx, rect.m_top - my);
}

}  // namespace tilepress
