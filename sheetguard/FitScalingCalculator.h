#pragma once

#include "base/xps/printschema/ImageableAreaHandler.h"

namespace sheetguard {

// The custom scaling that maps one media's imageable area onto another's.
class FitScalingCalculator {
public:
    // The manager stays the caller's.
    explicit FitScalingCalculator(base::xps::printschema::PrintTicketManager* pManager);

    // False (outputs untouched) when either media has no imageable area to
    // scale by.
    bool Calculate(const base::xps::printschema::MediaSize& from, const base::xps::printschema::MediaSize& to,
                   int* pOffsetWidth, int* pOffsetHeight, float* pScale) const;
    // The arithmetic alone, over two imageable rectangles.
    static bool Calculate(const base::xps::printschema::ImageableRect& from,
                          const base::xps::printschema::ImageableRect& to, int* pOffsetWidth, int* pOffsetHeight,
                          float* pScale);

private:
    base::xps::printschema::ImageableAreaHandler m_areas;
};

// Rounds half away from zero.
int RoundHalfAway(float value);

}  // namespace sheetguard
