// The size a layout filter places a page by: the markup's, else its ticket's.
#include "base/xps/PageExtent.h"
#include "base/xps/printschema/OrientationData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using base::xps::AttributeMap;
using base::xps::PageSize;

TEST(PageExtent, MarkupSizeWinsAndTheTicketFillsWhatIsMissing)
{
    struct Case {
        AttributeMap root;
        float width, height;
    };
    // The fractions differ from every markup value, so a side taken from the ticket is easy to
    // tell.
    const PageSize ticket{793.7f, 1122.5f};
    // Each side is resolved on its own: a lone Width of 400 gives 400 x 1122.5. Zero and negative
    // values count as missing.
    const Case cases[] = {
        {{{L"Width", L"400"}, {L"Height", L"300"}}, 400, 300},
        {{{L"Width", L"400"}}, 400, 1122.5f},
        {{{L"Height", L"300"}}, 793.7f, 300},
        {{}, 793.7f, 1122.5f},
        {{{L"Width", L"0"}, {L"Height", L"-5"}}, 793.7f, 1122.5f},
    };
    for (const Case& c : cases) {
        const PageSize size = base::xps::ResolvePageSize(c.root, ticket);
        EXPECT_FLOAT_EQ(size.width, c.width);
        EXPECT_FLOAT_EQ(size.height, c.height);
    }
}

TEST(PageExtent, PageWithoutAnySizeIsRefusedClearly)
{
    try {
        // The ticket is empty, so the missing height has no fallback, and the valid width alone is
        // not enough.
        base::xps::ResolvePageSize(AttributeMap{{L"Width", L"400"}}, PageSize{});
        FAIL() << "a page without a height was placed";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("no Width or Height"), std::string::npos) << error.what();
    }
}

TEST(PageExtent, TicketSizeTurnsForLandscapeOrientations)
{
    using base::xps::printschema::OrientationSchema;
    // The media size is in micrometres and the page size in 1/96 inch: 210000 / 25400 * 96 =
    // 793.70, and 297000 gives 1122.52.
    const base::xps::printschema::MediaSize a4(L"ISOA4", 210000, 297000, 9);
    // Landscape values swap the two sides.
    for (int option : {int(OrientationSchema::Landscape), int(OrientationSchema::ReverseLandscape)}) {
        const PageSize size = base::xps::TicketPageSize(a4, option);
        EXPECT_NEAR(size.width, 1122.52, 0.01);
        EXPECT_NEAR(size.height, 793.70, 0.01);
    }
    // Both portrait values, and -1, keep the media's own width and height.
    for (int option : {int(OrientationSchema::Portrait), int(OrientationSchema::ReversePortrait), -1}) {
        const PageSize size = base::xps::TicketPageSize(a4, option);
        EXPECT_NEAR(size.width, 793.70, 0.01);
        EXPECT_NEAR(size.height, 1122.52, 0.01);
    }
}

}  // namespace
