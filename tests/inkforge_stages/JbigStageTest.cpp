// The JBIG compression stages: pages that jbigkit decodes to the screened
// page, the aligned encoder line, the protocol towards the next link and the
// page's temporary file.
#include "StageTestSupport.h"

#include "base/imaging/jbz/DitherScreen.h"
#include "inkforge/rasterfilter/JbigAligneRasterFilter.h"

extern "C" {
#include <jbig.h>
}

#include <gtest/gtest.h>

#include <cstring>

namespace stages_test {
namespace {

using namespace inkforge::rasterfilter;
using namespace base::imaging;

// A mono page of K bytes: rules, a gradient and dots.
Bytes MonoPixels(std::uint32_t width, std::uint32_t height)
{
    // The cast comes before the multiplication so that the byte count is worked out in size_t and
    // not in 32 bits.
    Bytes pixels(std::size_t(width) * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t& p = pixels[std::size_t(y) * width + x];
            // Every 17th line, the first included, is a solid rule of 255. The other lines rise
            // from 0 to just below 255: at width 120 the last pixel is 119 * 255 / 120 = 252.
            p = y % 17 == 0 ? 255 : std::uint8_t(x * 255 / (width ? width : 1));
            if ((x * 7 + y * 3) % 29 == 0) p = 255;
        }
    return pixels;
}

// The page screened as the printer gets it: lines of the encoder's width,
// white beyond the page, one bit per pixel.
Bytes Screened(const Bytes& pixels, std::uint32_t width, std::uint32_t height, std::uint32_t encoderWidth)
{
    // One screen serves the whole page; the line number passed to it selects the row of the
    // pattern.
    DitherScreen screen;
    // Packed lines are rounded up to whole bytes, so a width of 77 takes 10 bytes and a width of
    // 192 takes 24.
    const std::size_t lineBytes = (encoderWidth + 7) / 8;
    Bytes bits(lineBytes * height);
    std::vector<std::uint8_t> line(encoderWidth);
    for (std::uint32_t y = 0; y < height; ++y) {
        // BinarizeLine leaves its packed bits in the same buffer, so the line has to be cleared
        // again each time. Otherwise old bits would show up as ink in the columns beyond the page.
        // The encoder width must not be less than the page width, or the copy below would overrun
        // the buffer.
        std::fill(line.begin(), line.end(), 0);
        std::memcpy(line.data(), pixels.data() + std::size_t(y) * width, width);
        screen.BinarizeLine(y, line.data(), encoderWidth);
        std::memcpy(bits.data() + lineBytes * y, line.data(), lineBytes);
    }
    return bits;
}

// jbigkit's reading of one image entity.
struct Decoded {
    bool ok = false;
    unsigned long width = 0, height = 0;
    Bytes bits;
};

// Feeds the whole entity to the decoder in one call. Any result other than JBG_EOK, such as the
// one for data that ends too early, leaves ok false and the sizes at zero.
Decoded DecodeWithJbigKit(const Bytes& data)
{
    Decoded decoded;
    jbg_dec_state state;
    jbg_dec_init(&state);
    size_t used = 0;
    // jbg_dec_in takes a pointer to non-const bytes, hence the copy.
    Bytes copy = data;
    const int result = jbg_dec_in(&state, copy.data(), copy.size(), &used);
    if (result == JBG_EOK) {
        decoded.ok = true;
        decoded.width = jbg_dec_getwidth(&state);
        decoded.height = jbg_dec_getheight(&state);
        const unsigned char* image = jbg_dec_getimage(&state, 0);
        // The image belongs to the decoder state, so it is copied before jbg_dec_free releases it.
        decoded.bits.assign(image, image + jbg_dec_getsize(&state));
    }
    jbg_dec_free(&state);
    return decoded;
}

// The fixture's members exist before a test body runs and outlive its local stages. A stage
// therefore finds the private folder already in place, and the next link is still there when the
// stage is destroyed.
class JbigStage : public ::testing::Test {
protected:
    // Drives one full page through a stage. The ASSERT macros return only from this helper, so the
    // calling test carries on after a failure here. blockLines must not be 0, or the loop would
    // never advance.
    void RunPage(IRasterFilter& stage, const Bytes& pixels, std::uint32_t width, std::uint32_t height,
                 std::uint32_t blockLines)
    {
        RasterInformation description(width, height, width, 8, ImageTypeK, CompressNone,
                                      std::uint32_t(pixels.size()));
        PageConfiguration configuration = SamplePageConfiguration(5);
        // The recorder collects the pages of several runs, so the check compares with the count
        // before this page and not with zero.
        const std::size_t pagesBefore = m_next.pages.size();
        ASSERT_TRUE(stage.StartPage(&description, &configuration));
        EXPECT_EQ(pagesBefore, m_next.pages.size()) << "the page goes on only at its end";
        EXPECT_EQ(1u, m_temporary.Files().size()) << "one file for the page";
        for (std::uint32_t y = 0; y < height; y += blockLines) {
            // The last block takes what is left: 10 lines in blocks of 4 go out as 4, 4 and 2.
            const std::uint32_t lines = std::min(blockLines, height - y);
            RasterImage block(width, lines, width, 8, ImageTypeK, CompressNone,
                              pixels.data() + std::size_t(y) * width, lines * width);
            ASSERT_TRUE(stage.WriteRasterBlock(&block));
        }
        ASSERT_TRUE(stage.EndPage());
    }

    ScopedTemporaryFolder m_temporary;
    RecordingFilter m_next;
};

TEST_F(JbigStage, PagesDecodeToTheScreenedPage)
{
    // The widths cover a whole number of bytes (120), an odd width that the plain stage keeps
    // (77), and aligned widths that round up: 161 to 192, 200 to 224 and 1 to 8. The block heights
    // give pages sent in one block, in even steps and with a shorter last block.
    const struct {
        std::uint32_t width, height, blockLines;
        std::uint16_t alignment;  // 0: the plain stage
        std::uint32_t encoderWidth;
    } cases[] = {
        {120, 70, 16, 0, 120},
        {77, 41, 41, 0, 77},
        {161, 9, 4, 32, 192},
        {200, 12, 5, 32, 224},
        {1, 3, 1, 8, 8},
    };
    for (const auto& c : cases) {
        // A new recorder for each case keeps pages[0] the page of this case. It is declared before
        // the stage, so it also outlives it.
        RecordingFilter next;
        std::unique_ptr<JbigRasterFilter> stage;
        if (c.alignment) stage.reset(new JbigAligneRasterFilter(&next, c.alignment));
        else stage.reset(new JbigRasterFilter(&next));
        const Bytes pixels = MonoPixels(c.width, c.height);
        RasterInformation description(c.width, c.height, c.width, 8, ImageTypeK, CompressNone,
                                      std::uint32_t(pixels.size()));
        PageConfiguration configuration = SamplePageConfiguration(5);
        ASSERT_TRUE(stage->StartPage(&description, &configuration));
        for (std::uint32_t y = 0; y < c.height; y += c.blockLines) {
            const std::uint32_t lines = std::min(c.blockLines, c.height - y);
            RasterImage block(c.width, lines, c.width, 8, ImageTypeK, CompressNone,
                              pixels.data() + std::size_t(y) * c.width, lines * c.width);
            ASSERT_TRUE(stage->WriteRasterBlock(&block));
        }
        ASSERT_TRUE(stage->EndPage());

        ASSERT_EQ(1u, next.pages.size());
        const Page& page = next.pages[0];
        EXPECT_TRUE(page.ended);
        EXPECT_EQ(c.encoderWidth, page.information.GetWidth());
        EXPECT_EQ(c.height, page.information.GetHeight());
        // The stride is announced as the encoder width itself, 120 for the first case, and not as
        // the 15 bytes of a packed line.
        EXPECT_EQ(c.encoderWidth, page.information.GetStride());
        EXPECT_EQ(1, page.information.GetBitsPerPixel());
        EXPECT_EQ(ImageTypeK, page.information.GetImageType());
        EXPECT_EQ(CompressJbig, page.information.GetCompressKind());
        EXPECT_EQ(5u, page.configuration.GetPageIndex());
        const Bytes data = page.Data();
        // The size announced at the start of the page must equal the sum of all blocks that
        // follow.
        EXPECT_EQ(page.information.GetDataSize(), data.size());
        for (const Block& block : page.blocks) {
            // A block is a piece of the compressed stream and holds no countable lines, so its
            // height is 0.
            EXPECT_EQ(0u, block.information.GetHeight());
            EXPECT_EQ(CompressJbig, block.information.GetCompressKind());
            EXPECT_EQ(1, block.information.GetBitsPerPixel());
        }
        const Decoded decoded = DecodeWithJbigKit(data);
        ASSERT_TRUE(decoded.ok) << c.width << "x" << c.height;
        EXPECT_EQ(c.encoderWidth, decoded.width);
        EXPECT_EQ(c.height, decoded.height);
        // Both sides pack each line into whole bytes, so the comparison also covers the padding
        // bits, such as the last three of a 77 pixel line.
        EXPECT_EQ(Screened(pixels, c.width, c.height, c.encoderWidth), decoded.bits) << c.width << "x" << c.height;
    }
    EXPECT_TRUE(m_temporary.Files().empty()) << "every page file is removed after its page";
}

TEST_F(JbigStage, EachPageHasItsOwnFileRemovedAfterThePage)
{
    JbigRasterFilter stage(&m_next);
    for (int page = 0; page < 3; ++page) {
        // The same stage takes all three pages, so the checks below run while it is still alive:
        // the file has to go at the end of the page and not with the stage.
        RunPage(stage, MonoPixels(40, 10), 40, 10, 4);
        EXPECT_TRUE(m_temporary.Files().empty()) << page;
        EXPECT_TRUE(stage.GetTemporaryFileName().empty());
    }
    EXPECT_EQ(3u, m_next.pages.size());
}

// The inner scope ends the stage's life before the last check, which therefore sees the folder as
// the destructor leaves it.
TEST_F(JbigStage, PageEndingInAnErrorLeavesNoFileBehindTheStage)
{
    {
        JbigRasterFilter stage(&m_next);
        RasterInformation description(40, 10, 40, 8, ImageTypeK, CompressNone, 400);
        PageConfiguration configuration;
        ASSERT_TRUE(stage.StartPage(&description, &configuration));
        const std::filesystem::path file = m_temporary.Files().at(0);
        // The permissions are compared for equality, so a single extra bit for group or others
        // fails the test.
        EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                  std::filesystem::status(file).permissions());
        // Too few lines: the encoder refuses to finish the page.
        EXPECT_THROW(stage.EndPage(), std::logic_error);
        // The next link hears nothing of a page that could not be finished.
        EXPECT_TRUE(m_next.pages.empty());
    }
    EXPECT_TRUE(m_temporary.Files().empty());
}

// All steps share one stage, so their order matters: each refused call must leave the stage in a
// state in which the next step still gives its own error.
TEST_F(JbigStage, ProtocolErrors)
{
    JbigRasterFilter stage(&m_next);
    PageConfiguration configuration;
    const Bytes bytes(64, 0);
    RasterImage block(8, 1, 8, 8, ImageTypeK, CompressNone, bytes.data(), 8);
    try {
        stage.WriteRasterBlock(&block);
        // Reached only if the call did not throw.
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ("m_pLibJbz should be initialized in StartPage().", error.what());
    }
    try {
        stage.EndPage();
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ("m_pJbz should be initialized in StartPage().", error.what());
    }
    RasterInformation colour(8, 2, 32, 8, ImageTypeCmyk, CompressNone, 64);
    EXPECT_THROW(stage.StartPage(&colour, &configuration), std::invalid_argument);
    EXPECT_TRUE(m_temporary.Files().empty()) << "a refused page makes no file";

    RasterInformation mono(8, 2, 8, 8, ImageTypeK, CompressNone, 16);
    // The colour page refused above must not count as started, or this call would fail.
    ASSERT_TRUE(stage.StartPage(&mono, &configuration));
    RasterImage colourBlock(2, 1, 8, 8, ImageTypeCmyk, CompressNone, bytes.data(), 8);
    EXPECT_THROW(stage.WriteRasterBlock(&colourBlock), std::invalid_argument);
    // Two lines with a stride of 8 need 16 bytes, but the block declares only 10.
    RasterImage shortBlock(8, 2, 8, 8, ImageTypeK, CompressNone, bytes.data(), 10);
    EXPECT_THROW(stage.WriteRasterBlock(&shortBlock), std::invalid_argument);
    try {
        // The two refused blocks have not closed the page, so a second start must report that the
        // first page is still open.
        stage.StartPage(&mono, &configuration);
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ("m_pLibJbz should be released and nulled in EndPage.", error.what());
    }
    EXPECT_THROW(JbigAligneRasterFilter(&m_next, 0), std::invalid_argument);
}

// GoogleTest does not allow TEST and TEST_F in the same suite, so this test, which needs no
// folder, has a suite name of its own.
TEST(JbigStageWidths, AlignedEncoderWidth)
{
    RecordingFilter next;
    JbigRasterFilter plain(&next);
    JbigAligneRasterFilter aligned(&next, 32);
    EXPECT_EQ(4961u, plain.GetAlignedLineBytes(4961));
    // 4961 is 155 * 32 + 1, so it goes up to 156 * 32 = 4992, while 4992 itself stays as it is.
    EXPECT_EQ(4992u, aligned.GetAlignedLineBytes(4961));
    EXPECT_EQ(4992u, aligned.GetAlignedLineBytes(4992));
    // A width of 0 still gives one full alignment unit.
    EXPECT_EQ(32u, aligned.GetAlignedLineBytes(0));
    EXPECT_EQ(CompressJbig, plain.GetCompressKind());
    EXPECT_EQ(CompressJbig, aligned.GetCompressKind());
}

}  // namespace
}  // namespace stages_test

namespace stages_test {
namespace {

// A page of more than one chunk of JBIG data reaches the next link in chunks
// of 3 MB, without a header block.
TEST_F(JbigStage, LargePageIsPassedOnInChunks)
{
    // One bit per pixel makes 4096 * 7800 / 8 = 3993600 bytes, and noise hardly compresses, so the
    // page needs more than one chunk.
    const std::uint32_t width = 4096, height = 7800;
    Bytes pixels(std::size_t(width) * height);
    // The fixed seed gives the same page on every run; the unsigned product wraps by definition.
    std::uint32_t state = 12345;
    for (std::uint8_t& p : pixels) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        p = std::uint8_t(state >> 24);
    }
    JbigRasterFilter stage(&m_next);
    RunPage(stage, pixels, width, height, 512);
    const Page& page = m_next.pages.at(0);
    const std::uint64_t size = page.information.GetDataSize();
    // Without this check the test could pass on a page that fits one chunk and prove nothing about
    // splitting.
    ASSERT_GT(size, std::uint64_t(JbigRasterFilter::ChunkSize));
    // Rounds up: one byte more than ChunkSize makes two chunks, and an exact multiple adds no
    // empty one.
    const std::uint64_t chunks = (size + JbigRasterFilter::ChunkSize - 1) / JbigRasterFilter::ChunkSize;
    ASSERT_EQ(chunks, page.blocks.size());
    for (std::size_t i = 0; i + 1 < page.blocks.size(); ++i)
        EXPECT_EQ(JbigRasterFilter::ChunkSize, page.blocks[i].data.size());
    // The last block holds the remainder, or a full chunk when the size is an exact multiple.
    EXPECT_EQ(size - (chunks - 1) * JbigRasterFilter::ChunkSize, page.blocks.back().data.size());
    const Decoded decoded = DecodeWithJbigKit(page.Data());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(Screened(pixels, width, height, width), decoded.bits);
    EXPECT_TRUE(m_temporary.Files().empty());
}

}  // namespace
}  // namespace stages_test
