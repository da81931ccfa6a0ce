/*
 * Feeds K pages, one byte per pixel, line by line into LibJbz and holds the result against
 * jbigkit, which has to decode the same bitmap and produce the same bytes from it. The page tests
 * go through EncodePage, which keeps the order the encoder needs: SetLineData then EncodeLine for
 * each line, then Finish, and only then GetResultSize. The remaining tests call LibJbz directly to
 * pin its argument checks, its order errors, its byte count on a shared stream and its behaviour
 * when the stream refuses bytes.
 */
#include "JbigKitReference.h"
#include "Patterns.h"

#include "base/exception/NotSupportedException.h"
#include "base/imaging/jbz/LibJbz.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <tuple>

using base::imaging::LibJbz;
using namespace jbztest;

namespace {

Bytes EncodePage(const Bytes& page, std::uint32_t width, std::uint32_t height)
{
    std::ostringstream out;
    LibJbz encoder(2, width, height, &out);
    for (std::uint32_t y = 0; y < height; ++y) {
        encoder.SetLineData(0, page.data() + std::size_t(y) * width, width);
        encoder.EncodeLine();
    }
    encoder.Finish();
    std::string text = out.str();
    EXPECT_EQ(encoder.GetResultSize(), static_cast<std::int64_t>(text.size()));
    return Bytes(text.begin(), text.end());
}

Bytes BigEndian(std::uint32_t value)
{
    return {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
}

// Builds the 20 header bytes: four fixed bytes, three big-endian fields and four zeros. The height
// appears twice because the second one is the stripe height, and the page is coded as a single
// stripe. A width of 4961 gives 00 00 13 61.
Bytes ExpectedHeader(std::uint32_t width, std::uint32_t height)
{
    Bytes header = {0, 0, 1, 0};
    for (std::uint32_t field : {width, height, height}) {
        Bytes b = BigEndian(field);
        header.insert(header.end(), b.begin(), b.end());
    }
    header.insert(header.end(), {0, 0, 0, 0});
    return header;
}

// After the header every 0xFF is a stuffed data byte, except the final ESC SDNORM.
void ExpectOnlyFinalMarker(const Bytes& data)
{
    // 20 header bytes plus the two marker bytes are the least a page can have; the indexing below
    // relies on this.
    ASSERT_GE(data.size(), 22u);
    EXPECT_EQ(data[data.size() - 2], 0xFF);
    EXPECT_EQ(data[data.size() - 1], 0x02);
    // Stops at the byte before the final marker, so data[i + 1] stays inside the data and the
    // closing 0xFF is not itself taken for a stuffed one.
    for (std::size_t i = 20; i + 2 < data.size(); ++i)
        if (data[i] == 0xFF) {
            ASSERT_EQ(data[i + 1], 0x00) << "unexpected marker at " << i;
        }
}

// Runs one line past 64, so pages shorter than, equal to and longer than 64 lines are all coded.
std::vector<std::uint32_t> AllHeights()
{
    std::vector<std::uint32_t> heights;
    for (std::uint32_t h = 1; h <= 65; ++h) heights.push_back(h);
    return heights;
}

// The tuple order, width then pattern, must match the order of the generators given to Combine
// below.
class JbigPageTest : public ::testing::TestWithParam<std::tuple<std::uint32_t, Pattern>> {};

TEST_P(JbigPageTest, JbigKitDecodesEveryPageAndEncodesTheSameBytes)
{
    const std::uint32_t width = std::get<0>(GetParam());
    const Pattern pattern = std::get<1>(GetParam());
    for (std::uint32_t height : AllHeights()) {
        SCOPED_TRACE(testing::Message() << PatternName(pattern) << " " << width << "x" << height);
        const Bytes page = MakeKPage(pattern, width, height);
        const Bitmap expected = BitmapOfKPage(page, width, height);
        const Bytes encoded = EncodePage(page, width, height);

        // The min keeps the end iterator within a result shorter than 20 bytes, which then fails
        // the comparison instead of being read past its end.
        const Bytes header(encoded.begin(), encoded.begin() + std::min<std::size_t>(20, encoded.size()));
        ASSERT_EQ(header, ExpectedHeader(width, height));
        ExpectOnlyFinalMarker(encoded);

        Bitmap decoded;
        int error = 0;
        ASSERT_TRUE(DecodeWithJbigKit(encoded, decoded, &error)) << "jbigkit error " << error;
        ASSERT_EQ(decoded.width, width);
        ASSERT_EQ(decoded.height, height);
        ASSERT_TRUE(decoded.bits == expected.bits);

        // Stricter than the decoding above: two different codings could decode to one bitmap, but
        // here the bytes must agree too.
        ASSERT_TRUE(encoded == EncodeWithJbigKit(expected, height));
    }
}

INSTANTIATE_TEST_SUITE_P(
    WidthsAndPatterns, JbigPageTest,
    ::testing::Combine(::testing::Values(1u, 7u, 8u, 9u, 64u, 65u, 4961u, 32768u),
                       ::testing::Values(Pattern::White, Pattern::Black, Pattern::Checker, Pattern::Noise,
                                         Pattern::Text)),
    [](const ::testing::TestParamInfo<JbigPageTest::ParamType>& info) {
        // Gives names such as noise_4961. They must be unique and hold only letters, digits and
        // underscores, or googletest rejects them.
        return PatternName(std::get<1>(info.param)) + "_" + std::to_string(std::get<0>(info.param));
    });

// K 255 is black and the first pixel is the top bit of its byte, so the decoded line is 0x80 with
// seven zero padding bits.
TEST(LibJbzTest, OnePixelPageIsHeaderCodedPixelAndMarker)
{
    const Bytes encoded = EncodePage({255}, 1, 1);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.begin() + 20), ExpectedHeader(1, 1));
    ExpectOnlyFinalMarker(encoded);
    Bitmap decoded;
    ASSERT_TRUE(DecodeWithJbigKit(encoded, decoded));
    EXPECT_EQ(decoded.bits, Bytes{0x80});
}

// 32768, the widest page in the suite above, is accepted; one pixel more makes the constructor
// throw before a byte reaches the stream.
TEST(LibJbzTest, WidthAbove32768IsRefusedByTheHeader)
{
    std::ostringstream out;
    try {
        LibJbz encoder(2, 32769, 1, &out);
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "jbzEncodeWriteHeader fail!");
    }
    EXPECT_TRUE(out.str().empty());
}

TEST(LibJbzTest, ConstructorPreconditions)
{
    std::ostringstream out;
    EXPECT_THROW(LibJbz(0, 8, 8, &out), base::exception::NotSupportedException);
    EXPECT_THROW(LibJbz(1, 8, 8, &out), base::exception::NotSupportedException);
    try {
        LibJbz(5, 8, 8, &out);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Invalid type is specified.");
    }
    struct Case {
        std::uint32_t width, height;
        std::ostream* stream;
        const char* text;
    } cases[] = {{8, 8, nullptr, "outStream is null."}, {0, 8, &out, "width is 0."}, {8, 0, &out, "height is 0."}};
    for (const Case& c : cases) {
        try {
            LibJbz(2, c.width, c.height, c.stream);
            FAIL() << c.text;
        } catch (const std::invalid_argument& error) {
            std::string what = error.what();
            EXPECT_NE(what.find(" : "), std::string::npos) << what;  // positioned form
            // Compares only the tail of the message, since a position precedes the text: for
            // "width is 0." that is the last 12 characters, newline included.
            EXPECT_EQ(what.substr(what.size() - std::string(c.text).size() - 1), std::string(c.text) + "\n");
        }
    }
}

TEST(LibJbzTest, SetLineDataChecks)
{
    std::ostringstream out;
    LibJbz encoder(2, 10, 1, &out);
    std::uint8_t data[11] = {};
    EXPECT_THROW(encoder.SetLineData(0, nullptr, 1), std::invalid_argument);
    EXPECT_THROW(encoder.SetLineData(0, data, 0), std::invalid_argument);
    // Offset 4 plus 6 bytes ends exactly at the width of 10; the 7 bytes on the next line would
    // end at 11.
    EXPECT_NO_THROW(encoder.SetLineData(4, data, 6));
    EXPECT_THROW(encoder.SetLineData(4, data, 7), std::invalid_argument);
    EXPECT_THROW(encoder.SetLineData(11, data, 1), std::invalid_argument);
    // The largest offset plus 2 wraps round to 1, so a plain check of the sum against the width
    // would let it through.
    EXPECT_THROW(encoder.SetLineData(~std::size_t(0), data, 2), std::invalid_argument);
}

TEST(LibJbzTest, FinishOrderErrors)
{
    std::ostringstream out;
    LibJbz encoder(2, 16, 2, &out);
    std::uint8_t line[16] = {};
    encoder.SetLineData(0, line, 16);
    encoder.EncodeLine();
    try {
        // One of two lines is coded. The failed Finish must leave the encoder usable, because the
        // second line and a successful Finish follow below.
        encoder.Finish();
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "count of calling EncodeLine is lacking");
    }
    EXPECT_THROW(encoder.GetResultSize(), std::logic_error);
    encoder.SetLineData(0, line, 16);
    encoder.EncodeLine();
    encoder.Finish();
    try {
        encoder.Finish();
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "You might call this function twice.");
    }
}

// The stream already holds 18 bytes when the encoder is built, so a size taken from the stream's
// total length would be too large by 18.
TEST(LibJbzTest, ResultSizeCountsOnlyThisPage)
{
    std::ostringstream out;
    out << "previous page data";
    const std::size_t before = out.str().size();
    const Bytes page = MakeKPage(Pattern::Text, 40, 30);
    LibJbz encoder(2, 40, 30, &out);
    for (std::uint32_t y = 0; y < 30; ++y) {
        encoder.SetLineData(0, page.data() + y * 40, 40);
        encoder.EncodeLine();
    }
    encoder.Finish();
    EXPECT_EQ(encoder.GetResultSize(), static_cast<std::int64_t>(out.str().size() - before));
    std::string text = out.str().substr(before);
    Bitmap decoded;
    ASSERT_TRUE(DecodeWithJbigKit(Bytes(text.begin(), text.end()), decoded));
    EXPECT_EQ(decoded.bits, BitmapOfKPage(page, 40, 30).bits);
}

// A stream buffer that accepts a fixed number of bytes, like a full disk.
class LimitedBuffer : public std::streambuf {
public:
    explicit LimitedBuffer(std::size_t capacity) : m_capacity(capacity) {}

protected:
    // No put area is ever set, so each byte written arrives here. Returning eof makes the ostream
    // enter an error state; not_eof reports success even for a byte value equal to eof.
    int_type overflow(int_type ch) override
    {
        if (m_capacity == 0) return traits_type::eof();
        --m_capacity;
        return traits_type::not_eof(ch);
    }

private:
    std::size_t m_capacity;
};

TEST(LibJbzTest, WriteFailuresAreReported)
{
    {
        LimitedBuffer buffer(10);
        std::ostream out(&buffer);
        EXPECT_THROW(LibJbz(2, 8, 8, &out), std::runtime_error);  // header does not fit
    }
    LimitedBuffer buffer(22);
    // 22 bytes take the header and two more, so construction succeeds and the failure comes later,
    // in EncodeLine or in Finish; the try block covers both.
    std::ostream out(&buffer);
    const Bytes page = MakeKPage(Pattern::Noise, 256, 64);
    LibJbz encoder(2, 256, 64, &out);
    bool failed = false;
    try {
        for (std::uint32_t y = 0; y < 64; ++y) {
            encoder.SetLineData(0, page.data() + y * 256, 256);
            encoder.EncodeLine();
        }
        encoder.Finish();
    } catch (const std::runtime_error& error) {
        failed = std::string(error.what()).find("writing to outStream failed.") != std::string::npos;
    }
    EXPECT_TRUE(failed);
}

TEST(LibJbzTest, ScreensGreyLinesBeforeCoding)
{
    const std::uint32_t width = 130, height = 70;
    Bytes page(width * height);
    // 37 is odd, so 256 consecutive pixels take every grey value once: 0, 37, 74 and so on, with
    // 259 wrapping to 3.
    for (std::uint32_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>((i * 37) % 256);
    const Bytes encoded = EncodePage(page, width, height);
    Bitmap decoded;
    ASSERT_TRUE(DecodeWithJbigKit(encoded, decoded));
    base::imaging::DitherScreen screen;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // A value equal to its threshold is black.
            bool black = page[y * width + x] >= screen.Threshold(y, x);
            bool decodedBlack = (decoded.bits[y * decoded.LineBytes() + x / 8] >> (7 - x % 8)) & 1;
            ASSERT_EQ(decodedBlack, black) << x << "," << y;
        }
}

}  // namespace
