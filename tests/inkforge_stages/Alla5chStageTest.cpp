// The Alla5ch compression stages: pages the alla decoder decodes back, the
// Jako re-coding of over-budget colour pages, the line layouts of the aligned
// and marker stages, the protocol towards the next link and the temporary
// code-stream files.
#include "StageTestSupport.h"

#include "../alla/AllaTestSupport.h"
#include "../jako/JakoTestPages.h"

#include "base/imaging/alla/Alla5chHeader.h"
#include "inkforge/CompressConfiguration.h"
#include "inkforge/rasterfilter/Alla5chAddMarkerRasterFilter.h"
#include "inkforge/rasterfilter/CompressFilterFactory.h"
#include "inkforge/rasterfilter/JbigAligneRasterFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace stages_test {
namespace {

using namespace inkforge::rasterfilter;
using namespace base::imaging;

// One gigabyte, far above what a test page of at most a few tens of kilobytes encodes to. Stages
// given this budget are not asked to re-code, so their output can be compared with the input bit
// for bit.
const std::uint32_t LargeBudget = 1u << 30;

// Reads four bytes, least significant first, so 30 00 00 00 gives 48. Nothing checks the range:
// offset + 4 must not pass the end of the bytes. Each byte is widened to unsigned before its
// shift, because a plain byte promotes to int and a set top bit moved by 24 would land in the
// sign.
std::uint32_t LittleEndian32(const Bytes& bytes, std::size_t offset)
{
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

// A page of the stage's input: type 1 (C, M, Y, K) or 2 (K) lines.
struct InputPage {
    std::int32_t imageType;
    std::uint32_t width;
    std::uint32_t height;
    // Lines follow each other without padding, so line y starts at y * Stride(). RunPage and
    // EncoderLines both count on that.
    Bytes pixels;  // lines of width x channels bytes

    // In bytes, not pixels: a colour page 100 pixels wide has lines of 400 bytes, a mono page 45
    // wide has lines of 45.
    std::uint32_t Stride() const { return width * ChannelCountOfImageType(imageType); }
};

// Copies the pixels, so the result stays valid when the page passed in is a temporary, as it is in
// most callers.
InputPage FromCmyk(const jakotest::CmykPage& page)
{
    return InputPage{ImageTypeCmyk, page.width, page.height, page.pixels};
}

// A page computed from its coordinates, the same on every run. Pixels are 255 in cells three wide
// and two high that step sideways down the page; elsewhere they take one of seven values from 0 to
// 120. At x = 4, y = 3 the cell sum is 1 + 1 = 2, so the value is 12 % 7 * 20 = 100.
InputPage MonoPage(std::uint32_t width, std::uint32_t height)
{
    InputPage page{ImageTypeK, width, height, Bytes(std::size_t(width) * height)};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            page.pixels[y * width + x] = std::uint8_t((x / 3 + y / 2) % 5 == 0 ? 255 : (x * y) % 7 * 20);
    return page;
}

// Sends the page in blocks of blockLines lines; returns what the next link saw.
void RunPage(IRasterFilter& stage, const InputPage& page, std::uint32_t blockLines)
{
    // Plays the previous link for one whole page: start, blocks, end. The outcome is read from the
    // next link the stage was built with. A failed ASSERT leaves this function only, so the
    // calling test goes on and its own checks run on whatever was recorded.
    const std::uint32_t stride = page.Stride();
    RasterInformation description(page.width, page.height, stride, 8, page.imageType, CompressNone,
                                  std::uint32_t(page.pixels.size()));
    PageConfiguration configuration = SamplePageConfiguration();
    ASSERT_TRUE(stage.StartPage(&description, &configuration));
    for (std::uint32_t y = 0; y < page.height; y += blockLines) {
        // The last block takes what is left: 40 lines in blocks of 7 make five full blocks and one
        // of 5 lines. The blocks point into the page's own pixels, so the page has to outlive the
        // calls.
        const std::uint32_t lines = std::min(blockLines, page.height - y);
        RasterImage block(page.width, lines, stride, 8, page.imageType, CompressNone,
                          page.pixels.data() + std::size_t(y) * stride, lines * stride);
        ASSERT_TRUE(stage.WriteRasterBlock(&block));
    }
    ASSERT_TRUE(stage.EndPage());
}

// The page the next link received, split into the header's five code streams.
struct SentPage {
    // The first block the next link got, which carries the header and nothing else.
    Bytes header;
    // Four lengths can be read from the header; the fifth stream is whatever follows them.
    alla_test::Streams streams;
};

// Cuts the page's data by the lengths in its header. It returns a value, so gtest's ASSERT macros
// cannot be used here; instead it notes a failure and returns early with empty streams wherever
// cutting on would read past the data.
SentPage SplitPage(const Page& page)
{
    SentPage sent;
    EXPECT_GE(page.blocks.size(), 1u);
    if (page.blocks.empty()) return sent;
    sent.header = page.blocks[0].data;
    EXPECT_EQ(48u, sent.header.size());
    const Bytes data = page.Data(1);
    // The stage announces its output as a planes type, so colour is recognised by that and not by
    // the type of the input page.
    const bool color = page.information.GetImageType() == ImageTypeCmykPlanes;
    std::uint32_t sizes[5] = {};
    if (color) {
        // A colour header holds the lengths of streams 0 to 3 as consecutive words at offsets 32,
        // 36, 40 and 44.
        for (int i = 0; i < 4; ++i) sizes[i] = LittleEndian32(sent.header, 32 + 4 * i);
    } else {
        // A mono header holds only two lengths, and they belong to streams 0 and 2. Streams 1 and
        // 3 keep length zero, and the two unused words have to be zero as well.
        sizes[0] = LittleEndian32(sent.header, 32);
        sizes[2] = LittleEndian32(sent.header, 36);
        EXPECT_EQ(0u, LittleEndian32(sent.header, 40));
        EXPECT_EQ(0u, LittleEndian32(sent.header, 44));
    }
    // Summed in 64 bits, so that large wrong lengths cannot wrap round to a small total and slip
    // past the check below.
    std::uint64_t listed = 0;
    for (std::uint32_t size : sizes) listed += size;
    EXPECT_LE(listed, data.size()) << "the header lists more bytes than were sent";
    if (listed > data.size()) return sent;
    // With listed lengths 10, 20, 30 and 40 and 125 bytes of data, the fifth stream gets 25.
    // Surplus bytes at the end of a page therefore show up here as a longer fifth stream, not as a
    // failure of this function.
    sizes[4] = std::uint32_t(data.size() - listed);
    std::size_t offset = 0;
    for (int i = 0; i < 5; ++i) {
        sent.streams[i].assign(data.begin() + offset, data.begin() + offset + sizes[i]);
        offset += sizes[i];
    }
    return sent;
}

// The encoder's lines as the stage builds them: marker, line, zero padding.
Bytes EncoderLines(const InputPage& page, std::uint32_t encoderWidth, const Bytes& marker)
{
    // The encoder width is in pixels and includes marker and padding. Marker and input line
    // together must fit in these bytes, or the copy would run into the next line. For a marked
    // mono line of 45 in a width of 56 that is 4 + 45 bytes and 7 zeros.
    const std::uint32_t lineBytes = encoderWidth * ChannelCountOfImageType(page.imageType);
    // Filled with zeros up front, so the padding needs no step of its own.
    Bytes lines(std::size_t(lineBytes) * page.height, 0);
    for (std::uint32_t y = 0; y < page.height; ++y) {
        std::uint8_t* line = lines.data() + std::size_t(y) * lineBytes;
        std::copy(marker.begin(), marker.end(), line);
        std::memcpy(line + marker.size(), page.pixels.data() + std::size_t(y) * page.Stride(), page.Stride());
    }
    return lines;
}

// Checks the next link's protocol and decodes the page it received.
alla_test::Image DecodeSent(const RecordingFilter& next, std::uint32_t encoderWidth, std::uint32_t height,
                            int channels, std::int32_t compressKind, std::uint32_t blockSize)
{
    // Exactly one page is expected, so each call needs a recording filter that has seen no other
    // page.
    EXPECT_EQ(1u, next.pages.size());
    EXPECT_EQ(1, next.pagesEnded);
    const Page& page = next.pages.at(0);
    EXPECT_EQ(encoderWidth, page.information.GetWidth());
    EXPECT_EQ(height, page.information.GetHeight());
    EXPECT_EQ(encoderWidth * channels, page.information.GetStride());
    EXPECT_EQ(8, page.information.GetBitsPerPixel());
    EXPECT_EQ(channels == 4 ? ImageTypeCmykPlanes : ImageTypeKPlanes, page.information.GetImageType());
    EXPECT_EQ(compressKind, page.information.GetCompressKind());
    // The header, then chunks of the page's block size; sizes add up.
    const std::uint64_t total = page.information.GetDataSize();
    // Rounds up, leaving out the 48 header bytes: 1000 bytes of code in chunks of 300 give (1000 +
    // 299) / 300 = 4 chunks, hence five blocks with the header. The block size is that of the
    // input blocks, before marker and padding widen the lines.
    const std::uint64_t chunks = (total - 48 + blockSize - 1) / blockSize;
    EXPECT_EQ(1 + chunks, page.blocks.size());
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < page.blocks.size(); ++i) {
        const Block& block = page.blocks[i];
        // A chunk of code does not correspond to a number of lines, so its height is given as
        // zero.
        EXPECT_EQ(0u, block.information.GetHeight());
        EXPECT_EQ(page.information.GetImageType(), block.information.GetImageType());
        EXPECT_EQ(compressKind, block.information.GetCompressKind());
        // The header block and the last chunk may have other sizes; those between them must be
        // full.
        if (i > 0 && i + 1 < page.blocks.size()) {
            EXPECT_EQ(blockSize, block.data.size());
        }
        sum += block.data.size();
    }
    EXPECT_EQ(total, sum);
    // The page configuration has to reach the next link with its values intact. The expected ones
    // are those RunPage passed in.
    EXPECT_EQ(SamplePageConfiguration().GetPageIndex(), page.configuration.GetPageIndex());
    EXPECT_TRUE(page.configuration.IsBlankPage());
    const SentPage sent = SplitPage(page);
    return alla_test::DecodeAlla5ch(sent.streams, int(encoderWidth), int(height), channels);
}

class Alla5chStage : public ::testing::Test {
protected:
    // The stages put their code-stream files here. As a fixture member it outlives the stages made
    // in a test body, so their files are gone before the folder is.
    ScopedTemporaryFolder m_temporary;
    // Stages keep working with the pointer they were given, so the recorder has to outlive them
    // too.
    RecordingFilter m_next;
};

// Without re-coding the encoding is lossless, so every pixel must come back. The block heights
// leave a short last block (40 lines by 7, 33 by 5), and the third page is a single line.
TEST_F(Alla5chStage, ColourAndMonoPagesDecodeBack)
{
    const struct {
        InputPage page;
        std::uint32_t blockLines;
    } cases[] = {
        {FromCmyk(jakotest::MakeTextOnWhite(61, 40, 3)), 7},
        {MonoPage(83, 33), 5},
        {MonoPage(16, 1), 1},
    };
    for (const auto& c : cases) {
        RecordingFilter next;
        Alla5chRasterFilter stage(LargeBudget, &next);
        RunPage(stage, c.page, c.blockLines);
        const int channels = ChannelCountOfImageType(c.page.imageType);
        const alla_test::Image decoded =
            DecodeSent(next, c.page.width, c.page.height, channels, CompressAlla5ch, c.blockLines * c.page.Stride());
        EXPECT_EQ(c.page.pixels, decoded.pixels) << c.page.width << "x" << c.page.height;
    }
}

TEST_F(Alla5chStage, HeaderListsTheEncoderStreamSizes)
{
    const InputPage page = FromCmyk(jakotest::MakePhoto(40, 24, 5));
    Alla5chRasterFilter stage(LargeBudget, &m_next);
    RunPage(stage, page, 8);
    const SentPage sent = SplitPage(m_next.pages.at(0));
    // The stage's encoding is the page encoder's own.
    const jakotest::CodeStreams code = jakotest::EncodePage(jakotest::CmykPage{page.width, page.height, page.pixels});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(code.streams[i], std::string(sent.streams[i].begin(), sent.streams[i].end())) << i;
    Alla5chHeader header(true, std::uint32_t(code.streams[0].size()), std::uint32_t(code.streams[1].size()),
                         std::uint32_t(code.streams[2].size()), std::uint32_t(code.streams[3].size()));
    std::ostringstream expected;
    header.Write(expected);
    EXPECT_EQ(expected.str(), std::string(sent.header.begin(), sent.header.end()));
    // The announced size covers all five streams plus the header, although the header lists only
    // four of them.
    EXPECT_EQ(code.Total() + 48, m_next.pages[0].information.GetDataSize());
}

TEST_F(Alla5chStage, AlignedAndMarkedLinesDecodeToTheirLayout)
{
    const InputPage colour = FromCmyk(jakotest::MakeTextOnWhite(100, 12, 8));
    const InputPage mono = MonoPage(45, 10);
    // Both markers are four bytes, but that is one pixel in a colour line and four pixels in a
    // mono line, of which only the first is set.
    const Bytes colourMarker = {0xFF, 0xFF, 0xFF, 0xFF}, monoMarker = {0xFF, 0x00, 0x00, 0x00};
    const struct {
        const InputPage* page;
        bool marked;
        std::uint16_t alignment;
        // In pixels. The values follow from the input width, plus 8 when marked, rounded up to the
        // alignment: 100 + 8 = 108 becomes 112 for 16, 45 + 8 = 53 becomes 56 for 8, and the
        // unmarked 45 becomes 64 for 32.
        std::uint32_t encoderWidth;
    } cases[] = {
        {&colour, true, 16, 112},  // lines of 448 bytes: marker, 400 bytes, 44 zeros
        {&colour, false, 16, 112},
        {&mono, true, 8, 56},
        {&mono, false, 32, 64},
    };
    for (const auto& c : cases) {
        RecordingFilter next;
        std::unique_ptr<Alla5chRasterFilter> stage;
        if (c.marked) stage.reset(new Alla5chAddMarkerRasterFilter(c.alignment, LargeBudget, &next));
        else stage.reset(new Alla5chAligneRasterFilter(c.alignment, LargeBudget, &next));
        RunPage(*stage, *c.page, 4);
        const int channels = ChannelCountOfImageType(c.page->imageType);
        // An empty marker makes EncoderLines add padding only, which is the layout of the aligned
        // stage.
        const Bytes marker = !c.marked ? Bytes() : channels == 4 ? colourMarker : monoMarker;
        const alla_test::Image decoded =
            DecodeSent(next, c.encoderWidth, c.page->height, channels,
                          c.marked ? CompressAlla5chMarked : CompressAlla5ch, 4 * c.page->Stride());
        EXPECT_EQ(EncoderLines(*c.page, c.encoderWidth, marker), decoded.pixels)
            << c.marked << " " << c.alignment << " " << c.page->width;
    }
}

TEST(Alla5chStageWidths, AlignedLineBytes)
{
    RecordingFilter next;
    // Not read here, but the constructors below create files and need a place for them. It is
    // declared before the stages so that it is destroyed after them.
    ScopedTemporaryFolder temporary;
    // A budget of 1 does no harm, as no page is sent through these stages.
    Alla5chRasterFilter plain(1, &next);
    Alla5chAligneRasterFilter aligned(8, 1, &next);
    Alla5chAddMarkerRasterFilter marked8(8, 1, &next), marked1(1, 1, &next);
    EXPECT_EQ(4961u, plain.GetAlignedLineBytes(4961));
    EXPECT_EQ(4960u, aligned.GetAlignedLineBytes(4960));
    EXPECT_EQ(4968u, aligned.GetAlignedLineBytes(4961));
    // An empty line still takes one full alignment step instead of a width of zero.
    EXPECT_EQ(8u, aligned.GetAlignedLineBytes(0));
    EXPECT_EQ(4968u, marked8.GetAlignedLineBytes(4960));
    // The 8 is added before rounding: 4961 + 8 = 4969, and the next multiple of 8 is 4976. With an
    // alignment of 1 only the 8 remains, so 4960 gives 4968.
    EXPECT_EQ(4976u, marked8.GetAlignedLineBytes(4961));
    EXPECT_EQ(4968u, marked1.GetAlignedLineBytes(4960));
    EXPECT_EQ(CompressAlla5ch, plain.GetCompressKind());
    EXPECT_EQ(CompressAlla5ch, aligned.GetCompressKind());
    EXPECT_EQ(CompressAlla5chMarked, marked8.GetCompressKind());
}

// A stage that notes the result of every re-coding round.
template <class Stage>
class RecordingFallbackStage : public Stage {
public:
    using Stage::Stage;
    // One entry per round: 0 when the page fits, 2 when another round is needed, anything else
    // when the re-coding failed.
    std::vector<int> results;
    // Leaves bytes behind the page in the output files of a fitting round,
    // as a longer earlier pass of the same round does.
    bool leaveBytesBehind = false;

protected:
    // Runs the stage's real round and only then records or adds to it, so the stage goes through
    // its normal loop.
    int Fallback(alla::Jako5ch& jako, std::istream* const* inStreams, std::ostream* const* outStreams) override
    {
        results.push_back(Stage::Fallback(jako, inStreams, outStreams));
        if (leaveBytesBehind && results.back() == 0) {
            for (int i = 0; i < alla::Jako5ch::kStreamCount; ++i) {
                // The put position after the round is taken as the start of the page. The filler
                // goes right behind the page's own size, and the position is put back afterwards
                // so that the stage finds the stream as the round left it.
                const std::streamoff start = outStreams[i]->tellp();
                outStreams[i]->seekp(start + std::streamoff(jako.GetFallbackedStreamSize(i)));
                // At least 100 bytes in each stream, so a search for a run of 100 finds the filler
                // of any of them; the lengths differ from stream to stream.
                const std::string behind(100 + 17 * i, char(0xA5));
                outStreams[i]->write(behind.data(), std::streamsize(behind.size()));
                outStreams[i]->seekp(start);
            }
        }
        return results.back();
    }
};

// Over budget: Jako re-codes the page until it fits; what goes out is the
// last round's page, the header sizes match the bytes sent (a longer pass of
// the same round may have left bytes behind it in the files), and it decodes
// to a page within the re-coding's bounds.
class OverBudgetColourPage : public ::testing::TestWithParam<std::tuple<bool, int>> {
protected:
    ScopedTemporaryFolder m_temporary;
};

TEST_P(OverBudgetColourPage, IsRecodedToFit)
{
    const bool marked = std::get<0>(GetParam());
    const int percent = std::get<1>(GetParam());
    const jakotest::CmykPage photo = jakotest::MakePhoto(150, 96, 4);
    // A share of the size of the unmarked page's own code, so every tested percentage forces the
    // plain stage to re-code. A marked page gets the same budget although its lines are wider.
    const std::uint32_t budget = std::uint32_t(jakotest::EncodePage(photo).Total() * percent / 100);
    RecordingFilter next;
    std::unique_ptr<Alla5chRasterFilter> stage;
    // The two recording stages are different template instances without a common base that has the
    // results, so the list is reached through this pointer. It is valid as long as the stage
    // lives.
    std::vector<int>* results = nullptr;
    if (marked) {
        auto* recording = new RecordingFallbackStage<Alla5chAddMarkerRasterFilter>(1, budget, &next);
        results = &recording->results;
        stage.reset(recording);
    } else {
        auto* recording = new RecordingFallbackStage<Alla5chRasterFilter>(budget, &next);
        results = &recording->results;
        stage.reset(recording);
    }
    const InputPage page = FromCmyk(photo);
    RunPage(*stage, page, 16);
    // An empty list would mean that the page was never re-coded and the rest of the test proved
    // nothing.
    ASSERT_FALSE(results->empty());
    EXPECT_EQ(0, results->back());
    // The stage may go on only after a 2 and must stop at the first 0, as in 2, 2, 0.
    for (std::size_t i = 0; i + 1 < results->size(); ++i) EXPECT_EQ(2, (*results)[i]);
    // Passed in pixels: 150 stays 150 for the plain stage and becomes 158 for the marked one with
    // alignment 1.
    const std::uint32_t encoderWidth = stage->GetAlignedLineBytes(page.width);
    const Page& sent = next.pages.at(0);
    // The budget limits the code alone, so the 48 header bytes are taken off.
    EXPECT_LE(sent.information.GetDataSize() - 48, budget);
    const alla_test::Image decoded =
        DecodeSent(next, encoderWidth, page.height, 4, stage->GetCompressKind(), 16 * page.Stride());
    ASSERT_EQ(std::size_t(encoderWidth) * 4 * page.height, decoded.pixels.size());
    // Compared in the encoder's layout: the marker columns are part of the image.
    jakotest::CmykPage original{encoderWidth, page.height,
                                EncoderLines(page, encoderWidth, marked ? Bytes(4, 0xFF) : Bytes())};
    jakotest::CmykPage result{encoderWidth, page.height, decoded.pixels};
    EXPECT_EQ(0, jakotest::BlockRangeExcess(original, result));
    EXPECT_NE(original.pixels, result.pixels) << "the page was re-coded";
}

// Two layouts by four budgets, eight runs.
INSTANTIATE_TEST_SUITE_P(Budgets, OverBudgetColourPage,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(90, 70, 50, 35)));

// The files may hold more than the page, so the stage has to copy by the sizes the re-coding
// reports and not up to the end of each file. The filler would otherwise be sent and also shift
// the streams behind it.
TEST_F(Alla5chStage, BytesBehindTheRecodedPageAreNotSent)
{
    const jakotest::CmykPage photo = jakotest::MakePhoto(90, 48, 6);
    const std::uint32_t budget = std::uint32_t(jakotest::EncodePage(photo).Total() * 6 / 10);
    RecordingFallbackStage<Alla5chRasterFilter> stage(budget, &m_next);
    stage.leaveBytesBehind = true;
    const InputPage page = FromCmyk(photo);
    RunPage(stage, page, 8);
    ASSERT_EQ(0, stage.results.back());
    const Page& sent = m_next.pages.at(0);
    EXPECT_LE(sent.information.GetDataSize() - 48, budget);
    const Bytes data = sent.Data(1);
    // Searches everything after the header. One stream copied to the end of its file would be
    // enough to bring in such a run.
    EXPECT_EQ(std::string::npos, std::string(data.begin(), data.end()).find(std::string(100, char(0xA5))));
    const alla_test::Image decoded = DecodeSent(m_next, page.width, page.height, 4, CompressAlla5ch, 8 * page.Stride());
    jakotest::CmykPage result{page.width, page.height, decoded.pixels};
    EXPECT_EQ(0, jakotest::BlockRangeExcess(photo, result));
}

// A budget of one byte cannot be met, yet the page goes out and decodes without loss: only colour
// pages are re-coded.
TEST_F(Alla5chStage, MonoPageOverBudgetIsSentAsEncoded)
{
    const InputPage page = MonoPage(64, 20);
    Alla5chRasterFilter stage(1, &m_next);
    RunPage(stage, page, 20);
    const alla_test::Image decoded = DecodeSent(m_next, 64, 20, 1, CompressAlla5ch, 20 * 64);
    EXPECT_EQ(page.pixels, decoded.pixels);
}

// A stage whose re-coding rounds answer from a script.
class ScriptedFallbackStage : public Alla5chRasterFilter {
public:
    // The budget of 1 puts any colour page over it, so EndPage is certain to ask for a round.
    ScriptedFallbackStage(IRasterFilter* pNext, std::function<int(int call)> answer)
        : Alla5chRasterFilter(1, pNext), m_answer(std::move(answer))
    {
    }
    int calls = 0;

protected:
    // The script gets the number of the call counted from 0, while calls afterwards holds how many
    // there were. The streams are left untouched.
    int Fallback(alla::Jako5ch&, std::istream* const*, std::ostream* const*) override { return m_answer(calls++); }

private:
    std::function<int(int)> m_answer;
};

TEST_F(Alla5chStage, FallbackThatNeverFitsOrFailsStopsThePage)
{
    const InputPage page = FromCmyk(jakotest::MakeTextOnWhite(20, 6, 1));
    const struct {
        std::function<int(int)> answer;
        // Rounds expected before the stage gives up: an endless 2 is cut off at the eleventh; 2,
        // 2, 2, 7 fails at the fourth; a -1 fails at once.
        int calls;
        const char* text;
    } cases[] = {
        {[](int) { return 2; }, 11, "Jako library fall into infinite loop."},
        {[](int call) { return call < 3 ? 2 : 7; }, 4, "Fallback fail."},
        {[](int) { return -1; }, 1, "Fallback fail."},
    };
    for (const auto& c : cases) {
        RecordingFilter next;
        ScriptedFallbackStage stage(&next, c.answer);
        RasterInformation description(page.width, page.height, page.Stride(), 8, ImageTypeCmyk, CompressNone,
                                      std::uint32_t(page.pixels.size()));
        PageConfiguration configuration;
        ASSERT_TRUE(stage.StartPage(&description, &configuration));
        RasterImage block(page.width, page.height, page.Stride(), 8, ImageTypeCmyk, CompressNone, page.pixels.data(),
                          std::uint32_t(page.pixels.size()));
        ASSERT_TRUE(stage.WriteRasterBlock(&block));
        // RunPage is no use here because it expects EndPage to succeed. The exception is caught by
        // hand so that its text can be compared as well.
        try {
            stage.EndPage();
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(c.text, error.what());
        }
        EXPECT_EQ(c.calls, stage.calls);
        // The header lists the final stream sizes, so nothing may go out until a round has fitted.
        // A failure then leaves the next link without a half-sent page.
        EXPECT_TRUE(next.pages.empty()) << "no byte of the page reached the next link";
        EXPECT_EQ(0, next.pagesEnded);
    }
}

// The calls build on each other: no page is open at first, refused page types must not open one,
// and refused blocks must not close the one that is open.
TEST_F(Alla5chStage, ProtocolErrors)
{
    Alla5chRasterFilter stage(LargeBudget, &m_next);
    const Bytes bytes(64, 0);
    PageConfiguration configuration;
    RasterImage block(4, 1, 16, 8, ImageTypeCmyk, CompressNone, bytes.data(), 16);
    // Blocks and page end are accepted only between StartPage and EndPage.
    EXPECT_THROW(stage.WriteRasterBlock(&block), std::logic_error);
    EXPECT_THROW(stage.EndPage(), std::logic_error);

    // Only the two input types, interleaved colour and mono, are taken; the page started below
    // shows that the stage is still usable after the refusals.
    for (std::int32_t type : {0, 3, 4, 9}) {
        RasterInformation page(4, 2, 16, 8, type, CompressNone, 32);
        EXPECT_THROW(stage.StartPage(&page, &configuration), std::invalid_argument) << type;
    }
    RasterInformation page(4, 2, 16, 8, ImageTypeCmyk, CompressNone, 32);
    ASSERT_TRUE(stage.StartPage(&page, &configuration));
    // Valid in itself, but it does not match the colour page that is open.
    RasterImage mono(4, 1, 4, 8, ImageTypeK, CompressNone, bytes.data(), 4);
    try {
        stage.WriteRasterBlock(&mono);
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        // The text is compared letter by letter, so the spelling here has to be the same as in the
        // stage.
        EXPECT_STREQ("ImageType is conflicting with StartPage recieved thing.", error.what());
    }
    // A block whose data is shorter than its lines is refused, not overread.
    RasterImage shortBlock(4, 2, 16, 8, ImageTypeCmyk, CompressNone, bytes.data(), 20);
    // Two lines of 16 bytes need 32, and the block announces 20.
    EXPECT_THROW(stage.WriteRasterBlock(&shortBlock), std::invalid_argument);
    // The page is still open: a second StartPage is refused.
    try {
        stage.StartPage(&page, &configuration);
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ("m_pAlla5ch should be released and nulled in EndPage.", error.what());
    }
    EXPECT_TRUE(m_next.pages.empty());
}

TEST_F(Alla5chStage, ConstructionRefusesZeroBudgetAndAlignment)
{
    EXPECT_THROW(Alla5chRasterFilter(0, &m_next), std::invalid_argument);
    EXPECT_THROW(Alla5chAligneRasterFilter(0, 10, &m_next), std::invalid_argument);
    EXPECT_THROW(Alla5chAddMarkerRasterFilter(0, 10, &m_next), std::invalid_argument);
    // Holds whether a constructor checks its arguments before it makes files or removes them when
    // it throws.
    EXPECT_TRUE(m_temporary.Files().empty()) << "a refused stage leaves no file";
}

TEST_F(Alla5chStage, TenCodeStreamFilesLiveAsLongAsTheStage)
{
    {
        Alla5chRasterFilter stage(LargeBudget, &m_next);
        // Taken before any page is started: the files are made by the constructor, not by
        // StartPage.
        const std::vector<std::filesystem::path> files = m_temporary.Files();
        EXPECT_EQ(10u, files.size());
        for (const auto& file : files) {
            const auto permissions = std::filesystem::status(file).permissions();
            // Page content passes through these files, so other users must not be able to read
            // them.
            EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, permissions)
                << file;
        }
        // A mono page followed by a colour page, so the same ten files serve both kinds one after
        // the other.
        RunPage(stage, MonoPage(30, 6), 3);
        RunPage(stage, FromCmyk(jakotest::MakeTextOnWhite(30, 6, 2)), 3);
        EXPECT_EQ(10u, m_temporary.Files().size()) << "pages reuse the files";
        EXPECT_EQ(2u, m_next.pages.size());
    }
    // The inner scope has ended, so the stage's destructor must have removed its files.
    EXPECT_TRUE(m_temporary.Files().empty());
}

TEST_F(Alla5chStage, StageThatCannotMakeItsFilesFails)
{
    // Points to a folder that does not exist. It must be set before the stage is constructed,
    // since the constructor is what creates the files.
    setenv("TMPDIR", (m_temporary.Path() / "absent").c_str(), 1);
    EXPECT_THROW(Alla5chRasterFilter(LargeBudget, &m_next), std::runtime_error);
}

// The compression settings choose the stage.
class FixedCompressConfiguration : public ICompressConfiguration {
public:
    // Answers with fixed values, so a test can ask for any combination, including ones that must
    // be refused.
    FixedCompressConfiguration(std::int32_t type, std::int32_t threshold, std::uint16_t alignment)
        : m_type(type), m_threshold(threshold), m_alignment(alignment)
    {
    }
    std::int32_t GetCompressType() const override { return m_type; }
    std::int32_t GetThreshold() const override { return m_threshold; }
    std::uint16_t GetAlignmentBytes() const override { return m_alignment; }

private:
    std::int32_t m_type, m_threshold;
    std::uint16_t m_alignment;
};

TEST_F(Alla5chStage, FactoryChoosesTheStageOfTheSettings)
{
    // Builds a stage for the settings and names its class. A derived class has to be asked for
    // before its base: the marker and aligned stages are also Alla5chRasterFilter, so asking for
    // that one first would report them as plain.
    auto kind = [this](std::int32_t type, std::uint16_t alignment) -> std::string {
        std::shared_ptr<IRasterFilter> stage =
            CreateCompressFilter(FixedCompressConfiguration(type, 100, alignment), &m_next);
        if (dynamic_cast<JbigAligneRasterFilter*>(stage.get())) return "jbig aligned";
        if (dynamic_cast<JbigRasterFilter*>(stage.get())) return "jbig";
        if (dynamic_cast<Alla5chAddMarkerRasterFilter*>(stage.get())) return "marker";
        if (dynamic_cast<Alla5chAligneRasterFilter*>(stage.get())) return "aligned";
        if (dynamic_cast<Alla5chRasterFilter*>(stage.get())) return "plain";
        return "?";
    };
    // Type 5 selects the Jbig stages and type 2 the marker stage. For types 1 and 5 a nonzero
    // alignment selects the aligned variant.
    EXPECT_EQ("jbig", kind(5, 0));
    EXPECT_EQ("jbig aligned", kind(5, 8));
    EXPECT_EQ("marker", kind(2, 1));
    EXPECT_EQ("aligned", kind(1, 8));
    EXPECT_EQ("plain", kind(1, 0));
    // A type without a stage of its own falls back to the plain one.
    EXPECT_EQ("plain", kind(7, 0));
    // The marker stage cannot do without an alignment; the smallest it takes is 1.
    EXPECT_THROW(kind(2, 0), std::invalid_argument);
    EXPECT_THROW(CreateCompressFilter(FixedCompressConfiguration(1, 0, 0), &m_next), std::invalid_argument);
    // Converted to an unsigned budget, -5 would become 4294967291 and never be exceeded, so the
    // sign has to be checked before any such conversion.
    EXPECT_THROW(CreateCompressFilter(FixedCompressConfiguration(1, -5, 0), &m_next), std::invalid_argument);
}

}  // namespace
}  // namespace stages_test
