/*
 * Finds the single factor that fits one imageable rectangle into another, and the offsets that
 * line up their top left corners at that factor. The overload taking media looks both areas up
 * through m_areas and hands the rectangles to the static overload, which does the arithmetic.
 */
#include "sheetguard/FitScalingCalculator.h"

#include "base/exception/ErrorText.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sheetguard {

using namespace base::xps::printschema;

int RoundHalfAway(float value)
{
    return int(std::round(value));
}

FitScalingCalculator::FitScalingCalculator(PrintTicketManager* pManager) : m_areas(pManager) {}

bool FitScalingCalculator::Calculate(const MediaSize& from, const MediaSize& to, int* pOffsetWidth,
                                     int* pOffsetHeight, float* pScale) const
{
    ImageableArea a, b;
    m_areas.GetImageableArea(from, &a);
    m_areas.GetImageableArea(to, &b);
    return Calculate(a.m_rect, b.m_rect, pOffsetWidth, pOffsetHeight, pScale);
}

bool FitScalingCalculator::Calculate(const ImageableRect& a, const ImageableRect& b, int* pOffsetWidth,
                                     int* pOffsetHeight, float* pScale)
{
    if (!pOffsetWidth || !pOffsetHeight || !pScale)
        BASE_THROW(std::invalid_argument, "an output pointer is null.");
    // An area the capabilities do not describe would divide by zero.
    if (a.GetWidth() <= 0 || a.GetHeight() <= 0 || b.GetWidth() <= 0 || b.GetHeight() <= 0) return false;
    float height = float(b.GetHeight()) / float(a.GetHeight());
    float width = float(b.GetWidth()) / float(a.GetWidth());
    // The smaller ratio keeps both sides inside the target: 0.5 across and 0.8 down give 0.5. The
    // offsets are divided by s, so they are in source units: a.m_left 5000, b.m_left 4000 and s
    // 0.5 give -(4000 - 2500) / 0.5 = -3000.
    float s = width < height ? width : height;
    *pOffsetWidth = -RoundHalfAway((float(b.m_left) - float(a.m_left) * s) / s);
    *pOffsetHeight = -RoundHalfAway((float(b.m_top) - float(a.m_top) * s) / s);
    *pScale = s;
    return true;
}

}  // namespace sheetguard
