// The chain's vocabulary: page configurations, raster descriptions and blocks,
// and the forwarding links.
#include "StageTestSupport.h"

#include "inkforge/rasterfilter/CopyRasterFilter.h"
#include "inkforge/rasterfilter/PassThroughRasterFilter.h"

#include <gtest/gtest.h>

namespace stages_test {
namespace {

using namespace inkforge::rasterfilter;
using namespace base::imaging;

// Compares field by field with EXPECT, so one run reports every field that differs.
void ExpectSamePaper(const PaperInfo& a, const PaperInfo& b)
{
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.orientation, b.orientation);
    EXPECT_EQ(a.feed, b.feed);
    EXPECT_EQ(a.sizeUnit, b.sizeUnit);
}

// The index counts from 0 and the number from 1, and both views share one value: setting number 5
// makes the index 4.
TEST(PageConfiguration, PageNumberFollowsTheIndex)
{
    PageConfiguration configuration;
    EXPECT_EQ(0u, configuration.GetPageIndex());
    EXPECT_EQ(1u, configuration.GetPageNumber());
    configuration.SetPageNumber(5);
    EXPECT_EQ(4u, configuration.GetPageIndex());
    EXPECT_EQ(5u, configuration.GetPageNumber());
}

// A source that only offers the interface, so the copy must read through it.
class InterfaceOnlyConfiguration : public IPageConfiguration {
public:
    // The page number is not overridden here, so the 42 expected of the copy has to follow from
    // this 41.
    std::uint32_t GetPageIndex() const override { return 41; }
    std::int32_t GetDuplexMode() const override { return 1; }
    bool IsBlankPage() const override { return true; }
    void GetPaperInfo(PaperInfo* pPaperInfo) const override { *pPaperInfo = {1480, 2100, 3, 0, 2}; }
    // Ignores the new value, so the media size stays at 12 whatever is set.
    void SetMediaSizeId(std::int32_t) override {}
    std::int32_t GetMediaSizeId() const override { return 12; }
};

TEST(PageConfiguration, CopiesAnswerLikeTheirSource)
{
    const PageConfiguration source = SamplePageConfiguration(7);
    // The cast selects the constructor that takes the interface. Without it the ordinary copy
    // constructor would run and the reading through the interface would go untested for this
    // source.
    const PageConfiguration copy(static_cast<const IPageConfiguration&>(source));
    EXPECT_EQ(source.GetPageIndex(), copy.GetPageIndex());
    EXPECT_EQ(source.GetPageNumber(), copy.GetPageNumber());
    EXPECT_EQ(source.GetDuplexMode(), copy.GetDuplexMode());
    EXPECT_EQ(source.IsBlankPage(), copy.IsBlankPage());
    EXPECT_EQ(source.GetMediaSizeId(), copy.GetMediaSizeId());
    PaperInfo a = {}, b = {};
    source.GetPaperInfo(&a);
    copy.GetPaperInfo(&b);
    ExpectSamePaper(a, b);

    // This source is no PageConfiguration, so the copy can get its values only from the virtual
    // getters.
    InterfaceOnlyConfiguration other;
    const PageConfiguration fromInterface(other);
    EXPECT_EQ(41u, fromInterface.GetPageIndex());
    EXPECT_EQ(42u, fromInterface.GetPageNumber());
    EXPECT_EQ(1, fromInterface.GetDuplexMode());
    EXPECT_TRUE(fromInterface.IsBlankPage());
    EXPECT_EQ(12, fromInterface.GetMediaSizeId());
    PaperInfo expected = {1480, 2100, 3, 0, 2}, read = {};
    fromInterface.GetPaperInfo(&read);
    ExpectSamePaper(expected, read);
}

TEST(RasterImage, SetReplacesEveryValue)
{
    const std::uint8_t bytes[8] = {};
    // The first values describe a consistent image, 10 pixels of 4 bytes and 2 lines of 40 bytes,
    // and each differs from the one set next, so a value that Set left behind would show.
    RasterImage image(10, 2, 40, 32, ImageTypeBgra, CompressNone, bytes, 80);
    image.Set(3, 0, 12, 8, ImageTypeCmykPlanes, CompressAlla5chMarked, bytes + 2, 5);
    EXPECT_EQ(3u, image.GetWidth());
    EXPECT_EQ(0u, image.GetHeight());
    EXPECT_EQ(12u, image.GetStride());
    EXPECT_EQ(8, image.GetBitsPerPixel());
    EXPECT_EQ(ImageTypeCmykPlanes, image.GetImageType());
    EXPECT_EQ(CompressAlla5chMarked, image.GetCompressKind());
    // Data size and pointer are what was given, whatever the layout says.
    EXPECT_EQ(5u, image.GetDataSize());
    EXPECT_EQ(bytes + 2, image.GetData());
}

// Both forwarding links, driven the same way.
class ForwardingLinks : public ::testing::TestWithParam<bool> {
protected:
    // The caller owns the link but not the filter behind it, which must outlive the link. The
    // parameter chooses the class: true for the copying link, false for the pass-through one.
    std::unique_ptr<IRasterFilter> MakeLink(IRasterFilter* pNext)
    {
        if (GetParam()) return std::unique_ptr<IRasterFilter>(new CopyRasterFilter(pNext));
        return std::unique_ptr<IRasterFilter>(new PassThroughRasterFilter(pNext));
    }
};

TEST_P(ForwardingLinks, PassTheSameObjectsAndTheNextResult)
{
    RecordingFilter next;
    std::unique_ptr<IRasterFilter> link = MakeLink(&next);
    RasterInformation page(4, 2, 16, 32, ImageTypeBgra, CompressNone, 32);
    PageConfiguration configuration = SamplePageConfiguration();
    const std::uint8_t bytes[32] = {};
    RasterImage block(4, 2, 16, 32, ImageTypeBgra, CompressNone, bytes, 32);
    // Running both answers shows that a link returns the result of the next one and not a
    // constant. In the false round the calls still have to arrive although StartPage has already
    // answered false, which is why the counters below expect 2.
    for (bool result : {true, false}) {
        next.result = result;
        EXPECT_EQ(result, link->StartDocument());
        EXPECT_EQ(result, link->StartPage(&page, &configuration));
        EXPECT_EQ(result, link->WriteRasterBlock(&block));
        EXPECT_EQ(result, link->EndPage());
        EXPECT_EQ(result, link->EndDocument());
    }
    // Addresses are compared, not contents: a link that handed on an equal copy would fail here.
    EXPECT_EQ(&page, next.lastInformation);
    EXPECT_EQ(&configuration, next.lastConfiguration);
    EXPECT_EQ(&block, next.lastImage);
    EXPECT_EQ(2, next.documentsStarted);
    EXPECT_EQ(2, next.documentsEnded);
    EXPECT_EQ(2, next.pagesEnded);
}

// Bool() supplies false and true, so the test runs once for each link class.
INSTANTIATE_TEST_SUITE_P(CopyAndPassThrough, ForwardingLinks, ::testing::Bool());

}  // namespace
}  // namespace stages_test
