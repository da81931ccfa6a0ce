/*
 * Tests the jbz encoder through its C interface: the order of its calls, its error codes and the
 * bytes it writes. The fixture holds one context and collects output in a vector through
 * CollectByte. Start and EncodeAll take an image through the full sequence of sizes, output
 * handler, header, start and lines. The result is compared with jbigkit's output, decoded by
 * jbigkit, or both.
 */
#include "JbigKitReference.h"
#include "Patterns.h"

#include "base/imaging/jbz/jbz.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace base::imaging::jbz;
using namespace jbztest;

namespace {

int CollectByte(jbzContext*, unsigned char byte, void* user)
{
    static_cast<Bytes*>(user)->push_back(byte);
    // Zero accepts the byte; a nonzero result makes the encoder fail with jbzErrorOutput.
    return 0;
}

class JbzEncoderTest : public ::testing::Test {
protected:
    // Also called from inside a test to get a fresh context for each round.
    void SetUp() override
    {
        m_pContext.reset(new jbzContext());
        ASSERT_EQ(jbzEncodeInit(Context(), 0, jbzInterfaceVersion, jbzInterfaceConstant, jbzContextSize), jbzOk);
    }
    jbzContext* Context() { return m_pContext.get(); }

    // Initialised context with the given geometry, header written, started.
    void Start(std::uint32_t width, std::uint32_t height, std::uint32_t stripeHeight)
    {
        // The setters come first because they fail with jbzErrorState once the header is written.
        // The output handler has to be in place too, as the header already goes through it.
        ASSERT_EQ(jbzSetImageSize(Context(), width, height), jbzOk);
        ASSERT_EQ(jbzSetStripeHeight(Context(), stripeHeight), jbzOk);
        ASSERT_EQ(jbzEncodeSetOutputHandler(Context(), &CollectByte, &m_output), jbzOk);
        ASSERT_EQ(jbzEncodeWriteHeader(Context()), jbzOk);
        ASSERT_EQ(jbzEncodeStart(Context()), jbzOk);
    }

    void EncodeAll(const Bitmap& image)
    {
        for (std::uint32_t y = 0; y < image.height; ++y)
            ASSERT_EQ(jbzEncodeLine(Context(), image.bits.data() + y * image.LineBytes()), jbzOk);
    }

    std::unique_ptr<jbzContext> m_pContext;
    Bytes m_output;
};

TEST_F(JbzEncoderTest, InitChecksInterfaceAndMode)
{
    jbzContext context;
    EXPECT_EQ(jbzEncodeInit(&context, 0, 2, jbzInterfaceConstant, jbzContextSize), jbzErrorInterface);
    EXPECT_EQ(jbzGetError(&context), jbzErrorInterface);
    EXPECT_EQ(jbzSetImageSize(&context, 8, 8), jbzErrorInterface);  // sticky
    EXPECT_EQ(jbzEncodeInit(&context, 0, 1, 5, jbzContextSize), jbzErrorInterface);
    EXPECT_EQ(jbzEncodeInit(&context, 0, 1, 4, jbzContextSize - 8), jbzErrorInterface);
    EXPECT_EQ(jbzEncodeInit(&context, 0, 1, 4, jbzContextSize), jbzOk);  // clears the error
    EXPECT_EQ(jbzGetState(&context), jbzStateInitialized);

    // Filled with a pattern so that any byte the refused call changed would show in the
    // comparison.
    std::memset(&context, 0x5A, sizeof(context));
    jbzContext before = context;
    EXPECT_EQ(jbzEncodeInit(&context, 3, 1, 4, jbzContextSize), jbzErrorMode);
    EXPECT_EQ(std::memcmp(&before, &context, sizeof(context)), 0) << "mode 3 must leave the context as it was";
}

TEST_F(JbzEncoderTest, ParameterChecksAtHeader)
{
    struct Case {
        unsigned long width, height, stripe;
        int expected;
    } cases[] = {{0, 1, 1, jbzErrorXD}, {32769, 1, 1, jbzErrorXD}, {32768, 1, 1, jbzOk},
                 {8, 0, 1, jbzErrorYD},  {8, 1, 0, jbzErrorL0},     {0, 0, 0, jbzErrorXD}};
    // The bad values are expected to be reported when the header is written. The last case, with
    // all three at 0, fixes the order: the width is reported first.
    for (const Case& c : cases) {
        jbzContext context;
        ASSERT_EQ(jbzEncodeInit(&context, 0, 1, 4, jbzContextSize), jbzOk);
        jbzSetImageSize(&context, c.width, c.height);
        jbzSetStripeHeight(&context, c.stripe);
        EXPECT_EQ(jbzEncodeWriteHeader(&context), c.expected) << c.width << "x" << c.height << " l0 " << c.stripe;
        if (c.expected != jbzOk) {
            EXPECT_EQ(jbzEncodeStart(&context), c.expected) << "first error sticks";
        }
    }
}

TEST_F(JbzEncoderTest, CallsOutsideTheirStateFail)
{
    // SetUp has only initialised the context; a line is refused until encoding has started.
    EXPECT_EQ(jbzEncodeLine(Context(), reinterpret_cast<const unsigned char*>("\0")), jbzErrorState);
    ASSERT_EQ(jbzEncodeInit(Context(), 0, 1, 4, jbzContextSize), jbzOk);
    ASSERT_EQ(jbzEncodeWriteHeader(Context()), jbzOk);
    EXPECT_EQ(jbzGetState(Context()), jbzStateHeaderWritten);
    EXPECT_EQ(jbzSetImageSize(Context(), 8, 8), jbzErrorState);
    EXPECT_EQ(jbzGetError(Context()), jbzErrorState);

    // Errors stick, so each further case has to initialise the context again.
    ASSERT_EQ(jbzEncodeInit(Context(), 0, 1, 4, jbzContextSize), jbzOk);
    ASSERT_EQ(jbzEncodeWriteHeader(Context()), jbzOk);
    EXPECT_EQ(jbzSetStripeHeight(Context(), 8), jbzErrorState);

    ASSERT_EQ(jbzEncodeInit(Context(), 0, 1, 4, jbzContextSize), jbzOk);
    ASSERT_EQ(jbzEncodeWriteHeader(Context()), jbzOk);
    EXPECT_EQ(jbzEncodeSetOutputHandler(Context(), &CollectByte, &m_output), jbzErrorState);
}

TEST_F(JbzEncoderTest, StartWithoutHeaderWritesNothing)
{
    ASSERT_EQ(jbzEncodeSetOutputHandler(Context(), &CollectByte, &m_output), jbzOk);
    // The first start takes the place of the header and only moves the state on; the second one
    // begins the encoding, and a third is an error.
    ASSERT_EQ(jbzEncodeStart(Context()), jbzOk);
    EXPECT_EQ(jbzGetState(Context()), jbzStateHeaderWritten);
    ASSERT_EQ(jbzEncodeStart(Context()), jbzOk);
    EXPECT_EQ(jbzGetState(Context()), jbzStateEncoding);
    EXPECT_EQ(jbzEncodeStart(Context()), jbzErrorState);
    EXPECT_TRUE(m_output.empty());
}

TEST_F(JbzEncoderTest, DefaultHeader)
{
    ASSERT_EQ(jbzEncodeSetOutputHandler(Context(), &CollectByte, &m_output), jbzOk);
    ASSERT_EQ(jbzEncodeWriteHeader(Context()), jbzOk);
    // Four single bytes, then width 1, height 1 and stripe height 128 as big-endian 32-bit
    // numbers, then four more bytes: 20 in all.
    EXPECT_EQ(m_output, (Bytes{0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 128, 0, 0, 0, 0}));
}

// Several stripes per image: each ends in ESC SDNORM and the statistics run
// on, as in jbigkit with the same stripe height.
TEST_F(JbzEncoderTest, StripesMatchJbigKit)
{
    const std::uint32_t width = 203, height = 45;
    // jbigkit's own encoder reads the line above the image in the second
    // stripe when stripes are one line high, so that height is checked by
    // decoding only.
    for (std::uint32_t stripe : {1u, 2u, 7u, 16u, 44u, 45u, 128u}) {
        // For 45 lines, stripes of 44 leave a last stripe of one line, 45 makes exactly one stripe
        // and 128 is longer than the image.
        SCOPED_TRACE(stripe);
        SetUp();
        // CollectByte only appends, so the previous round's bytes have to go.
        m_output.clear();
        const Bitmap image = BitmapOfKPage(MakeKPage(Pattern::Text, width, height), width, height);
        Start(width, height, stripe);
        EncodeAll(image);
        // No closing call follows the last line: the output is complete once that line is in.
        EXPECT_EQ(jbzGetState(Context()), jbzStateBetweenStripes);
        if (stripe > 1) {
            EXPECT_TRUE(m_output == EncodeWithJbigKit(image, stripe));
        }
        Bitmap decoded;
        ASSERT_TRUE(DecodeWithJbigKit(m_output, decoded));
        EXPECT_TRUE(decoded.bits == image.bits);
    }
}

TEST_F(JbzEncoderTest, LinesBeyondTheImageAreIgnored)
{
    const Bitmap image = BitmapOfKPage(MakeKPage(Pattern::Checker, 16, 4), 16, 4);
    Start(16, 4, 4);
    EncodeAll(image);
    const Bytes complete = m_output;
    // A fifth line for an image of four reports success but adds no byte.
    EXPECT_EQ(jbzEncodeLine(Context(), image.bits.data()), jbzOk);
    EXPECT_EQ(m_output, complete);
}

TEST_F(JbzEncoderTest, BitsBeyondTheWidthAreIgnored)
{
    Bitmap image;
    image.width = 13;
    image.height = 3;
    image.bits = {0xA5, 0x50, 0x3C, 0xC8, 0xFF, 0xF8};
    Start(13, 3, 3);
    Bitmap dirty = image;
    // At width 13 each line takes two bytes, and the low three bits of the second lie beyond the
    // image. The dirty copy has them set and still has to code like the clean image.
    for (std::size_t i = 1; i < dirty.bits.size(); i += 2) dirty.bits[i] |= 0x07;
    EncodeAll(dirty);
    EXPECT_EQ(m_output, EncodeWithJbigKit(image, 3));
}

TEST_F(JbzEncoderTest, CodedFFIsStuffed)
{
    const std::uint32_t width = 1024, height = 64;
    const Bitmap image = BitmapOfKPage(MakeKPage(Pattern::Noise, width, height), width, height);
    // One stripe for the whole image, so the only marker stands at the very end.
    Start(width, height, height);
    EncodeAll(image);
    std::size_t stuffed = 0;
    // Starts after the 20 header bytes and stops before the last two, the closing ESC SDNORM,
    // whose 0xFF is a real marker and has no zero after it.
    for (std::size_t i = 20; i + 2 < m_output.size(); ++i)
        if (m_output[i] == 0xFF) {
            ASSERT_EQ(m_output[i + 1], 0x00);
            ++stuffed;
        }
    EXPECT_GT(stuffed, 0u) << "noise should code at least one 0xFF";
    Bitmap decoded;
    // Decoding shows that the added zeros are taken out again and the image survives.
    ASSERT_TRUE(DecodeWithJbigKit(m_output, decoded));
    EXPECT_TRUE(decoded.bits == image.bits);
}

TEST_F(JbzEncoderTest, RefusedOutputSticks)
{
    auto refuse = [](jbzContext*, unsigned char, void*) { return 1; };
    ASSERT_EQ(jbzEncodeSetOutputHandler(Context(), refuse, nullptr), jbzOk);
    EXPECT_EQ(jbzEncodeWriteHeader(Context()), jbzErrorOutput);
    // The handler is not what is tested here: the error from the header call remains and blocks
    // the start.
    EXPECT_EQ(jbzEncodeStart(Context()), jbzErrorOutput);
}

}  // namespace
