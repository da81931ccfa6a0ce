// Where each logical page lands on the sheet: the cell, the turn of the order
// at the sheet's first page, and the matrix that maps the page's content
// rectangle onto the cell.
#include "base/utility/SafeGdiplus.h"
#include "tilepress/NupPlacement.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using tilepress::NupLayouts;
using tilepress::NupPlacement;
using tilepress::NupRect;

// A portrait A4 sheet area with 20-unit margins and a portrait A4 page; the
// page's content rectangle is {20, 20, 773.7, 1102.5} (753.7 x 1082.5).
const NupRect Area{20.0f, 20.0f, 774.0f, 1103.0f};
const NupRect Page{0.0f, 0.0f, 793.7f, 1122.5f};

Gdiplus::PointF Map(base::xps::GdiMatrix& matrix, float x, float y)
{
    Gdiplus::PointF point(x, y);
    matrix.TransformPoints(&point, 1);
    return point;
}

void ExpectNear(const Gdiplus::PointF& actual, float x, float y, const char* what)
{
    EXPECT_NEAR(actual.X, x, 0.05f) << what;
    EXPECT_NEAR(actual.Y, y, 0.05f) << what;
}

void ExpectRect(const NupRect& actual, const NupRect& expected)
{
    EXPECT_NEAR(actual.m_left, expected.m_left, 0.01f);
    EXPECT_NEAR(actual.m_top, expected.m_top, 0.01f);
    EXPECT_NEAR(actual.m_right, expected.m_right, 0.01f);
    EXPECT_NEAR(actual.m_bottom, expected.m_bottom, 0.01f);
}

class NupPlacementTest : public ::testing::Test {
protected:
    base::utility::SafeGdiplus m_gdiplus;
};

TEST_F(NupPlacementTest, FirstAndLastCellOfEveryCount)
{
    // RightBottom; portrait pages. Counts whose cells are landscape turn the
    // order to TopRight and each page by 270 degrees.
    struct Case {
        uint16_t pages;
        bool landscapeCells;
        int direction;  // after the first page
        NupRect first, last;
        float angle, scale;
    };
    const Case cases[] = {
        {2, true, 7, {20, 561.5f, 774, 1103}, {20, 20, 774, 561.5f}, 270, 754.0f / 1082.5f},
        {4, false, 2, {20, 20, 397, 561.5f}, {397, 561.5f, 774, 1103}, 0, 377.0f / 753.7f},
        {6, true, 7, {20, 742, 397, 1103}, {397, 20, 774, 381}, 270, 377.0f / 1082.5f},
        {8, true, 7, {20, 832.25f, 397, 1103}, {397, 20, 774, 290.75f}, 270, 377.0f / 1082.5f},
        {9, false, 2, {20, 20, 271.333f, 381}, {522.667f, 742, 774, 1103}, 0, 251.333f / 753.7f},
        {16, false, 2, {20, 20, 208.5f, 290.75f}, {585.5f, 832.25f, 774, 1103}, 0, 188.5f / 753.7f},
        {32, true, 7, {20, 967.625f, 208.5f, 1103}, {585.5f, 20, 774, 155.375f}, 270, 188.5f / 1082.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + "-up");
        NupPlacement placement(2, NupLayouts::Find(c.pages));
        EXPECT_EQ(placement.AreCellsLandscape(), c.landscapeCells);
        base::xps::GdiMatrix first;
        ExpectRect(placement.GetCellTransform(0, Area, Page, first), c.first);
        EXPECT_EQ(placement.GetDirection(), c.direction);
        base::xps::GdiMatrix last;
        const NupRect cell = placement.GetCellTransform(c.pages - 1, Area, Page, last);
        ExpectRect(cell, c.last);
        const float s = c.scale;
        if (c.angle == 0) {
            // Upright: the content's corners on the cell's top-left corner
            // and on the far corner of the scaled content.
            ExpectNear(Map(last, 20, 20), cell.m_left, cell.m_top, "top-left");
            ExpectNear(Map(last, 773.7f, 1102.5f), cell.m_left + 753.7f * s, cell.m_top + 1082.5f * s, "bottom-right");
        } else {
            // Turned counter-clockwise: the content's top-left comes to the
            // bottom-left of its box, its bottom-right to the box's top-right.
            ExpectNear(Map(last, 20, 20), cell.m_left, cell.m_top + 753.7f * s, "top-left");
            ExpectNear(Map(last, 773.7f, 1102.5f), cell.m_left + 1082.5f * s, cell.m_top, "bottom-right");
        }
    }
}

TEST_F(NupPlacementTest, LandscapePagesOnAPortraitSheetStayUpright)
{
    NupPlacement placement(2, NupLayouts::Find(2));
    const NupRect landscape{0, 0, 1122.5f, 793.7f};  // content 1082.5 x 753.7
    base::xps::GdiMatrix first, second;
    ExpectRect(placement.GetCellTransform(0, Area, landscape, first), NupRect{20, 20, 774, 561.5f});
    EXPECT_EQ(placement.GetDirection(), 2);
    EXPECT_EQ(placement.GetAngle(), 0.0f);
    const float s = 754.0f / 1082.5f;
    ExpectRect(placement.GetCellTransform(1, Area, landscape, second), NupRect{20, 561.5f, 774, 1103});
    ExpectNear(Map(second, 20, 20), 20, 561.5f, "top-left");
    ExpectNear(Map(second, 1102.5f, 773.7f), 20 + 1082.5f * s, 561.5f + 753.7f * s, "bottom-right");
}

TEST_F(NupPlacementTest, TurnedPortraitSheetTurnsSameOrientationPagesUpsideDown)
{
    // 2-up: a landscape first page fixes the order; a later portrait page of
    // the same sheet is turned by 270 into the landscape cell, while a
    // landscape page would be turned by 180 after a turned first page.
    NupPlacement placement(2, NupLayouts::Find(2));
    base::xps::GdiMatrix first, second;
    placement.GetCellTransform(0, Area, Page, first);
    EXPECT_EQ(placement.GetAngle(), 180.0f);
    const NupRect landscape{0, 0, 1122.5f, 793.7f};
    const NupRect cell = placement.GetCellTransform(1, Area, landscape, second);
    ExpectRect(cell, NupRect{20, 20, 774, 561.5f});
    const float s = 754.0f / 1082.5f;
    // Upside down: the content's top-left goes to the box's bottom-right.
    ExpectNear(Map(second, 20, 20), 20 + 1082.5f * s, 20 + 753.7f * s, "top-left");
    ExpectNear(Map(second, 1102.5f, 773.7f), 20, 20, "bottom-right");
}

TEST_F(NupPlacementTest, OneColumnOrdersWalkTheFullGrid)
{
    // RightorBottom walks as RightBottom, LeftorTop as LeftTop.
    NupPlacement placement(0, NupLayouts::Find(4));
    base::xps::GdiMatrix matrix;
    ExpectRect(placement.GetCellTransform(0, Area, Page, matrix), NupRect{20, 20, 397, 561.5f});
    ExpectRect(placement.GetCellTransform(1, Area, Page, matrix), NupRect{397, 20, 774, 561.5f});
    ExpectRect(placement.GetCellTransform(2, Area, Page, matrix), NupRect{20, 561.5f, 397, 1103});
    NupPlacement reverse(1, NupLayouts::Find(4));
    ExpectRect(reverse.GetCellTransform(0, Area, Page, matrix), NupRect{397, 561.5f, 774, 1103});
    ExpectRect(reverse.GetCellTransform(3, Area, Page, matrix), NupRect{20, 20, 397, 561.5f});
    NupPlacement refused(10, NupLayouts::Find(4));
    EXPECT_THROW(refused.GetCellTransform(0, Area, Page, matrix), std::logic_error);
}

TEST_F(NupPlacementTest, LandscapeAreaOfAPortraitSheet)
{
    // NorthAmerica4x6 printed landscape: the area is given landscape
    // (152400 x 101600 microns with 4233 margins) on the portrait sheet; its
    // grid is laid on the sheet itself.
    const float m = 4233.0f / 25400.0f * 96.0f;
    const NupRect area{m, m, 148167.0f / 25400.0f * 96.0f, 97367.0f / 25400.0f * 96.0f};
    const NupRect page{0, 0, 576.0f, 384.0f};  // a landscape 6 x 4 inch page
    NupPlacement placement(2, NupLayouts::Find(2));
    base::xps::GdiMatrix matrix;
    const NupRect cell = placement.GetCellTransform(0, area, page, matrix);
    // Landscape on landscape does not match the landscape cells of 2-up: the
    // order turns (TopRight), the page stays upright.
    EXPECT_EQ(placement.GetDirection(), 7);
    EXPECT_EQ(placement.GetAngle(), 0.0f);
    // The bottom half of the portrait sheet area {m, m, 368, 560}.
    ExpectRect(cell, NupRect{m, m + (area.m_right - area.m_left) / 2, area.m_bottom, area.m_right});
    EXPECT_LE(cell.m_right, 384.0f);
    EXPECT_LE(cell.m_bottom, 576.0f);
}

TEST_F(NupPlacementTest, AlignedMatrixKeepsTheRectangleCorner)
{
    base::xps::GdiMatrix matrix;
    const NupRect rect{10, 20, 110, 220};
    tilepress::AlignedRotateScaleMatrix(rect, 90, 0.5f, matrix);
    // Turned clockwise: the top-left corner goes to the top-right of the box,
    // and the box starts at the rectangle's own corner.
    ExpectNear(Map(matrix, 10, 20), 10 + 100, 20, "top-left");
    ExpectNear(Map(matrix, 110, 220), 10, 20 + 50, "bottom-right");
    base::xps::GdiMatrix enlarged;
    tilepress::AlignedRotateScaleMatrix(rect, 0, 2.0f, enlarged);
    float elements[6];
    enlarged.GetElements(elements);
    EXPECT_FLOAT_EQ(elements[4], 0.0f);
    EXPECT_FLOAT_EQ(elements[5], 0.0f);
}

}  // namespace
