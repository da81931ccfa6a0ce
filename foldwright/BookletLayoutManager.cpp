/*
 * Finds the transform that fits a source page into its half of a sheet side, by picking the half,
 * then an angle and a scale, then moving the result to the half's corner. The base angle is state
 * carried from slot 0 to slot 1, so the slots of a side must be computed in that order with the
 * same object.
 */
#include "foldwright/BookletLayoutManager.h"

#include "foldwright/BookletUtility.h"

#include <algorithm>
#include <cmath>

namespace foldwright {

using base::xps::FloatRect;

namespace {

FloatRect Transposed(const FloatRect& rect)
{
    return FloatRect{rect.m_top, rect.m_left, rect.m_bottom, rect.m_right};
}

// A page without extent cannot be fitted; it is drawn at scale 0.
float Ratio(float target, float source)
{
    return std::fabs(source) > 0.0f ? target / source : 0.0f;
}

}  // namespace

void BookletLayoutManager::ComputeMatrix(int slotIndex, float sheetLeft, float sheetTop, float sheetRight,
                                         float sheetBottom, float pageLeft, float pageTop, float pageRight,
                                         float pageBottom, base::xps::GdiMatrix& matrix)
{
    const FloatRect sheet{sheetLeft, sheetTop, sheetRight, sheetBottom};
    const FloatRect page{pageLeft, pageTop, pageRight, pageBottom};
    const bool landscapeSheet = !base::xps::IsPortrait(sheet);
    // A portrait page in slot 0 of a portrait sheet is itself turned by 270 below; the 180 set
    // here serves a page in slot 1 that needs no quarter turn.
    if (slotIndex == 0 && !landscapeSheet && base::xps::IsPortrait(page)) m_baseAngle = 180.0f;

    // MakeHalves cuts across the height, so a landscape sheet is swapped to portrait and its half
    // swapped back: 1056 x 816 without margins gives a half 528 wide and 816 high.
    const FloatRect oriented = landscapeSheet ? Transposed(sheet) : sheet;
    FloatRect half = BookletUtility::GetHalf(size_t(slotIndex), BookletUtility::MakeHalves(m_bindLeftTop, oriented));
    if (landscapeSheet) half = Transposed(half);

    matrix.SetElements(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    float angle = m_baseAngle;
    float scale = 0.0f;
    if (base::xps::IsSameOrientation(half, page)) {
        scale = std::min(Ratio(half.GetWidth(), page.GetWidth()), Ratio(half.GetHeight(), page.GetHeight()));
    } else {
        angle = landscapeSheet ? 90.0f : 270.0f;
        // After a quarter turn the page's height lies along the half's width: an 816 x 1056 page
        // in an 816 x 528 half gets min(816/1056, 528/816), about 0.65.
        scale = std::min(Ratio(half.GetWidth(), page.GetHeight()), Ratio(half.GetHeight(), page.GetWidth()));
    }
    base::xps::MakeRotationScaleMatrix(matrix, page, angle, scale);
    base::xps::TranslateMatrix(matrix, half.m_left, half.m_top);
}

}  // namespace foldwright
