// Bit vectors worked out by hand from the code tables. They catch an encoder
// and a decoder that share one misreading of the format.

#include <gtest/gtest.h>

#include <vector>

#include <sstream>

#include "AllaTestSupport.h"
#include "base/imaging/alla/Alla5chHeader.h"
#include "base/imaging/alla/CodeBuffer.h"
#include "base/imaging/alla/CodeTables.h"
#include "base/imaging/alla/CoreDec.h"

namespace alla = base::imaging::alla;
using namespace alla_test;

namespace {

// Keeps what a buffer hands out through Collect: calls lists the byte count of each call in order,
// zero counts included, and bytes joins the data of all calls. With both, a test can check how the
// output was cut into areas as well as what it says.
struct Sink {
    std::vector<int> calls;
    Bytes bytes;
};

// Write callback for OutCodeBuffer, with the Sink passed as the user pointer. Returning count
// reports a complete write; a smaller number is recorded as a write error, as the short writer
// further down shows. A count of 0 appends nothing but is still listed in calls.
int Collect(void* buffer, int count, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    sink.calls.push_back(count);
    const std::uint8_t* data = static_cast<const std::uint8_t*>(buffer);
    sink.bytes.insert(sink.bytes.end(), data, data + count);
    return count;
}

// Spells a code as 0 and 1 characters from its highest bit down, over exactly length bits, so
// leading zeros stay: the code of run 1 gives "00", not "0".
std::string CodeBits(const alla::Code& code)
{
    std::string bits;
    // The index is signed so that it can reach -1 and end the loop; an unsigned one would never be
    // below 0.
    for (int i = static_cast<int>(code.length) - 1; i >= 0; --i) bits += ((code.bits >> i) & 1u) != 0 ? '1' : '0';
    return bits;
}

// FindGroup picks the group that holds the symbol, MakeCode builds the code from that group, and
// CodeBits turns it into text that can be compared and printed. The caller passes the group count
// because the table is a bare pointer.
std::string SymbolBits(const alla::CodeGroup* table, int groups, int symbol)
{
    const int group = alla::FindGroup(table, groups, symbol);
    EXPECT_GE(group, 0);
    return CodeBits(alla::MakeCode(table[group], symbol));
}

}  // namespace

// ----------------------------------------------------------------- packer

TEST(AllaBitPacker, ThreeBitsThenThirtyOnesStoreWordBFFFFFFF)
{
    alla::ErrorState error;
    Sink sink;
    alla::OutCodeBuffer buffer(nullptr, &error, Collect, &sink);
    buffer.put(3, 0x5);
    buffer.put(30, 0x3FFFFFFF);
    // bits() counts everything put so far, 3 + 30, including the 32 bits that already make up a
    // full word.
    EXPECT_EQ(buffer.bits(), 33u);
    buffer.flush();
    // The stored word, then the one bit left over padded with 1-bits.
    EXPECT_EQ(sink.bytes, (Bytes{0xBF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// A lone 1 becomes 1111 1111 = 0xFF and a lone 0 becomes 0111 1111 = 0x7F. The 0 case matters
// most: padding that merely repeated the last bit would also give 0xFF for the 1.
TEST(AllaBitPacker, FlushOfOneBitPadsWithOnes)
{
    for (std::uint32_t bit : {1u, 0u}) {
        alla::ErrorState error;
        Sink sink;
        alla::OutCodeBuffer buffer(nullptr, &error, Collect, &sink);
        buffer.put(1, bit);
        buffer.flush();
        EXPECT_EQ(sink.bytes, Bytes{static_cast<std::uint8_t>(bit != 0 ? 0xFF : 0x7F)});
    }
}

TEST(AllaBitPacker, ExactAreaIsHandedOutWhileCodingAndFlushCallsWithZero)
{
    alla::ErrorState error;
    Sink sink;
    alla::OutCodeBuffer buffer(nullptr, &error, Collect, &sink);
    // 256 words of 4 bytes fill one 1024-byte area exactly. The counter makes each word different,
    // so the last bytes prove which word came last: 0x01020304 + 255 = 0x01020403.
    for (int i = 0; i < 256; ++i) buffer.put(32, 0x01020304u + static_cast<std::uint32_t>(i));
    EXPECT_EQ(sink.calls, std::vector<int>{1024});
    // With nothing left over, flush still calls the callback, with a count of 0, so a callback has
    // to cope with an empty hand-out.
    buffer.flush();
    EXPECT_EQ(sink.calls, (std::vector<int>{1024, 0}));
    EXPECT_EQ(sink.bytes[0], 0x01);
    EXPECT_EQ(sink.bytes[3], 0x04);
    EXPECT_EQ(sink.bytes[1023], 0x03);  // last word 0x01020403
    EXPECT_TRUE(error.ok());
}

TEST(AllaBitPacker, WordBoundaryPutsAndHighBitsOfValuesAreIgnored)
{
    alla::ErrorState error;
    Sink sink;
    alla::OutCodeBuffer buffer(nullptr, &error, Collect, &sink);
    buffer.put(32, 0xDEADBEEF);        // exactly one word: no bit left over
    // The second word is made of this put and the next: the low 4 bits of 0xFFFFFFF0 are 0, then
    // come 28 ones, giving 0F FF FF FF. Without the masking, the high bits would spill over bits
    // that are already in the word.
    buffer.put(4, 0xFFFFFFF0u);        // a negative value: only its low 4 bits
    buffer.put(28, 0xFFFFFFFFu);
    buffer.put(8, static_cast<std::uint32_t>(-128));  // error byte 0x80
    buffer.flush();
    EXPECT_EQ(sink.bytes, (Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0x0F, 0xFF, 0xFF, 0xFF, 0x80}));
}

TEST(AllaBitPacker, ShortWriteIsRecordedAndLaterOutputDropped)
{
    alla::ErrorState error;
    // Reports one byte less than it was given; the condition keeps an empty call at 0 instead of
    // -1.
    auto shortWriter = [](void*, int count, void*) { return count > 0 ? count - 1 : 0; };
    alla::OutCodeBuffer buffer(nullptr, &error, shortWriter, nullptr);
    // 300 words are 1200 bytes, so one full area of 1024 reaches the callback, which admits to
    // 1023. The failed area is not counted as handed out, and handed_bytes stays at 0.
    for (int i = 0; i < 300; ++i) buffer.put(32, 0);
    EXPECT_EQ(error.number(), alla::kErrorWriteCallback);
    EXPECT_EQ(buffer.handed_bytes(), 0);
}

// ------------------------------------------------------------ code tables

TEST(AllaCodeTables, WorkedRunAndErrorCodes)
{
    // The literals are split where the prefix ends and the offset begins. In run table 1 the
    // prefix 111110 starts at 256 - 94 = 162 and has 9 offset bits, up to 673; 111111 starts at
    // 674 and has 14, so it ends at 674 + 16383 = 17057, the longest run.
    EXPECT_EQ(SymbolBits(alla::RunTable(1), 16, 256), "111110" "001011110");  // offset 94
    EXPECT_EQ(SymbolBits(alla::RunTable(1), 16, 17057), "111111" "11111111111111");
    // Table 2 ends much earlier: its prefix 11111 starts at 17 and has 10 offset bits, 17 + 1023 =
    // 1040.
    EXPECT_EQ(SymbolBits(alla::RunTable(2), 16, 1040), "11111" "1111111111");
    // In error table 1 this is prefix, sign bit and an offset of 48 from magnitude 80. Table 3
    // gives the same symbol a 4-bit code of its own.
    EXPECT_EQ(SymbolBits(alla::ErrorTable(1), 10, -128), "1111" "1" "110000");
    EXPECT_EQ(SymbolBits(alla::ErrorTable(3), 10, -128), "0111");
}

// One symbol with its expected code. The name appears only in the failure message; the table is
// chosen by the pointer and its group count.
struct TableCase {
    const char* name;
    const alla::CodeGroup* table;
    int groups;
    int symbol;
    const char* bits;
};

class AllaCodeTableCase : public ::testing::TestWithParam<TableCase> {};

TEST_P(AllaCodeTableCase, SymbolHasTheTableCode)
{
    const TableCase& c = GetParam();
    EXPECT_EQ(SymbolBits(c.table, c.groups, c.symbol), c.bits) << c.name << " " << c.symbol;
}

// Several symbols sit on both sides of a prefix change, where an offset wrong by one shows: 25 and
// 26, or 673 and 674, in run table 1. Error table 3 stores the magnitude itself, so -4 ends in
// 0000100, while table 4 stores negative values less one: -1 is 1 0000000 and -128 is 1 1111111.
INSTANTIATE_TEST_SUITE_P(
    Tables, AllaCodeTableCase,
    ::testing::Values(TableCase{"order1", alla::OrderTable(1), 7, 0, "0"},
                      TableCase{"order1", alla::OrderTable(1), 7, 5, "10"},
                      TableCase{"order1", alla::OrderTable(1), 7, 4, "11110"},
                      TableCase{"order1", alla::OrderTable(1), 7, 6, "11111"},
                      TableCase{"order2", alla::OrderTable(2), 7, 0, "10"},
                      TableCase{"order2", alla::OrderTable(2), 7, 5, "0"},
                      TableCase{"run1", alla::RunTable(1), 16, 1, "00"},
                      TableCase{"run1", alla::RunTable(1), 16, 5, "1001"},
                      TableCase{"run1", alla::RunTable(1), 16, 25, "1101111"},
                      TableCase{"run1", alla::RunTable(1), 16, 26, "111000000"},
                      TableCase{"run1", alla::RunTable(1), 16, 673, "111110111111111"},
                      TableCase{"run1", alla::RunTable(1), 16, 674, "11111100000000000000"},
                      TableCase{"run2", alla::RunTable(2), 16, 4, "1101"},
                      TableCase{"run2", alla::RunTable(2), 16, 17, "111110000000000"},
                      TableCase{"error1", alla::ErrorTable(1), 10, 0, "000"},
                      TableCase{"error1", alla::ErrorTable(1), 10, -1, "010"},
                      TableCase{"error1", alla::ErrorTable(1), 10, -3, "01111"},
                      TableCase{"error1", alla::ErrorTable(1), 10, 127, "1111" "0" "101111"},
                      TableCase{"error2", alla::ErrorTable(2), 10, -1, "0011"},
                      TableCase{"error2", alla::ErrorTable(2), 10, 3, "0101"},
                      TableCase{"error2", alla::ErrorTable(2), 10, -70, "11111" "1" "000000"},
                      TableCase{"error3", alla::ErrorTable(3), 10, 2, "0001"},
                      TableCase{"error3", alla::ErrorTable(3), 10, 64, "0110"},
                      TableCase{"error3", alla::ErrorTable(3), 10, 0, "1" "0" "0000000"},
                      TableCase{"error3", alla::ErrorTable(3), 10, -4, "1" "1" "0000100"},
                      TableCase{"error4", alla::ErrorTable(4), 10, 5, "0" "0000101"},
                      TableCase{"error4", alla::ErrorTable(4), 10, -1, "1" "0000000"},
                      TableCase{"error4", alla::ErrorTable(4), 10, -128, "1" "1111111"},
                      TableCase{"marker5", alla::MarkerTable(5), 4, 2, "111"},
                      TableCase{"marker6", alla::MarkerTable(6), 4, 1, "1000001"},
                      TableCase{"marker6", alla::MarkerTable(6), 4, 7, "1010100"},
                      TableCase{"tag3", alla::TagTable(3), 6, 3, "1011"},
                      TableCase{"tag2", alla::TagTable(2), 6, 2, "110"}));

// ----------------------------------------------------------------- header

TEST(AllaHeader, ColourHeaderBytes)
{
    std::ostringstream out;
    // The four numbers end up in the last 16 of the 48 bytes, each as a 32-bit little-endian word.
    // Comparing the whole header also catches a field that changed its width or place.
    base::imaging::Alla5chHeader(true, 10, 20, 30, 40).Write(out);
    const Bytes expected = {32, 0, 0, 0, 0x00, 0x01, 0x01, 0x40, 0x10, 0x32, 0x04, 0x00, 0xA1, 0x42, 0, 0,
                            0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0};
    const std::string text = out.str();
    // Building Bytes from the text converts each char to an unsigned byte, so 0xA1 and 0xFF
    // compare correctly even where char is signed.
    EXPECT_EQ(Bytes(text.begin(), text.end()), expected);
}

TEST(AllaHeader, MonoKindWord)
{
    std::ostringstream out;
    base::imaging::Alla5chHeader(false, 1, 2, 0, 0).Write(out);
    const std::string text = out.str();
    // Fatal, because the iterator ranges below would run past the end of a shorter header.
    ASSERT_EQ(text.size(), 48u);
    // Bytes 4 to 7 are 08 01 00 00 for mono, where the colour header has 00 01 01 40.
    EXPECT_EQ(Bytes(text.begin() + 4, text.begin() + 8), (Bytes{0x08, 0x01, 0x00, 0x00}));
    EXPECT_EQ(Bytes(text.begin() + 32, text.begin() + 40), (Bytes{1, 0, 0, 0, 2, 0, 0, 0}));
}

// ------------------------------------------------------------- tiny pages

struct GoldenPage {
    const char* name;
    Image image;
    Streams expected;
};

// Makes an image from literal bytes, line by line with the channels of a pixel side by side.
// MakeImage sets the geometry and its fill is replaced as a whole, so the list must hold width x
// height x channels bytes: 3 x 2 x 4 = 24 for colour3x2.
Image Pixels(int width, int height, int channels, Bytes pixels)
{
    Image image = MakeImage(width, height, channels, 0);
    image.pixels = std::move(pixels);
    return image;
}

class AllaGoldenPage : public ::testing::TestWithParam<GoldenPage> {};

TEST_P(AllaGoldenPage, EncodesToTheHandWorkedBitsAndDecodesBack)
{
    const GoldenPage& page = GetParam();
    const Streams streams = EncodeAlla5ch(page.image);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(streams[i], page.expected[i]) << page.name << " stream " << i;
    // The decoder reads the expected streams, not the encoder's output, so each side is held to
    // the hand-worked bits on its own.
    const Image decoded = DecodeAlla5ch(page.expected, page.image.width, page.image.height, page.image.channels);
    EXPECT_EQ(decoded.pixels, page.image.pixels) << page.name;
}

// 2x1 colour, C 254 in both pixels: literal (10) with C error -1 (010) and
// M, Y, K error 0 (000), then a left-value run of 1 pending to the end,
// written before EOI: 0 00, escape 11111, EOI 111.
// 3x2 colour, line 0 A A B (A all 0, B all 255), line 1 B B B: literal (10,
// errors +1 = 001), run 1 by the left value (0 00), run 1 by the pixel above
// at rank 1 written as symbol 0 after the run (pending), line 1: the pending
// run (0 00), then a run of 3 by the left value at rank 1 (0 011), EOI.
// Mono 4x1, 0 0 5 5: run 2 (0 010), literal 5 (10, error 100 0 01), run 1
// pending (0 00), EOI.
INSTANTIATE_TEST_SUITE_P(
    Pages, AllaGoldenPage,
    ::testing::Values(
        GoldenPage{"colour2x1", Pixels(2, 1, 4, {254, 255, 255, 255, 254, 255, 255, 255}),
                   Streams{BitsToBytes("10 000 11111 111"), BitsToBytes("000"), BitsToBytes("010"),
                           BitsToBytes("000"), BitsToBytes("000")}},
        GoldenPage{"colour3x2",
                   Pixels(3, 2, 4, {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255,
                                    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}),
                   Streams{BitsToBytes("10 000 000 0011 11111 111"), BitsToBytes("001"), BitsToBytes("001"),
                           BitsToBytes("001"), BitsToBytes("001")}},
        GoldenPage{"mono4x1", Pixels(4, 1, 1, {0, 0, 5, 5}),
                   Streams{BitsToBytes("0010 10 000 11111 111"), Bytes{}, BitsToBytes("100001"), Bytes{},
                           Bytes{}}}),
    [](const ::testing::TestParamInfo<GoldenPage>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ 0x41 filler

TEST(AllaFiller, MonoPageAllInitialAboveLongestRunFillsOnlyStreamTwo)
{
    // One pixel wider than the longest run, so the 34116 pixels cannot be a single run. No literal
    // means no error symbol: the one error stream a mono page uses gets the filler byte, and the
    // other three stay empty.
    const Image page = MakeImage(17058, 2, 1, 0);
    const Streams streams = EncodeAlla5ch(page);
    EXPECT_EQ(streams[2], Bytes{0x41});
    EXPECT_TRUE(streams[1].empty());
    EXPECT_TRUE(streams[3].empty());
    EXPECT_TRUE(streams[4].empty());
    // Runs of 17057 and the rest of both lines: 2 x 17058 units, no literal.
    const Stream0Summary summary = ReadStream0(streams[0]);
    EXPECT_EQ(summary.literals, 0);
    EXPECT_EQ(summary.runUnits, 2 * 17058);
    EXPECT_TRUE(summary.endedWithEoi);
    EXPECT_EQ(DecodeAlla5ch(streams, 17058, 2, 1).pixels, page.pixels);
}

TEST(AllaFiller, ColourPageWithoutLiteralFillsStreamsOneToFour)
{
    Image page = MakeImage(40, 3, 4, 255);
    for (int x = 0; x < 40; ++x) page.line(1)[x * 4] = 255;  // still initial
    // All 120 pixels equal 255, the initial value of a colour page, so none of the four channels
    // has an error to write.
    const Streams streams = EncodeAlla5ch(page);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(streams[i], Bytes{0x41}) << i;
}

// A page of nothing but the initial value that ends before its run reaches
// the longest run still ends stream 0 with that run and EOI: the decoder
// needs both.
TEST(AllaFiller, SmallPageOfInitialValueEndsStreamZeroWithItsRun)
{
    // The first page is one run of 300 that passes over two line ends; the second is exactly the
    // longest run, 17057.
    for (const Image& page : {MakeImage(100, 3, 4, 255), MakeImage(17057, 1, 1, 0)}) {
        SCOPED_TRACE(page.channels);
        const Streams streams = EncodeAlla5ch(page);
        const Stream0Summary summary = ReadStream0(streams[0]);
        EXPECT_EQ(summary.literals, 0);
        EXPECT_EQ(summary.runUnits, page.width * page.height);
        EXPECT_TRUE(summary.endedWithEoi);
        for (int i : page.channels == 4 ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{2})
            EXPECT_EQ(streams[i], Bytes{0x41}) << i;
        EXPECT_EQ(DecodeAlla5ch(streams, page.width, page.height, page.channels).pixels, page.pixels);
    }
}

// ----------------------------------------------------------- order switch

TEST(AllaOrderSwitch, DecoderReadsOrderTableTwoAfterMarkerZero)
{
    // Mono 3x1 by hand: literal with table 1 (10), marker 0 (11111 0), then
    // two literals with table 2 (0 0), EOI (11111 111). Errors in stream 2:
    // +9 (101 0 001), -9 (101 1 001), 0 (000).
    const Streams streams{BitsToBytes("10 11111 0 0 0 11111 111"), Bytes{},
                          BitsToBytes("1010001 1011001 000"), Bytes{}, Bytes{}};
    // In table 2 the single bit 0 is a literal; in table 1 it would be order symbol 0, a run. The
    // pixels therefore come out right only if the switch applies to the very next code. The errors
    // give 0 + 9 = 9, 9 - 9 = 0 and 0 + 0 = 0.
    const DecodeResult result = DecodeWith(Alla5chInfo(3, 1, 1), streams, 1, 3);
    EXPECT_EQ(result.failedLine, -1) << result.error;
    EXPECT_EQ(result.pixels, (Bytes{9, 0, 0}));
}

TEST(AllaOrderSwitch, EncoderSwitchesToTableTwoAfterLiteralLinesAndBack)
{
    // Lines 0 and 1: distinct values, all literals -> marker 0, table 2.
    // Line 2: segments copied straight from line 1 and shifted by one, so
    // that runs of the pixel above and of the pixel above left alternate,
    // each written as order symbol 0 -> marker 0, back to table 1.
    const int width = 80;
    Image image = MakeImage(width, 3, 1, 0);
    // The values lie between 1 and 251, so the initial value 0 never occurs. 37 and 251 share no
    // factor and the line is shorter than 251, so no value repeats within a line.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < width; ++x) image.line(y)[x] = static_cast<std::uint8_t>(1 + (x * 37 + y * 101) % 251);
    int x = 0;
    for (int segment = 0; x < width; ++segment) {
        const int length = 3 + segment % 3;
        for (int i = 0; i < length && x < width; ++i, ++x)
            image.line(2)[x] = image.line(1)[segment % 2 == 0 || x == 0 ? x : x - 1];
    }
    const Streams streams = EncodeAlla5ch(image);
    const Stream0Summary summary = ReadStream0(streams[0]);
    ASSERT_FALSE(summary.malformed);
    // Fatal, because the entries are indexed next. Each one names the table switched to.
    ASSERT_EQ(summary.orderSwitches.size(), 2u);
    EXPECT_EQ(summary.orderSwitches[0], 2);
    EXPECT_EQ(summary.orderSwitches[1], 1);
    EXPECT_EQ(DecodeAlla5ch(streams, width, 3, 1).pixels, image.pixels);
}
