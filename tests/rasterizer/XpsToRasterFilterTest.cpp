// The service head of the raster chain: a whole A4 page at 600 dpi through
// the pipeline's part model, the converter and the rasterization service,
// checked against mutool; the white frame; cancellation and failures.
#include "TestSupport.h"

#include "base/imaging/WicBitmapUtility.h"
#include "inkforge/PrintTicketParams.h"
#include "inkforge/XpsToRasterFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace rastertest {
namespace {

class XpsToRasterFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CComPtr<IXpsRasterizationFactory> factory;
        ASSERT_EQ(platform::CreateXpsRasterizationFactory(&factory.p), S_OK);
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_UNKNOWN;
        value.punkVal = factory;
        ASSERT_EQ(m_bag.AddProperty(L"MS_IXpsRasterizationFactory", &value), S_OK);
        m_package = BuildPackage(A4TestPage());
        m_pages = LoadPages(m_package);
        ASSERT_EQ(m_pages.size(), 1u);
    }

    ComScope m_com;
    TempDir m_dir;
    PropertyBag m_bag;
    CaptureFilter m_capture;
    inkforge::PrintTicketParams m_params;  // A4, 600 dpi, media fitted to media
    std::string m_package;
    std::vector<CComPtr<IFixedPage>> m_pages;
};

TEST_F(XpsToRasterFilterTest, A4PageAt600DpiInFiveBandsMatchesAnIndependentRender)
{
    CountingLiveness liveness(1000);
    inkforge::XpsToRasterFilter head(&m_capture, &m_bag, &liveness);
    ASSERT_TRUE(head.StartDocument());
    ASSERT_TRUE(head.StartPageAndWriteRasterBlock(m_pages[0], m_params, 7, true));
    ASSERT_TRUE(head.EndPage());
    EXPECT_EQ(liveness.Calls(), 5);

    EXPECT_EQ(m_capture.width, 4961u);
    EXPECT_EQ(m_capture.height, 7016u);
    EXPECT_EQ(m_capture.stride, 19848u);
    EXPECT_EQ(m_capture.dataSize, 19848u * 7016u);
    EXPECT_EQ(m_capture.imageType, 0);
    std::vector<uint32_t> heights;
    for (const CaptureFilter::Block& block : m_capture.blocks) {
        heights.push_back(block.height);
        EXPECT_EQ(block.stride, 4961u * 4);
        EXPECT_EQ(block.bitsPerPixel, 32);
        EXPECT_EQ(block.imageType, 0);
        EXPECT_EQ(block.compressKind, 0);
    }
    EXPECT_EQ(heights, (std::vector<uint32_t>{1690, 1690, 1690, 1690, 256}));

    const inkforge::rasterfilter::PageConfiguration& configuration = m_capture.configuration;
    EXPECT_EQ(configuration.GetPageIndex(), 7u);
    EXPECT_TRUE(configuration.IsBlankPage());
    EXPECT_EQ(configuration.GetDuplexMode(), 0);
    EXPECT_EQ(configuration.GetMediaSizeId(), 9);
    inkforge::rasterfilter::PaperInfo paper;
    configuration.GetPaperInfo(&paper);
    EXPECT_EQ(paper.width, 2100);
    EXPECT_EQ(paper.height, 2970);
    EXPECT_EQ(paper.orientation, 0);
    EXPECT_EQ(paper.feed, 1);
    EXPECT_EQ(paper.sizeUnit, 2);

    const std::string xpsPath = m_dir.File("a4.xps");
    WriteFile(xpsPath, m_package);
    const RgbImage reference = RenderWithMutool(xpsPath, 4961, 7016, m_dir);
    ASSERT_EQ(reference.width, 4961);
    ASSERT_EQ(reference.height, 7016);
    const int frame = 97;  // 4.1 mm at 600 dpi
    size_t inside = 0, differing = 0, coloured = 0, frameNotWhite = 0;
    for (int y = 0; y < 7016; ++y) {
        for (int x = 0; x < 4961; ++x) {
            const unsigned char* ours = m_capture.Pixel(x, y);
            const bool inFrame = y < frame || y >= 7016 - frame || x < frame || x >= 4961 - frame;
            if (inFrame) {
                frameNotWhite += (ours[0] & ours[1] & ours[2] & ours[3]) != 255;
                continue;
            }
            const unsigned char* rgb = &reference.pixels[(size_t(y) * 4961 + x) * 3];
            ++inside;
            // mutool's fit to these pixel counts scales by a hair more than the
            // page's own 600 dpi, so edges may move by a pixel: a pixel differs
            // when no neighbour of the reference has its colour.
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const unsigned char* near = &reference.pixels[(size_t(y + dy) * 4961 + x + dx) * 3];
                    matched = std::max({std::abs(ours[2] - near[0]), std::abs(ours[1] - near[1]),
                                        std::abs(ours[0] - near[2])}) <= 8;
                }
            differing += !matched;
            coloured += (rgb[0] & rgb[1] & rgb[2]) != 255;
        }
    }
    EXPECT_EQ(frameNotWhite, 0u);
    EXPECT_GT(coloured, inside / 5);
    EXPECT_LT(differing, inside / 1000);
}

TEST_F(XpsToRasterFilterTest, CancelBetweenBandsEndsThePage)
{
    CountingLiveness liveness(2);
    inkforge::XpsToRasterFilter head(&m_capture, &m_bag, &liveness);
    try {
        head.StartPageAndWriteRasterBlock(m_pages[0], m_params, 0, false);
        FAIL() << "the page went on after the cancel";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(MessageOf(error), "RasterizeRect failed.");
    }
    EXPECT_EQ(m_capture.blocks.size(), 2u);
    EXPECT_EQ(liveness.Calls(), 3);
}

TEST_F(XpsToRasterFilterTest, AFailingNextLinkEndsThePageWithFalse)
{
    CountingLiveness liveness(1000);
    m_capture.FailAtBlock(1);
    inkforge::XpsToRasterFilter head(&m_capture, &m_bag, &liveness);
    EXPECT_FALSE(head.StartPageAndWriteRasterBlock(m_pages[0], m_params, 0, false));
    EXPECT_EQ(m_capture.blocks.size(), 1u);
    EXPECT_EQ(liveness.Calls(), 2);  // no band is rendered after the refused one
}

TEST_F(XpsToRasterFilterTest, TheFactoryMustBeInThePropertyBag)
{
    CountingLiveness liveness(1);
    PropertyBag empty;
    try {
        inkforge::XpsToRasterFilter head(&m_capture, &empty, &liveness);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(MessageOf(error), "GetProperty failed.");
    }
    CComPtr<IStream> notAFactory;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &notAFactory.p), S_OK);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_UNKNOWN;
    value.punkVal = notAFactory;
    PropertyBag wrong;
    ASSERT_EQ(wrong.AddProperty(L"MS_IXpsRasterizationFactory", &value), S_OK);
    try {
        inkforge::XpsToRasterFilter head(&m_capture, &wrong, &liveness);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(MessageOf(error), "QueryInterface failed.");
    }
}

// The frame painted into bands of a page of H rows, on 4-byte black pixels.
class WhiteFrameTest : public ::testing::Test {
protected:
    // Paints a band of the size at the given first row and answers, per row,
    // how many of its pixels are white.
    std::vector<int> WhiteCounts(int width, int height, unsigned int pageHeight, unsigned int firstRow, double dpi)
    {
        m_pixels.assign(size_t(width) * height * 4, 0);
        base::imaging::BandLock lock;
        lock.width = UINT(width);
        lock.height = UINT(height);
        lock.stride = UINT(width) * 4;
        lock.bufferSize = UINT(m_pixels.size());
        lock.pData = m_pixels.data();
        inkforge::XpsToRasterFilter::WhitenMargins(lock, pageHeight, firstRow, dpi, dpi);
        std::vector<int> counts;
        for (int y = 0; y < height; ++y) {
            int white = 0;
            for (int x = 0; x < width; ++x) white += m_pixels[(size_t(y) * width + x) * 4] == 0xFF;
            counts.push_back(white);
        }
        return counts;
    }
    std::vector<BYTE> m_pixels;
};

TEST_F(WhiteFrameTest, FrameWidthFollowsTheResolution)
{
    // 300 dpi: 48 pixels; a 200 x 200 single-band page.
    std::vector<int> counts = WhiteCounts(200, 200, 200, 0, 300.0);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 200), 96);
    EXPECT_EQ(counts[47], 200);
    EXPECT_EQ(counts[48], 96);
    EXPECT_EQ(counts[151], 96);
    EXPECT_EQ(counts[152], 200);
    EXPECT_EQ(WhiteCounts(500, 1, 1000, 500, 1200.0)[0], 2 * 194);
}

TEST_F(WhiteFrameTest, BottomFrameAcrossBands)
{
    // Page of 300 rows at 600 dpi (frame 97): a band of rows 150..249 holds
    // 47 rows of the bottom frame; the last band of 50 rows is all white.
    std::vector<int> middle = WhiteCounts(300, 100, 300, 150, 600.0);
    EXPECT_EQ(middle[52], 2 * 97);
    EXPECT_EQ(middle[53], 300);
    EXPECT_EQ(std::count(middle.begin(), middle.end(), 300), 47);
    std::vector<int> last = WhiteCounts(300, 50, 300, 250, 600.0);
    EXPECT_EQ(std::count(last.begin(), last.end(), 300), 50);
    // A band that ends before the frame starts keeps its rows.
    std::vector<int> early = WhiteCounts(300, 50, 1000, 100, 600.0);
    EXPECT_EQ(std::count(early.begin(), early.end(), 2 * 97), 50);
}

TEST_F(WhiteFrameTest, NarrowPages)
{
    // Narrower than the frame: the sides are left; between one and two frame
    // widths the two strips overlap.
    EXPECT_EQ(WhiteCounts(90, 1, 1000, 500, 600.0)[0], 0);
    EXPECT_EQ(WhiteCounts(150, 1, 1000, 500, 600.0)[0], 150);
}

TEST(WicBitmapUtilityTest, FillWhiteIsClippedToTheBitmap)
{
    struct Case {
        int x, y, width, height;
        int expectedWhite;
    } cases[] = {
        {0, 0, 4, 3, 12}, {-2, -1, 3, 2, 1}, {3, 2, 10, 10, 1}, {4, 0, 1, 1, 0}, {1, 1, 0, 5, 0}, {1, 1, 2, 1, 2},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> pixels(4 * 3 * 4, 0);
        base::imaging::BandLock lock;
        lock.width = 4;
        lock.height = 3;
        lock.stride = 16;
        lock.bufferSize = UINT(pixels.size());
        lock.pData = pixels.data();
        base::imaging::WicBitmapUtility::FillWhite(lock, c.x, c.y, c.width, c.height);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF), c.expectedWhite * 4)
            << c.x << "," << c.y << " " << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace rastertest
