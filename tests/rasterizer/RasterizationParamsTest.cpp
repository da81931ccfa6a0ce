// Resolution and window of a page by the ticket's scaling option.
#include "TestSupport.h"

#include "base/xps/FixedPageParams.h"
#include "inkforge/RasterizationParams.h"

#include <gtest/gtest.h>

namespace rastertest {
namespace {

using base::xps::printschema::ScalingSchema;

// A4 at 600 dpi (the defaults) with the scaling and imageable area of a case.
class CaseParams : public inkforge::PrintTicketParams {
public:
    CaseParams(int option, int scale, int offsetWidth, int offsetHeight,
               const base::xps::printschema::ImageableRect& area)
        : m_scaling(0, option), m_area(area)
    {
        m_scaling.SetScaleWidth(scale);
        m_scaling.SetScaleHeight(scale + 30);
        m_scaling.SetOffsetWidth(offsetWidth);
        m_scaling.SetOffsetHeight(offsetHeight);
    }
    const base::xps::printschema::ScalingData& GetScalingData() const override { return m_scaling; }
    const base::xps::printschema::ImageableRect& GetImageableArea() const override { return m_area; }

private:
    base::xps::printschema::ScalingData m_scaling;
    base::xps::printschema::ImageableRect m_area;
};

TEST(RasterizationParamsTest, ResolutionAndWindowByScalingOption)
{
    ComScope com;
    PackageSpec spec;
    spec.pages.push_back("/Documents/1/Pages/1.fpage");
    // Boxes in whole 1/96 inch that are also whole microns / 3175 (1/8 mm steps).
    spec.parts[spec.pages[0]] =
        "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"793.7\" Height=\"1122.5\" "
        "BleedBox=\"0,0,372,540\" ContentBox=\"24,24,744,1080\" xml:lang=\"en-US\"/>";
    std::vector<CComPtr<IFixedPage>> pages = LoadPages(BuildPackage(spec));
    ASSERT_EQ(pages.size(), 1u);
    base::xps::FixedPageParams page(pages[0]);

    base::xps::printschema::ImageableRect area;  // 24, 24, 768, 1104 in 1/96 inch
    area.m_left = 6350;
    area.m_top = 6350;
    area.m_right = 203200;
    area.m_bottom = 292100;
    const base::xps::printschema::ImageableRect none;
    struct Case {
        const char* name;
        int option, scale, offsetWidth, offsetHeight;
        base::xps::printschema::ImageableRect area;
        float dpi;
        base::imaging::RasterWindow window;
    } cases[] = {
        {"no scaling", ScalingSchema::None, 100, 0, 0, area, 600, {0, 0, 4961, 7016}},
        {"imageable to imageable", ScalingSchema::FitApplicationImageableSizeToImageableSize, 100, 0, 0, area, 600,
         {0, 0, 4961, 7016}},
        // Rendered at half the resolution; the window keeps the media at 600 dpi.
        {"custom 50 %", ScalingSchema::Custom, 50, 0, 0, area, 300, {0, 0, 4961, 7016}},
        {"custom 80 % with offsets", ScalingSchema::CustomSquare, 80, 25400, 12700, area, 480,
         {480, 240, 480 + 4961, 240 + 7016}},
        // Content box equal to the target: 600 dpi, the -0.5 truncates to 0.
        {"content to imageable", ScalingSchema::FitApplicationContentSizeToPageImageableSize, 100, 0, 0, area, 600,
         {0, 0, 4961, 7016}},
        // A bleed box half the target: twice the resolution, shifted by the target's origin.
        {"bleed to imageable", ScalingSchema::FitApplicationBleedSizeToPageImageableSize, 100, 0, 0, area, 1200,
         {-150, -150, -150 + 4961, -150 + 7016}},
        // No imageable area known: the media is the target.
        {"media to unknown imageable", ScalingSchema::FitApplicationMediaSizeToPageImageableSize, 100, 0, 0, none, 600,
         {0, 0, 4961, 7016}},
        {"media to media", ScalingSchema::FitApplicationMediaSizeToPageMediaSize, 100, 0, 0, none, 600,
         {0, 0, 4961, 7016}},
    };
    for (const Case& c : cases) {
        CaseParams params(c.option, c.scale, c.offsetWidth, c.offsetHeight, c.area);
        inkforge::RasterizationParams rasterization(params, page);
        EXPECT_NEAR(rasterization.GetRasterizationDpi(), c.dpi, 0.01) << c.name;
        EXPECT_EQ(rasterization.GetOutputDpiX(), 600.0f) << c.name;
        EXPECT_EQ(rasterization.GetOutputDpiY(), 600.0f) << c.name;
        const base::imaging::RasterWindow& window = rasterization.GetWindow();
        EXPECT_EQ(window.left, c.window.left) << c.name;
        EXPECT_EQ(window.top, c.window.top) << c.name;
        EXPECT_EQ(window.right, c.window.right) << c.name;
        EXPECT_EQ(window.bottom, c.window.bottom) << c.name;
        EXPECT_EQ(rasterization.GetBandBudget(), 0x2000000u) << c.name;
    }
}

}  // namespace
}  // namespace rastertest
