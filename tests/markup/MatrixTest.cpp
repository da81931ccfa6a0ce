// The GDI+ matrix functions and the matrix helpers against values worked out
// by hand.
#include "MarkupSupport.h"

#include "base/utility/SafeGdiplus.h"
#include "base/xps/GdiMatrix.h"

#include <gdiplus.h>

#include <cmath>

using namespace base::xps;

namespace {

// Plain holder for the six floats, so that a matrix can be read and compared in one expression.
struct Elements {
    float e[6];
};

// The array starts zeroed, so a failed read yields zeros and a recorded failure. EXPECT is used
// because ASSERT can't return from a function with a result.
Elements Read(Gdiplus::GpMatrix* m)
{
    Elements out{};
    EXPECT_EQ(Gdiplus::DllExports::GdipGetMatrixElements(m, out.e), Gdiplus::Ok);
    return out;
}

// The length of expected sets how many floats are read, so actual must hold at least that many.
// The tolerance is absolute, not relative.
void ExpectElements(const float* actual, std::initializer_list<float> expected, float tolerance = 1e-5f)
{
    int i = 0;
    for (float value : expected) {
        EXPECT_NEAR(actual[i], value, tolerance) << "element " << i;
        ++i;
    }
}

// Holds one SafeGdiplus for the length of each test, since the flat functions fail before startup.
// The startup test below stays outside this fixture because it needs a use count of 0.
class MatrixTest : public ::testing::Test {
protected:
    base::utility::SafeGdiplus m_gdiplus;
};

TEST(GdiplusStartupTest, FlatFunctionsNeedAStartedGdiplus)
{
    // Everything below rests on no other holder being alive in the process, so a nonzero count
    // ends the test here.
    ASSERT_EQ(base::utility::SafeGdiplus::GetUseCount(), 0);
    Gdiplus::GpMatrix* matrix = nullptr;
    EXPECT_EQ(GdipCreateMatrix(&matrix), Gdiplus::GdiplusNotInitialized);
    EXPECT_EQ(base::utility::SafeGdiplus::GetStartupStatus(), Gdiplus::GdiplusNotInitialized);
    {
        base::utility::SafeGdiplus first;
        {
            // The nested holder raises the count to 2. When it goes, the outer one must keep GDI+
            // running, which the status check after the inner block proves.
            base::utility::SafeGdiplus second;
            EXPECT_EQ(base::utility::SafeGdiplus::GetUseCount(), 2);
        }
        EXPECT_EQ(base::utility::SafeGdiplus::GetStartupStatus(), Gdiplus::Ok);
        ASSERT_EQ(GdipCreateMatrix(&matrix), Gdiplus::Ok);
        EXPECT_EQ(GdipDeleteMatrix(matrix), Gdiplus::Ok);
    }
    // With the last holder gone GDI+ is shut down again, and the flat functions are back to
    // refusing calls.
    EXPECT_EQ(base::utility::SafeGdiplus::GetStartupStatus(), Gdiplus::GdiplusNotInitialized);
    EXPECT_EQ(GdipCreateMatrix(&matrix), Gdiplus::GdiplusNotInitialized);

    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    // Both direct startups are expected to fail, so there is no token to shut down.
    input.GdiplusVersion = 2;
    EXPECT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::UnsupportedGdiplusVersion);
    // The version goes back to 1 so that the next refusal has one cause: suppressing the
    // background thread returns hook functions through the third argument, which is null here.
    input.GdiplusVersion = 1;
    input.SuppressBackgroundThread = TRUE;
    EXPECT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::InvalidParameter);
}

TEST_F(MatrixTest, PrependAndAppendComposeInTheirOrder)
{
    Gdiplus::GpMatrix* m = nullptr;
    // The elements are rows (1, 2) and (3, 4) and the offset row (5, 6). Points are row vectors
    // multiplied from the left, so prepending works on rows and appending on columns. Each step
    // below starts from the previous result.
    ASSERT_EQ(GdipCreateMatrix2(1, 2, 3, 4, 5, 6, &m), Gdiplus::Ok);
    // Prepended scale (2, 3): rows scaled: (2, 4, 9, 12, 5, 6).
    ASSERT_EQ(GdipScaleMatrix(m, 2, 3, Gdiplus::MatrixOrderPrepend), Gdiplus::Ok);
    ExpectElements(Read(m).e, {2, 4, 9, 12, 5, 6});
    // Appended translation (10, 20): only the offsets move.
    ASSERT_EQ(GdipTranslateMatrix(m, 10, 20, Gdiplus::MatrixOrderAppend), Gdiplus::Ok);
    ExpectElements(Read(m).e, {2, 4, 9, 12, 15, 26});
    // Prepended translation (1, 1): offsets gain row1 + row2 = (11, 16).
    ASSERT_EQ(GdipTranslateMatrix(m, 1, 1, Gdiplus::MatrixOrderPrepend), Gdiplus::Ok);
    ExpectElements(Read(m).e, {2, 4, 9, 12, 26, 42});
    // Appended scale (0.5, 2) scales the columns, offsets included.
    ASSERT_EQ(GdipScaleMatrix(m, 0.5f, 2, Gdiplus::MatrixOrderAppend), Gdiplus::Ok);
    ExpectElements(Read(m).e, {1, 8, 4.5f, 24, 13, 84});

    Gdiplus::GpMatrix* other = nullptr;
    ASSERT_EQ(GdipCreateMatrix2(0, 1, -1, 0, 7, 0, &other), Gdiplus::Ok);
    // Restores the start values, as does the reset before the appended product, so the two
    // products differ by order alone.
    ASSERT_EQ(GdipSetMatrixElements(m, 1, 2, 3, 4, 5, 6), Gdiplus::Ok);
    // other x m: (0*1+1*3, 0*2+1*4, -1*1+0*3, -1*2+0*4, 7*1+0*3+5, 7*2+0*4+6)
    ASSERT_EQ(GdipMultiplyMatrix(m, other, Gdiplus::MatrixOrderPrepend), Gdiplus::Ok);
    ExpectElements(Read(m).e, {3, 4, -1, -2, 12, 20});
    ASSERT_EQ(GdipSetMatrixElements(m, 1, 2, 3, 4, 5, 6), Gdiplus::Ok);
    // m x other: (1*0+2*-1, 1*1+2*0, 3*0+4*-1, 3*1+4*0, 5*0+6*-1+7, 5*1+6*0+0)
    ASSERT_EQ(GdipMultiplyMatrix(m, other, Gdiplus::MatrixOrderAppend), Gdiplus::Ok);
    ExpectElements(Read(m).e, {-2, 1, -4, 3, 1, 5});
    // A value outside the two orders is refused.
    EXPECT_EQ(GdipMultiplyMatrix(m, other, Gdiplus::MatrixOrder(7)), Gdiplus::InvalidParameter);
    GdipDeleteMatrix(other);
    GdipDeleteMatrix(m);
}

TEST_F(MatrixTest, RotationTurnsClockwiseOnTheDownwardPage)
{
    Gdiplus::GpMatrix* m = nullptr;
    ASSERT_EQ(GdipCreateMatrix(&m), Gdiplus::Ok);
    ASSERT_EQ(GdipRotateMatrix(m, 30, Gdiplus::MatrixOrderPrepend), Gdiplus::Ok);
    // For 30 degrees c is about 0.866 and s is 0.5.
    float c = std::cos(3.14159265f / 6), s = std::sin(3.14159265f / 6);
    ExpectElements(Read(m).e, {c, s, -s, c, 0, 0});
    // The points are overwritten in place. (10, 0) goes to (8.66, 5); as y grows downwards on a
    // page, a positive angle is a clockwise turn.
    Gdiplus::GpPointF points[2] = {Gdiplus::PointF(10, 0), Gdiplus::PointF(0, 10)};
    ASSERT_EQ(GdipTransformMatrixPoints(m, points, 2), Gdiplus::Ok);
    EXPECT_NEAR(points[0].X, 8.660254f, 1e-4f);
    EXPECT_NEAR(points[0].Y, 5.0f, 1e-4f);
    EXPECT_NEAR(points[1].X, -5.0f, 1e-4f);
    EXPECT_NEAR(points[1].Y, 8.660254f, 1e-4f);
    // An empty point list is an error, not a successful no-op, so callers must skip the call for
    // zero points.
    EXPECT_EQ(GdipTransformMatrixPoints(m, points, 0), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipTransformMatrixPoints(nullptr, points, 1), Gdiplus::InvalidParameter);
    GdipDeleteMatrix(m);
}

// The list member refers to floats stored elsewhere: they live as long as the local array that is
// initialised with them, and copying a case does not copy them.
struct RotationCase {
    float angle;
    float scale;
    std::initializer_list<float> expected;
    const wchar_t* text;
};

// Letter 816 x 1056: the page turned (and scaled) about the origin, then moved
// back to the origin.
TEST_F(MatrixTest, RotationScaleMatrixPutsThePageBackAtTheOrigin)
{
    // A 90 degree turn maps (x, y) to (-y, x), so x runs from -1056 to 0 and the offset 1056
    // brings it back. At 270 degrees y runs from -816 to 0, hence 816. With scale 0.5 the offset
    // shrinks too, 1056 * 0.5 = 528.
    const RotationCase cases[] = {
        {0, 1, {1, 0, 0, 1, 0, 0}, L"RenderTransform=\"1.0000,0.0000,0.0000,1.0000,0.00,0.00\""},
        {90, 1, {0, 1, -1, 0, 1056, 0}, L"RenderTransform=\"0.0000,1.0000,-1.0000,0.0000,1056.00,0.00\""},
        {180, 1, {-1, 0, 0, -1, 816, 1056}, L"RenderTransform=\"-1.0000,0.0000,0.0000,-1.0000,816.00,1056.00\""},
        {270, 1, {0, -1, 1, 0, 0, 816}, L"RenderTransform=\"0.0000,-1.0000,1.0000,0.0000,0.00,816.00\""},
        {90, 0.5f, {0, 0.5f, -0.5f, 0, 528, 0}, L"RenderTransform=\"0.0000,0.5000,-0.5000,0.0000,528.00,0.00\""},
    };
    for (const RotationCase& c : cases) {
        GdiMatrix m;
        MakeRotationScaleMatrix(m, FloatRect{0, 0, 816, 1056}, c.angle, c.scale);
        float e[6];
        ASSERT_EQ(m.GetElements(e), Gdiplus::Ok);
        ExpectElements(e, c.expected, 1e-3f);
        // The text has four decimals for the first four elements and two for the offsets.
        EXPECT_EQ(MatrixToRenderTransform(m), c.text) << c.angle;
        EXPECT_EQ(m.GetLastStatus(), Gdiplus::Ok);
    }
}

TEST_F(MatrixTest, TranslationBoxesAndOrientation)
{
    GdiMatrix m;
    MakeRotationScaleMatrix(m, FloatRect{0, 0, 816, 1056}, 90, 1);
    // The translation is appended: the offset (1056, 0) becomes (1061, -7). Prepended, it would be
    // turned first and give (1063, 5).
    TranslateMatrix(m, 5, -7);
    float e[6];
    m.GetElements(e);
    EXPECT_NEAR(e[4], 1061, 1e-3);
    EXPECT_NEAR(e[5], -7, 1e-3);
    // The turn makes the old bottom edge the new left one, so the result has to be put back in
    // order, left below right and top below bottom.
    FloatRect box = TransformBox(m, FloatRect{10, 20, 110, 70});
    // (10,20) -> (-20+1061, 10-7); (110,70) -> (-70+1061, 110-7)
    EXPECT_NEAR(box.m_left, 991, 1e-3);
    EXPECT_NEAR(box.m_top, 3, 1e-3);
    EXPECT_NEAR(box.m_right, 1041, 1e-3);
    EXPECT_NEAR(box.m_bottom, 103, 1e-3);

    // A square counts as portrait; width must exceed height for landscape.
    EXPECT_TRUE(IsPortrait(FloatRect{0, 0, 10, 10}));
    EXPECT_FALSE(IsPortrait(FloatRect{0, 0, 11, 10}));
    // The second box is 1 x 95: extents are compared, not positions or absolute coordinates.
    EXPECT_TRUE(IsSameOrientation(FloatRect{0, 0, 10, 20}, FloatRect{5, 5, 6, 100}));
    EXPECT_FALSE(IsSameOrientation(FloatRect{0, 0, 10, 20}, FloatRect{0, 0, 20, 10}));
}

TEST_F(MatrixTest, RenderTransformTextRoundsNearZeroElementsToZero)
{
    GdiMatrix m;
    // Magnitudes up to 0.001 come out as zero without a sign, while 0.0015 is kept. Plain rounding
    // would print -0.0009 as -0.00 in the two-decimal offset.
    m.SetElements(-0.0004f, 0.0015f, -0.001f, 1.25f, -0.0009f, 12.3456f);
    EXPECT_EQ(MatrixToRenderTransform(m), L"RenderTransform=\"0.0000,0.0015,0.0000,1.2500,0.00,12.35\"");
    // Without a matrix the text can't be built: the helper throws, and the failed read stays
    // visible as the last status.
    m.Delete();
    EXPECT_THROW(MatrixToRenderTransform(m), std::logic_error);
    EXPECT_EQ(m.GetLastStatus(), Gdiplus::InvalidParameter);
}

}  // namespace
