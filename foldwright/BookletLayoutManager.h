#pragma once

#include "foldwright/ILayoutManager.h"

namespace foldwright {

// Places two pages on one sheet side, each fitted into its half by the
// longer side and turned where its orientation differs from the half's.
class BookletLayoutManager : public ILayoutManager {
public:
    explicit BookletLayoutManager(bool bindLeftTop) : m_bindLeftTop(bindLeftTop) {}

    void ComputeMatrix(int slotIndex, float sheetLeft, float sheetTop, float sheetRight, float sheetBottom,
                       float pageLeft, float pageTop, float pageRight, float pageBottom,
                       base::xps::GdiMatrix& matrix) override;

private:
    float m_baseAngle = 0.0f;
    bool m_bindLeftTop;
};

}  // namespace foldwright
