// Alla5ch pages through the encoder and back through the decoder, with the
// structure of the code streams checked by the table reader.

#include <gtest/gtest.h>

#include <functional>

#include "AllaTestSupport.h"

using namespace alla_test;

namespace {

// Literals in stream 0 = error symbols in each error stream in use; an
// error stream without a literal is the single filler byte 0x41.
void ExpectStructure(const Streams& streams, int channels)
{
    const Stream0Summary summary = ReadStream0(streams[0]);
    ASSERT_FALSE(summary.malformed);
    if (!streams[0].empty()) {
        EXPECT_TRUE(summary.endedWithEoi);
    }
    const std::vector<int> errorStreams = channels == 4 ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{2};
    for (int i : errorStreams) {
        if (summary.literals == 0) {
            EXPECT_EQ(streams[i], Bytes{0x41}) << "stream " << i;
        } else {
            EXPECT_EQ(CountErrorSymbols(streams[i]), summary.literals) << "stream " << i;
        }
    }
    if (channels == 1) {
        for (int i : {1, 3, 4}) EXPECT_TRUE(streams[i].empty()) << "stream " << i;
    }
}

void ExpectRoundTrip(const Image& image, int readChunk = 1024)
{
    const Streams streams = EncodeAlla5ch(image);
    ExpectStructure(streams, image.channels);
    const Image decoded = DecodeAlla5ch(streams, image.width, image.height, image.channels, readChunk);
    ASSERT_EQ(decoded.pixels.size(), image.pixels.size());
    EXPECT_TRUE(decoded.pixels == image.pixels);
}

struct PageCase {
    const char* name;
    std::function<Image()> make;
};

class AllaRoundTrip : public ::testing::TestWithParam<PageCase> {};

TEST_P(AllaRoundTrip, DecodesToTheSamePixelsWithConsistentStreams)
{
    ExpectRoundTrip(GetParam().make());
}

Image RunOfMaximumEndingEachLine(int channels)
{
    // Five distinct pixels, then exactly 17057 pixels of the value above.
    Image image = MakeImage(5 + 17057, 3, channels, channels == 4 ? 255 : 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5 * channels; ++x) image.line(y)[x] = static_cast<std::uint8_t>(10 + 7 * x + y);
    return image;
}

Image RunsAcrossLines(int channels)
{
    Image image = MakeImage(50, 30, channels, 3);
    for (int y = 10; y < 12; ++y) image.line(y)[7] = 9;  // breaks the run twice
    return image;
}

Image AlternatingNoiseAndOffice(int channels)
{
    Image office = OfficeImage(120, 24, channels, 3);
    const Image noise = NoiseImage(120, 24, channels, 4);
    for (int y = 0; y < 24; y += 4)
        for (int k = 0; k < 2; ++k)
            std::copy(noise.line(y + k), noise.line(y + k) + noise.stride(), office.line(y + k));
    return office;
}

Image WideMixed(int width, int channels)
{
    Image image = OfficeImage(width, 4, channels, 11);
    const Image noise = NoiseImage(width, 4, channels, 12);
    std::copy(noise.line(1), noise.line(1) + noise.stride() / 3, image.line(1));
    return image;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, AllaRoundTrip,
    ::testing::Values(
        PageCase{"ColourNoise", [] { return NoiseImage(37, 9, 4, 1); }},
        PageCase{"MonoNoise", [] { return NoiseImage(53, 7, 1, 2); }},
        PageCase{"ColourOffice", [] { return OfficeImage(300, 120, 4, 5); }},
        PageCase{"MonoOffice", [] { return OfficeImage(300, 120, 1, 6); }},
        PageCase{"ColourOnePixel", [] { return NoiseImage(1, 5, 4, 7); }},
        PageCase{"MonoOneColumn", [] { return NoiseImage(1, 9, 1, 8); }},
        PageCase{"ColourRunsAcrossLines", [] { return RunsAcrossLines(4); }},
        PageCase{"MonoRunsAcrossLines", [] { return RunsAcrossLines(1); }},
        PageCase{"ColourRunOfMaximumEndingLines", [] { return RunOfMaximumEndingEachLine(4); }},
        PageCase{"MonoRunOfMaximumEndingLines", [] { return RunOfMaximumEndingEachLine(1); }},
        PageCase{"ColourExactlyMaximumWide", [] { return MakeImage(17057, 3, 4, 255); }},
        PageCase{"MonoWideRunsAboveMaximum", [] { return MakeImage(40000, 2, 1, 7); }},
        PageCase{"ColourWiderThanLongestRun", [] { return WideMixed(17100, 4); }},
        PageCase{"MonoWiderThanLongestRun", [] { return WideMixed(20000, 1); }},
        PageCase{"ColourSwitchingOrderTables", [] { return AlternatingNoiseAndOffice(4); }},
        PageCase{"MonoSwitchingOrderTables", [] { return AlternatingNoiseAndOffice(1); }}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace

TEST(AllaRoundTripAreas, ReadsInAnyChunkSize)
{
    const Image image = NoiseImage(700, 12, 4, 21);  // every stream over one area long
    const Streams streams = EncodeAlla5ch(image);
    for (int i = 0; i < 5; ++i) EXPECT_GT(streams[i].size(), 1024u) << i;
    for (int chunk : {1, 2, 3, 1023, 1024})
        EXPECT_EQ(DecodeAlla5ch(streams, 700, 12, 4, chunk).pixels, image.pixels) << "chunk " << chunk;
}

TEST(AllaRoundTripAreas, StreamOfWholeAreas)
{
    // Search a noise line whose error stream ends exactly on a 1024-byte
    // area: the encoder's last hand-out is then empty.
    bool found = false;
    for (int width = 700; width < 1400 && !found; ++width) {
        const Image image = NoiseImage(width, 1, 1, 5);
        const Streams streams = EncodeAlla5ch(image);
        if (streams[2].size() % 1024 != 0) continue;
        found = true;
        ExpectStructure(streams, 1);
        for (int chunk : {1, 1024}) EXPECT_EQ(DecodeAlla5ch(streams, width, 1, 1, chunk).pixels, image.pixels);
    }
    EXPECT_TRUE(found);
}

TEST(AllaRoundTripAreas, OddLastByteIsData)
{
    // Eight literals (order code 10 each) fill exactly two bytes; the EOI is
    // the third and last byte, which the decoder reads as the first byte of
    // a refill that yields nothing more.
    Image image = MakeImage(8, 1, 1, 0);
    for (int x = 0; x < 8; ++x) image.pixels[x] = static_cast<std::uint8_t>(1 + 2 * x);
    const Streams streams = EncodeAlla5ch(image);
    EXPECT_EQ(streams[0], (Bytes{0xAA, 0xAA, 0xFF}));
    for (int chunk : {1, 1024}) EXPECT_EQ(DecodeAlla5ch(streams, 8, 1, 1, chunk).pixels, image.pixels);
}

TEST(AllaRoundTripMarkerStage, LineMarkersAndAlignmentPadding)
{
    // The marker stage puts FF FF FF FF (colour) or FF 00 00 00 (mono) in
    // front of every line and pads the line with zeros to the alignment.
    for (int channels : {4, 1}) {
        const int width = 100;
        const int aligned = 112;  // 100 + 8 rounded up to 16
        const Image content = OfficeImage(width, 40, channels, 9);
        Image page = MakeImage(aligned, 40, channels, 0);
        const Bytes marker = channels == 4 ? Bytes{0xFF, 0xFF, 0xFF, 0xFF} : Bytes{0xFF, 0x00, 0x00, 0x00};
        for (int y = 0; y < 40; ++y) {
            std::copy(marker.begin(), marker.end(), page.line(y));
            std::copy(content.line(y), content.line(y) + content.stride(), page.line(y) + 4);
        }
        ExpectRoundTrip(page);
    }
}

TEST(AllaRoundTripRealPage, MutoolRenderedOfficePage)
{
    for (int channels : {4, 1}) {
        const Image page = RenderOfficePage(100, channels);
        if (page.pixels.empty()) GTEST_SKIP() << "mutool could not render the page";
        EXPECT_GT(page.width, 800);
        ExpectRoundTrip(page, 777);
        const Streams streams = EncodeAlla5ch(page);
        std::size_t total = 0;
        for (const Bytes& stream : streams) total += stream.size();
        EXPECT_LT(total, page.pixels.size() / 8) << "an office page compresses well";
    }
}
