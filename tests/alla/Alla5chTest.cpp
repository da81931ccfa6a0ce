// The Alla5ch page encoder: preconditions, call order, sizes and fillers.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "AllaTestSupport.h"
#include "base/exception/NotSupportedException.h"
#include "base/imaging/alla/Alla5ch.h"

using base::imaging::Alla5ch;
using namespace alla_test;

namespace {

struct Outputs {
    std::ostringstream streams[5];
    std::ostream* pointers[5];
    Outputs()
    {
        for (int i = 0; i < 5; ++i) pointers[i] = &streams[i];
    }
    std::size_t total() const
    {
        std::size_t sum = 0;
        for (const auto& s : streams) sum += s.str().size();
        return sum;
    }
};

template <class E>
void ExpectThrowWithText(const std::function<void()>& action, const std::string& text)
{
    try {
        action();
        ADD_FAILURE() << "no exception, expected: " << text;
    } catch (const E& e) {
        EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
}

void EncodeLines(Alla5ch& encoder, std::uint32_t lines, std::uint32_t stride)
{
    std::vector<std::uint8_t> line(stride, 0x20);
    for (std::uint32_t y = 0; y < lines; ++y) {
        encoder.SetLineData(0, line.data(), stride);
        encoder.EncodeLine();
    }
}

}  // namespace

TEST(Alla5chImageTypes, ColourAndMonoTypes)
{
    EXPECT_TRUE(base::imaging::IsColorImageType(0));
    EXPECT_TRUE(base::imaging::IsColorImageType(4));
    EXPECT_FALSE(base::imaging::IsColorImageType(3));
    EXPECT_EQ(base::imaging::ChannelCountOfImageType(1), 4);
    EXPECT_EQ(base::imaging::ChannelCountOfImageType(2), 1);
    ExpectThrowWithText<std::invalid_argument>([] { base::imaging::ChannelCountOfImageType(5); },
                                               "Invalid type is specified.");
}

TEST(Alla5chConstructor, RefusesUnsupportedTypesAndBadArguments)
{
    Outputs out;
    for (int type : {0, 3, 4})
        ExpectThrowWithText<base::exception::NotSupportedException>(
            [&] { Alla5ch(type, 8, 8, out.pointers); }, "The imageType you specified is not supported.");
    ExpectThrowWithText<std::invalid_argument>([&] { Alla5ch(5, 8, 8, out.pointers); }, "Invalid type is specified.");
    ExpectThrowWithText<std::invalid_argument>([&] { Alla5ch(1, 8, 8, nullptr); }, "outStream is null.");
    ExpectThrowWithText<std::invalid_argument>([&] { Alla5ch(1, 0, 8, out.pointers); }, "width is 0.");
    ExpectThrowWithText<std::invalid_argument>([&] { Alla5ch(1, 8, 0, out.pointers); }, "height is 0.");
    ExpectThrowWithText<std::invalid_argument>([&] { Alla5ch(1, 0x40000000u, 8, out.pointers); }, "width is too large.");
    std::ostream* withNull[5] = {out.pointers[0], out.pointers[1], nullptr, out.pointers[3], out.pointers[4]};
    ExpectThrowWithText<std::invalid_argument>([&] { Alla5ch(2, 8, 8, withNull); },
                                               "one of content in outStream array is null.");
}

TEST(Alla5chSetLineData, BoundsAreTestedWithoutWrapAround)
{
    Outputs out;
    Alla5ch encoder(1, 10, 1, out.pointers);
    const std::vector<std::uint8_t> data(64, 1);
    EXPECT_NO_THROW(encoder.SetLineData(0, data.data(), 40));
    EXPECT_NO_THROW(encoder.SetLineData(39, data.data(), 1));
    ExpectThrowWithText<std::invalid_argument>([&] { encoder.SetLineData(1, data.data(), 40); },
                                               "you specified a size that surpass stride.");
    // offset + size wraps around to 1 in 32 bits: still refused.
    ExpectThrowWithText<std::invalid_argument>([&] { encoder.SetLineData(0xFFFFFFFFu, data.data(), 2); },
                                               "you specified a size that surpass stride.");
    ExpectThrowWithText<std::invalid_argument>([&] { encoder.SetLineData(0, nullptr, 4); }, "pData is null.");
    ExpectThrowWithText<std::invalid_argument>([&] { encoder.SetLineData(0, data.data(), 0); }, "sizeData is 0.");
}

TEST(Alla5chCallOrder, LineCountsAndRepeatedFinish)
{
    Outputs out;
    Alla5ch lacking(2, 16, 3, out.pointers);
    EncodeLines(lacking, 2, 16);
    ExpectThrowWithText<std::logic_error>([&] { lacking.GetEncodedSize(); }, "count of calling EncodeLine is lacking");
    ExpectThrowWithText<std::logic_error>([&] { lacking.Finish(); }, "count of calling EncodeLine is lacking");

    Outputs out2;
    Alla5ch tooMany(2, 16, 3, out2.pointers);
    EncodeLines(tooMany, 4, 16);
    ExpectThrowWithText<std::logic_error>([&] { tooMany.Finish(); }, "count of calling EncodeLine is lacking");

    Outputs out3;
    Alla5ch twice(2, 16, 3, out3.pointers);
    EncodeLines(twice, 3, 16);
    twice.Finish();
    EXPECT_EQ(twice.GetEncodedSize(), static_cast<std::int64_t>(out3.total()));
    ExpectThrowWithText<std::logic_error>([&] { twice.Finish(); }, "You might call this function twice.");
}

TEST(Alla5chSizes, StreamsHoldingDataBeforeThePage)
{
    Outputs out;
    for (auto& s : out.streams) s << "previous page";
    Alla5ch encoder(1, 40, 2, out.pointers);  // all 255: no literal
    std::vector<std::uint8_t> line(160, 255);
    for (int y = 0; y < 2; ++y) {
        encoder.SetLineData(0, line.data(), 160);
        encoder.EncodeLine();
    }
    encoder.Finish();
    // Stream 0 gets only the run and EOI; each error stream its filler byte.
    const std::string stream0 = out.streams[0].str();
    ASSERT_GT(stream0.size(), 13u);
    EXPECT_EQ(stream0.substr(0, 13), "previous page");
    EXPECT_EQ(encoder.GetEncodedSize(), static_cast<std::int64_t>(stream0.size() - 13 + 4));
    for (int i = 1; i < 5; ++i) EXPECT_EQ(out.streams[i].str(), "previous page\x41");
    EXPECT_EQ(encoder.GetPlaneKind(), 4);
}

TEST(Alla5chLineBuffer, StartsZeroed)
{
    // Only the first half of the first line is set: the rest must be the
    // zeros of a fresh buffer, never heap contents.
    Outputs out;
    Alla5ch encoder(2, 64, 1, out.pointers);
    const std::vector<std::uint8_t> half(32, 9);
    encoder.SetLineData(0, half.data(), 32);
    encoder.EncodeLine();
    encoder.Finish();
    Streams streams;
    for (int i = 0; i < 5; ++i) {
        const std::string text = out.streams[i].str();
        streams[i].assign(text.begin(), text.end());
    }
    Bytes expected(64, 0);
    std::fill(expected.begin(), expected.begin() + 32, 9);
    EXPECT_EQ(DecodeAlla5ch(streams, 64, 1, 1).pixels, expected);
}

TEST(Alla5chLineInPlace, SameStreamsAsCopiedLinesAndZerosAfterShortOnes)
{
    // Colour page of 16 pixels (64 bytes a line): lines of full and of short
    // length, read in place, then one copied line after them.
    const std::uint32_t stride = 64;
    const std::vector<std::uint32_t> lengths = {64, 20, 64, 1, 64};
    std::vector<std::vector<std::uint8_t>> lines;
    for (std::uint32_t y = 0; y < lengths.size(); ++y) {
        std::vector<std::uint8_t> line(stride + 8, 0xEE);  // beyond the length: never read
        for (std::uint32_t x = 0; x < lengths[y]; ++x) line[x] = std::uint8_t(x * 7 + y * 31);
        lines.push_back(line);
    }
    Outputs copied, inPlace;
    Alla5ch byCopy(1, 16, std::uint32_t(lengths.size()) + 1, copied.pointers);
    Alla5ch byPointer(1, 16, std::uint32_t(lengths.size()) + 1, inPlace.pointers);
    const std::vector<std::uint8_t> zeros(stride, 0);
    for (std::uint32_t y = 0; y < lengths.size(); ++y) {
        byCopy.SetLineData(0, lines[y].data(), lengths[y]);
        if (lengths[y] < stride) byCopy.SetLineData(lengths[y], zeros.data(), stride - lengths[y]);
        byCopy.EncodeLine();
        byPointer.EncodeLine(lines[y].data(), lengths[y]);
    }
    // The next copied line is read from the wrapper's own buffer again.
    byCopy.SetLineData(0, lines[2].data(), stride);
    byCopy.EncodeLine();
    byPointer.SetLineData(0, lines[2].data(), stride);
    byPointer.EncodeLine();
    byCopy.Finish();
    byPointer.Finish();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(inPlace.streams[i].str(), copied.streams[i].str()) << "stream " << i;

    Outputs refused;
    Alla5ch encoder(1, 16, 1, refused.pointers);
    ExpectThrowWithText<std::invalid_argument>([&] { encoder.EncodeLine(lines[0].data(), stride + 1); },
                                               "you specified a size that surpass stride.");
    ExpectThrowWithText<std::invalid_argument>([&] { encoder.EncodeLine(nullptr, stride); }, "pLine is null.");
    ExpectThrowWithText<std::invalid_argument>([&] { encoder.EncodeLine(lines[0].data(), 0); }, "sizeData is 0.");
}
