#include "foldwright/PosterLayoutManager.h"

#include "foldwright/PosterUtility.h"

#include <algorithm>
#include <cmath>

namespace foldwright {

using base::xps::FloatRect;

namespace {

// A cell without extent cannot be enlarged; it is drawn at scale 0.
float Ratio(float target, float source)
{
    return std::fabs(source) > 0.0f ? target / source : 0.0f;
}

}  // namespace

void PosterLayoutManager::ComputeMatrix(int tileIndex, float sheetLeft, float sheetTop, float sheetRight,
                                        float sheetBottom, float, float, float pageRight, float pageBottom,
                                        base::xps::GdiMatrix& matrix)
{
    const FloatRect sheet{sheetLeft, sheetTop, sheetRight, sheetBottom};
    const FloatRect region{sheetLeft, sheetTop, pageRight - sheetLeft, pageBottom - sheetTop};
    const CellList cells = PosterUtility::MakeCells(region, m_columns, m_rows, !base::xps::IsPortrait(sheet));
    const FloatRect cell = PosterUtility::GetCell(size_t(tileIndex), cells);

    matrix.SetElements(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    // The cell is never turned, so it is fitted as it stands, also when its
    // orientation differs from the sheet's: a scale taken from the turned
    // cell would push part of it off the sheet.
    const float scale =
        std::min(Ratio(sheet.GetWidth(), cell.GetWidth()), Ratio(sheet.GetHeight(), cell.GetHeight()));
    base::xps::MakeRotationScaleMatrix(matrix, sheet, m_angle, scale);
    base::xps::TranslateMatrix(matrix, sheet.m_left - scale * cell.m_left, sheet.m_top - scale * cell.m_top);
}

}  // namespace foldwright
