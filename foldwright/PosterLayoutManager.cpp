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

PosterLayoutManager::Tile PosterLayoutManager::FindTile(int tileIndex, const FloatRect& sheet, float pageWidth,
                                                        float pageHeight) const
{
    const FloatRect region{sheet.m_left, sheet.m_top, pageWidth - sheet.m_left, pageHeight - sheet.m_top};
    const CellList cells = PosterUtility::MakeCells(region, m_columns, m_rows, !base::xps::IsPortrait(sheet));
    const FloatRect cell = PosterUtility::GetCell(size_t(tileIndex), cells);
    // The cell is never turned, so it is fitted as it stands, also when its
    // orientation differs from the sheet's: a scale taken from the turned
    // cell would push part of it off the sheet.
    return Tile{cell, std::min(Ratio(sheet.GetWidth(), cell.GetWidth()), Ratio(sheet.GetHeight(), cell.GetHeight()))};
}

void PosterLayoutManager::ComputeMatrix(int tileIndex, float sheetLeft, float sheetTop, float sheetRight,
                                        float sheetBottom, float, float, float pageRight, float pageBottom,
                                        base::xps::GdiMatrix& matrix)
{
    const FloatRect sheet{sheetLeft, sheetTop, sheetRight, sheetBottom};
    const Tile tile = FindTile(tileIndex, sheet, pageRight, pageBottom);
    matrix.SetElements(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    base::xps::MakeRotationScaleMatrix(matrix, sheet, m_angle, tile.m_scale);
    base::xps::TranslateMatrix(matrix, sheet.m_left - tile.m_scale * tile.m_cell.m_left,
                               sheet.m_top - tile.m_scale * tile.m_cell.m_top);
}

FloatRect PosterLayoutManager::GetTileArea(int tileIndex, const FloatRect& sheet, float pageWidth,
                                           float pageHeight) const
{
    const Tile tile = FindTile(tileIndex, sheet, pageWidth, pageHeight);
    return FloatRect{sheet.m_left, sheet.m_top, sheet.m_left + tile.m_scale * tile.m_cell.GetWidth(),
                     sheet.m_top + tile.m_scale * tile.m_cell.GetHeight()};
}

}  // namespace foldwright
