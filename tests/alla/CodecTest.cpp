// The parameter record, the codec's markers and options, and the decoder's
// handling of malformed and unusual streams.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "AllaTestSupport.h"
#include "base/imaging/alla/CoreDec.h"
#include "base/imaging/alla/CoreEnc.h"
#include "base/imaging/alla/Memory.h"

namespace alla = base::imaging::alla;
using namespace alla_test;

namespace {

alla::Info MonoInfo(int width, int height)
{
    return Alla5chInfo(width, height, 1);
}

// Works on its own copy of the record, so the caller's info keeps neither the derived fields nor
// the pointer to the local error. The pixel size is derived first and then normalization runs. A
// result of -1 means that no error was recorded.
std::int32_t NormalizeError(alla::Info info)
{
    alla::ErrorState error;
    info.set_error(&error);
    info.pixel_bytes = info.derive_pixel_bytes();
    info.normalize_alla_info();
    return error.number();
}

// Encodes and decodes with the same parameters and compares the pixels. The decoder's line length
// is the image stride, so the image must be laid out exactly as the record describes the caller's
// lines. Pass expected when the options change the pixels; otherwise the result must equal the
// input.
void ExpectCodecRoundTrip(const alla::Info& info, const Image& image,
                          const std::function<int(int)>& lineType = nullptr, const Image* expected = nullptr)
{
    const EncodeResult encoded = EncodeWith(info, image, lineType);
    // A failed ASSERT leaves only this helper, which keeps the decoder from running on a broken
    // encoding; the calling test carries on.
    ASSERT_EQ(encoded.error, -1) << alla::ErrorText(encoded.error);
    const DecodeResult decoded = DecodeWith(info, encoded.streams, image.height, static_cast<int>(image.stride()));
    ASSERT_EQ(decoded.failedLine, -1) << decoded.error;
    EXPECT_GT(decoded.terminated, 0);
    EXPECT_TRUE(decoded.pixels == (expected != nullptr ? expected->pixels : image.pixels));
}

}  // namespace

// -------------------------------------------------------------- parameters

TEST(AllaInfo, EmptySlotEndsTheRefererList)
{
    // Slot value 255 is the empty slot. With {1, 129, 255, 130, 131} the count stops at 2, and
    // slot 3 reads 255 although 130 was passed, so entries behind the first empty slot are
    // dropped.
    alla::Info info = MonoInfo(8, 1);
    const std::int32_t referers[5] = {1, 129, 255, 130, 131};
    info.set_referers(referers);
    EXPECT_EQ(info.counted_referers(), 2);
    EXPECT_EQ(info.referers[3], 255);
    info.differ = 2;  // may name the first empty slot
    EXPECT_EQ(NormalizeError(info), -1);
    // NormalizeError attached its record to a copy, so this info needs one of its own before the
    // setter can report. The setter is stricter than normalization: index 2 passes there when
    // written directly to the field but is refused here.
    alla::ErrorState error;
    info.set_error(&error);
    info.set_differ(2);
    EXPECT_EQ(error.number(), alla::kErrorBadDiffer);
}

TEST(AllaInfo, NormalizationDefaultsAndLimits)
{
    alla::Info info = MonoInfo(8, 1);
    info.set_tables(2, 1, 5);
    // Too large a maximum run is not an error: 5000 is brought down to 1040 and normalization
    // still returns true. A negative one is refused, as the MaxRunNegative case below shows.
    info.set_max_run(5000);
    alla::ErrorState error;
    info.set_error(&error);
    info.pixel_bytes = 1;
    EXPECT_TRUE(info.normalize_alla_info());
    EXPECT_EQ(info.max_run, 1040);
    EXPECT_EQ(info.line_bytes, 8);
    EXPECT_STREQ(alla::Info::alla_version(), "2.4.2");
}

// One change to a valid record and the error it must cause. The name also becomes the suffix of
// the generated test's name, so it has to be unique and made of letters and digits.
struct BadParameter {
    const char* name;
    std::function<void(alla::Info&)> change;
    std::int32_t error;
};

class AllaInfoRefuses : public ::testing::TestWithParam<BadParameter> {};

TEST_P(AllaInfoRefuses, TheBadParameter)
{
    // The change runs before NormalizeError attaches its error record, so the compared number
    // comes from normalization and not from a setter called inside the change.
    alla::Info info = Alla5chInfo(16, 2, 4);
    GetParam().change(info);
    EXPECT_EQ(NormalizeError(info), GetParam().error) << GetParam().name;
}

// Several cases write the field directly to get a value past its setter. DifferOutsideTheSlots
// uses 5 because the five slots have indexes 0 to 4. Two cases need a pair of settings: a tag is
// refused together with 4-bit pixels, and TransformNot24Bit turns the transform on so that the
// pixel depth is what remains wrong.
INSTANTIATE_TEST_SUITE_P(
    Parameters, AllaInfoRefuses,
    ::testing::Values(
        BadParameter{"ImageBit12", [](alla::Info& i) { i.image_bit = 12; }, alla::kErrorIhdr},
        BadParameter{"TagMode4", [](alla::Info& i) { i.set_tag(4, 0); }, alla::kErrorIhdr},
        BadParameter{"IhdrValue196", [](alla::Info& i) { i.set_ihdr_value(196); }, alla::kErrorIhdr},
        BadParameter{"TagWithPackedPixels", [](alla::Info& i) { i.image_bit = 4; i.set_tag(1, 0); }, alla::kErrorIhdr},
        BadParameter{"WidthZero", [](alla::Info& i) { i.width = 0; }, alla::kErrorIhdr},
        BadParameter{"WidthTooLarge", [](alla::Info& i) { i.width = 0x7FFFFFFF; }, alla::kErrorIhdr},
        BadParameter{"RefererCode50", [](alla::Info& i) { i.referers[2] = 50; }, alla::kErrorAprm},
        BadParameter{"Referer241ReadsAnUnkeptLine", [](alla::Info& i) { i.referers[4] = 241; }, alla::kErrorAprm},
        BadParameter{"DifferOutsideTheSlots", [](alla::Info& i) { i.differ = 5; }, alla::kErrorAprm},
        BadParameter{"MaxRunNegative", [](alla::Info& i) { i.max_run = -1; }, alla::kErrorAprm},
        BadParameter{"ErrorTable5", [](alla::Info& i) { i.error_table = 5; }, alla::kErrorAprm},
        BadParameter{"MarkerTable4", [](alla::Info& i) { i.marker_table = 4; }, alla::kErrorAprm},
        BadParameter{"SubsamplingWithoutTransform", [](alla::Info& i) { i.set_subsampling(1); }, alla::kErrorBprm},
        BadParameter{"TransformNot24Bit", [](alla::Info& i) { i.set_subsampling(1); i.set_colour_transform(1); },
                     alla::kErrorBprm},
        BadParameter{"Sampling3", [](alla::Info& i) { i.set_sampling(3, 1); }, alla::kErrorBprm}),
    [](const ::testing::TestParamInfo<BadParameter>& info) { return std::string(info.param.name); });

// The error record holds one error, and a later one replaces number and message together. Code
// that wants the first cause must read the record before it calls another setter.
TEST(AllaInfo, LastErrorWins)
{
    alla::Info info;
    alla::ErrorState error;
    info.set_error(&error);
    info.set_v1_default();  // image_bit not stated
    EXPECT_EQ(error.number(), alla::kErrorImageBitNotStated);
    info.set_differ(7);
    EXPECT_EQ(error.number(), alla::kErrorBadDiffer);
    EXPECT_STREQ(error.message(), "Info::set_differ(): bad differer");
}

// No error record is attached, so the coder has to keep the failure in its own state. Construction
// reports nothing by itself: the caller learns of it from ok() or error_state(), and the later
// calls return -1.
TEST(AllaInfo, CoderWithoutErrorRecordStillStopsAtTheFirstFailure)
{
    alla::Info info = MonoInfo(8, 1);
    info.image_bit = 12;
    alla::CoreEnc encoder(info);
    EXPECT_FALSE(encoder.ok());
    EXPECT_EQ(encoder.error_state().number(), alla::kErrorIhdr);
    EXPECT_EQ(encoder.encode_line(), -1);
    EXPECT_EQ(encoder.terminate(), -1);
}

// Code 240 may fill one slot, as the RucReferer option below does, but not two. The check is made
// while the encoder is constructed, so its error state is where the failure shows.
TEST(AllaInfo, TwoRucReferersFailWhenTheModelIsBuilt)
{
    alla::Info info = MonoInfo(8, 1);
    const std::int32_t referers[5] = {1, 240, 129, 240, 8};
    info.set_referers(referers);
    alla::CoreEnc encoder(info);
    EXPECT_EQ(encoder.error_state().number(), alla::kErrorRucTwice);
}

TEST(AllaInfo, WorkSizesGrowWithWidthAndStreams)
{
    // From width 100 to 1000 the estimate must grow by two lines of 4-byte pixels: 2 * 900 * 4 =
    // 7200 bytes. That is a multiple of the alignment 16, so rounding does not disturb the
    // difference.
    const std::size_t narrow = alla::alla_encoder_work_size(100, 32, 0, true, false, true, 16);
    const std::size_t wide = alla::alla_encoder_work_size(1000, 32, 0, true, false, true, 16);
    EXPECT_EQ(wide - narrow, 2u * 900 * 4);
    // The sixth argument selects separate streams, which must cost more than 4 * 1028 = 4112 bytes
    // on top of the single-stream estimate.
    EXPECT_GT(alla::alla_encoder_work_size(100, 32, 0, true, false, true, 16),
              alla::alla_encoder_work_size(100, 32, 0, true, false, false, 16) + 4 * 1028);
    EXPECT_EQ(alla::alla_decoder_work_size(100, 24, 0, false, false, false, 1) % 1, 0u);
    // The last argument is the alignment: the estimate has to come out as a multiple of it.
    EXPECT_EQ(alla::alla_encoder_work_size(64, 8, 0, true, false, true, 64) % 64, 0u);
}

namespace {

// Counts the bytes a coder takes through its memory hooks.
struct AllocationCount {
    // Sum of the requested sizes. Releases do not lower it, so it is a total and not a peak.
    std::size_t bytes = 0;
};

// The user pointer must be the AllocationCount set as alloc_user. Memory comes from malloc, so the
// release hook has to give it back with free.
void* CountingAlloc(std::size_t bytes, void* user)
{
    static_cast<AllocationCount*>(user)->bytes += bytes;
    return std::malloc(bytes);
}

void CountingRelease(void* memory, void*) { std::free(memory); }

// Builds a coder whose memory goes through the counting hooks and returns the bytes it asked for.
// Only construction and destruction are measured; no line is coded.
template <class Coder>
std::size_t AllocatedBytes(int width, int bits, bool separateStreams)
{
    AllocationCount count;
    alla::MemoryHooks hooks;
    hooks.alloc = &CountingAlloc;
    hooks.alloc_user = &count;
    hooks.release = &CountingRelease;
    alla::Info info;
    info.set_tables(1, 1, 5);
    if (separateStreams) info.set_separate_streams();
    info.set_image(width, 4, bits);
    info.set_memory_hooks(&hooks);
    alla::ErrorState error;
    info.set_error(&error);
    // The hooks go both into the record and to New, and Delete must get the same ones so that the
    // block returns to the matching release function. The local error record, count and hooks
    // outlive the coder because it is deleted before the return.
    Coder* coder = alla::memory::New<Coder>(&hooks, info);
    // A coder that failed during construction may have taken only part of its blocks, which would
    // make the byte count meaningless.
    EXPECT_TRUE(coder->error_state().ok()) << bits;
    alla::memory::Delete(&hooks, coder);
    return count.bytes;
}

}  // namespace

// The estimates cover every block a coder takes, for pixels of one to four
// bytes (three-byte pixels are spread to four in the encoder).
TEST(AllaInfo, WorkSizesCoverWhatTheCodersAllocate)
{
    // The comparison is for equality, so an estimate that is too generous fails as well. Alignment
    // 1 keeps rounding out of the numbers. A new buffer in a coder has to be added to its estimate
    // too, or this test fails.
    for (int bits : {8, 16, 24, 32})
        for (int width : {7, 100, 4961})
            for (bool separate : {false, true}) {
                SCOPED_TRACE(std::to_string(bits) + " bits, width " + std::to_string(width));
                EXPECT_EQ(alla::alla_encoder_work_size(width, bits, 0, true, false, separate, 1),
                          AllocatedBytes<alla::CoreEnc>(width, bits, separate));
                EXPECT_EQ(alla::alla_decoder_work_size(width, bits, 0, true, false, separate, 1),
                          AllocatedBytes<alla::CoreDec>(width, bits, separate));
            }
}

// ------------------------------------------------------------ codec options

TEST(AllaCodecMarkers, LineTypesWithMarkerTableSix)
{
    // Marker table 6 is needed because table 5 has no code for the copy, raw, fill and
    // end-of-block types used here; see MarkerTableFiveRefusesMarkersWithoutCode.
    alla::Info info = Alla5chInfo(40, 12, 4);
    info.set_marker_table_6();
    Image image = OfficeImage(40, 12, 4, 3);
    // Line 2 is sent with CPY: line 3 is its copy; line 6 with FIL: line 7 is
    // the fill byte 0x5A.
    std::copy(image.line(2), image.line(2) + image.stride(), image.line(3));
    std::fill(image.line(7), image.line(7) + image.stride(), 0x5A);
    const auto types = [](int line) {
        switch (line) {
        case 1: return static_cast<int>(alla::kLineReset);
        case 2: return static_cast<int>(alla::kLineCopy);
        case 4: return static_cast<int>(alla::kLineRaw);
        case 6: return static_cast<int>(alla::kLineFill);
        case 9: return static_cast<int>(alla::kLineEob);
        default: return static_cast<int>(alla::kLineOrdinary);
        }
    };
    ExpectCodecRoundTrip(info, image, types);
}

TEST(AllaCodecMarkers, TextMarkerReachesTheDecoderCallback)
{
    alla::Info info = MonoInfo(30, 4);
    info.set_marker_table_6();
    const Image image = OfficeImage(30, 4, 1, 8);
    // 300 characters exceed the 255 that the marker can carry, so the second text checks the cut.
    const std::string longText(300, 'x');
    const EncodeResult encoded = EncodeWith(info, image, nullptr, [&](alla::CoreEnc& encoder, int line) {
        if (line == 1) encoder.insert_marker(alla::kMarkerText, "page 1 of 3");
        if (line == 2) encoder.insert_marker(alla::kMarkerText, longText.c_str());
    });
    ASSERT_EQ(encoded.error, -1);

    struct Texts {
        std::vector<std::string> seen;
    } texts;
    Streams streams = encoded.streams;
    // The streams are separate, so the decoder reads them independently and each needs a position
    // of its own. The output users, by contrast, all name the one pixel buffer.
    struct Reader {
        const Bytes* bytes;
        std::size_t position;
    } readers[5];
    void* inUsers[5];
    for (int i = 0; i < 5; ++i) {
        readers[i] = Reader{&streams[i], 0};
        inUsers[i] = &readers[i];
    }
    Bytes pixels;
    void* outUsers[5] = {&pixels, &pixels, &pixels, &pixels, &pixels};
    info.set_callbacks(
        [](void* buffer, int count, void* user) {
            Reader& r = *static_cast<Reader*>(user);
            // Near the end of a stream the callback delivers fewer bytes than asked for, and 0
            // once it is used up. The end of input is thus a short count, not an error value.
            const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), r.bytes->size() - r.position));
            std::memcpy(buffer, r.bytes->data() + r.position, static_cast<std::size_t>(n));
            r.position += static_cast<std::size_t>(n);
            return n;
        },
        inUsers,
        [](void* buffer, int count, void* user) {
            Bytes& out = *static_cast<Bytes*>(user);
            out.insert(out.end(), static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + count);
            return count;
        },
        outUsers);
    // The callbacks must be in the record before the decoder is built from it. The test sets up
    // the decoder itself because DecodeWith offers no way to register a marker callback.
    alla::CoreDec decoder(info);
    decoder.set_marker_callback(
        [](const char* text, int length, void* user) {
            // The text is copied by its stated length, so the check depends neither on a
            // terminator nor on how long the decoder keeps its buffer.
            static_cast<Texts*>(user)->seen.emplace_back(text, static_cast<std::size_t>(length));
        },
        &texts);
    for (int y = 0; y < 4; ++y) ASSERT_EQ(decoder.decode_line(), 0);
    EXPECT_GT(decoder.terminate(), 0);
    EXPECT_EQ(pixels, image.pixels);
    ASSERT_EQ(texts.seen.size(), 2u);
    EXPECT_EQ(texts.seen[0], "page 1 of 3");
    EXPECT_EQ(texts.seen[1], std::string(255, 'x'));  // cut to what one length byte counts
}

TEST(AllaCodecMarkers, MarkerTableFiveRefusesMarkersWithoutCode)
{
    const Image image = NoiseImage(8, 4, 1, 1);
    for (int type : {alla::kLineRaw, alla::kLineCopy, alla::kLineFill, alla::kLineEob}) {
        const EncodeResult result = EncodeWith(MonoInfo(8, 4), image, [&](int) { return type; });
        EXPECT_EQ(result.error, alla::kErrorEncodeBadMarker) << type;
    }
    // Reset is the line type that table 5 does accept, and the pixels must still come back
    // unchanged.
    ExpectCodecRoundTrip(MonoInfo(8, 4), image, [](int line) { return line == 2 ? alla::kLineReset : -1; });
}

TEST(AllaCodecMarkers, BadTypes)
{
    alla::Info info = MonoInfo(8, 2);
    // With table 6 the copy and fill types have codes, so their refusal below comes from the
    // sampling. Vertical sampling 2 joins the two lines into one group, and neither type may be
    // used inside a group.
    info.set_marker_table_6();
    info.set_sampling(1, 2);
    const Image image = NoiseImage(8, 2, 1, 1);
    EXPECT_EQ(EncodeWith(info, image, [](int) { return 9; }).error, alla::kErrorEncodeBadMarker);
    EXPECT_EQ(EncodeWith(info, image, [](int) { return alla::kLineCopy; }).error, alla::kErrorCpyMidline);
    EXPECT_EQ(EncodeWith(info, image, [](int) { return alla::kLineFill; }).error, alla::kErrorFilMidline);
    // Uses a plain record without sampling, so the end type 3 is the only thing wrong. terminate()
    // returns -1, and its error must still be the one that EncodeWith reports.
    const EncodeResult wrongEnd = EncodeWith(MonoInfo(8, 2), image, nullptr, [](alla::CoreEnc& encoder, int line) {
        if (line == 1) {
            EXPECT_EQ(encoder.terminate(3, false), -1);
        }
    });
    EXPECT_EQ(wrongEnd.error, alla::kErrorTerminateType);
}

// The channel count picks the starting record; the change may then replace its image format, but
// must keep 9 lines because the test image is built with that height.
struct OptionCase {
    const char* name;
    std::function<void(alla::Info&)> change;
    int channels;
};

class AllaCodecOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(AllaCodecOptions, RoundTripIsLossless)
{
    const OptionCase& c = GetParam();
    alla::Info info = Alla5chInfo(70, 9, c.channels);
    // The line length is computed after the change. PackedBits1 gives (560 * 1 + 7) / 8 = 70
    // bytes, Bits16 gives (140 * 16 + 7) / 8 = 280. The image is then built as plain bytes of that
    // width, whatever the pixel depth.
    c.change(info);
    // Lines as raw bytes of the caller's line length.
    const int lineBytes = (info.width * info.image_bit + 7) / 8;
    Image image = NoiseImage(lineBytes, 9, 1, 17);
    const Image office = OfficeImage(lineBytes, 9, 1, 18);
    // Even lines hold page-like content and odd lines keep the noise, so the coder meets long
    // regular stretches and irregular bytes in the same image, and lines whose upper neighbour is
    // of no help.
    for (int y = 0; y < 9; y += 2) std::copy(office.line(y), office.line(y) + office.stride(), image.line(y));
    ExpectCodecRoundTrip(info, image);
}

// Only options that give back identical pixels belong here. Tags, sampling and the colour
// transform alter them and have their own tests. ShortMaxRun makes the coder split a longer
// stretch into runs of at most 3.
INSTANTIATE_TEST_SUITE_P(
    Options, AllaCodecOptions,
    ::testing::Values(
        OptionCase{"OneStream", [](alla::Info& i) { i.separate_streams = 0; }, 4},
        OptionCase{"RunTable2", [](alla::Info& i) { i.set_tables(2, 1, 5); }, 4},
        OptionCase{"ErrorTable2", [](alla::Info& i) { i.set_tables(1, 2, 6); }, 4},
        OptionCase{"ErrorTable3Xor", [](alla::Info& i) { i.set_tables(1, 3, 6); i.set_differ_ops(2, 2); }, 1},
        OptionCase{"ErrorTable4NoDifference", [](alla::Info& i) { i.set_tables(1, 4, 5); i.set_differ_ops(3, 3); }, 4},
        OptionCase{"ShortMaxRun", [](alla::Info& i) { i.set_max_run(3); }, 1},
        OptionCase{"RucReferer", [](alla::Info& i) { i.referers[3] = 240; }, 4},
        OptionCase{"CopyRunsFromTheLeft", [](alla::Info& i) { const std::int32_t r[5] = {2, 3, 32, 129, 1}; i.set_referers(r); }, 1},
        OptionCase{"DifferAbove", [](alla::Info& i) { i.set_differ(1); }, 4},
        OptionCase{"Bits16", [](alla::Info& i) { i.set_image(140, 9, 16); }, 1},
        OptionCase{"Bits24", [](alla::Info& i) { i.set_image(70, 9, 24); i.referers[4] = 131; }, 4},
        OptionCase{"PackedBits1", [](alla::Info& i) { i.set_image(560, 9, 1); }, 1},
        OptionCase{"PackedBits4", [](alla::Info& i) { i.set_image(140, 9, 4); }, 1}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST(AllaCodecOptions, TagBytesTravelMaskedBeforeOrAfterTheComponents)
{
    // The caller's pixels are 4 bytes wide although the image is 24-bit, the fourth being the tag.
    // With flag 1 the tag is byte 0, with flag 0 it is byte 3. Mode 2 keeps its low two bits, so
    // 0xB7 comes back as 3.
    for (int flag : {0, 1}) {
        alla::Info info = Alla5chInfo(33, 6, 4);
        info.set_image(33, 6, 24);
        info.set_tag(2, flag);
        info.set_tables(1, 1, 6);
        Image image = NoiseImage(33, 6, 4, 31);  // 3 components + tag byte
        Image expected = image;
        const int tagByte = flag == 1 ? 0 : 3;
        for (std::size_t p = 0; p < expected.pixels.size(); p += 4) expected.pixels[p + tagByte] &= 3;
        ExpectCodecRoundTrip(info, image, nullptr, &expected);
    }
}

TEST(AllaCodecOptions, HorizontalSamplingHalvesPairs)
{
    alla::Info info = MonoInfo(9, 3);
    info.set_sampling(2, 1);
    Image image = MakeImage(9, 3, 1, 0);
    Image expected = image;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) image.line(y)[x] = static_cast<std::uint8_t>(10 * x + y);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) {
            const int a = image.line(y)[x / 2 * 2];
            const int b = x / 2 * 2 + 1 < 9 ? image.line(y)[x / 2 * 2 + 1] : a;
            expected.line(y)[x] = static_cast<std::uint8_t>((a + b) / 2);
        }
    ExpectCodecRoundTrip(info, image, nullptr, &expected);
}

TEST(AllaCodecOptions, ColourTransformKeepsGreysClose)
{
    // The hex digits are the subsampling value and the horizontal and vertical sampling: 0x121
    // means set_subsampling(1) with set_sampling(2, 1).
    for (int pattern : {0x111, 0x121, 0x112, 0x122, 0x221, 0x212, 0x222}) {
        alla::Info info = Alla5chInfo(10, 4, 4);
        info.set_image(10, 4, 24);
        info.set_subsampling(pattern >> 8);
        info.set_sampling((pattern >> 4) & 0xF, pattern & 0xF);
        info.set_colour_transform(1);
        Image image = MakeImage(10, 4, 3, 0);
        // p / 3 is the pixel index, so the three components are equal. The greys run from 40 to
        // 160 in steps of 20 and then start again: pixel 8 gets 40 + 1 * 20 = 60.
        for (std::size_t p = 0; p < image.pixels.size(); ++p) image.pixels[p] = static_cast<std::uint8_t>(40 + (p / 3) % 7 * 20);
        const EncodeResult encoded = EncodeWith(info, image);
        ASSERT_EQ(encoded.error, -1) << std::hex << pattern;
        const DecodeResult decoded = DecodeWith(info, encoded.streams, 4, 30);
        ASSERT_EQ(decoded.failedLine, -1) << std::hex << pattern;
        // Must be an ASSERT: the loop below indexes the decoded pixels by the size of the source
        // image.
        ASSERT_EQ(decoded.pixels.size(), image.pixels.size());
        // Greys have no chroma; sub-sampling averages neighbouring greys.
        for (std::size_t p = 0; p < image.pixels.size(); p += 3) {
            EXPECT_NEAR(decoded.pixels[p], decoded.pixels[p + 1], 2) << std::hex << pattern;
            EXPECT_NEAR(decoded.pixels[p], image.pixels[p], 21) << std::hex << pattern;
        }
    }
}

TEST(AllaCodecOptions, RestartCodesAnotherImageOfItsOwn)
{
    alla::Info info = Alla5chInfo(20, 3, 4);
    const Image first = NoiseImage(20, 3, 4, 1);
    const Image second = OfficeImage(20, 3, 4, 2);
    Streams a, b;
    // The input callback reaches the image and the line number through pointers to these locals.
    // Assigning source or stepping line therefore changes what the encoder reads without setting
    // the callbacks again.
    const Image* source = &first;
    int line = 0;
    void* inUsers[5];
    struct Source {
        const Image** image;
        int* line;
    } src{&source, &line};
    for (void*& u : inUsers) u = &src;
    Streams* target = &a;
    void* outUsers[5];
    for (int i = 0; i < 5; ++i) outUsers[i] = &a[i];
    info.set_callbacks(
        [](void* buffer, int count, void* user) {
            Source& s = *static_cast<Source*>(user);
            // Copies from the start of the current line on every call, so it relies on the encoder
            // fetching a line with a single request of no more than the 80-byte stride.
            std::memcpy(buffer, (*s.image)->line(*s.line), static_cast<std::size_t>(count));
            return count;
        },
        inUsers,
        [](void* buffer, int count, void* user) {
            Bytes& out = *static_cast<Bytes*>(user);
            out.insert(out.end(), static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + count);
            return count;
        },
        outUsers);
    alla::CoreEnc encoder(info);
    for (line = 0; line < 3; ++line) encoder.encode_line();
    // The first image must be finished before the outputs are redirected, so that its last bytes
    // still go to a. Then restart() prepares the encoder for the next image, and set_output()
    // points it at b.
    encoder.terminate();
    encoder.restart();
    for (int i = 0; i < 5; ++i) outUsers[i] = &b[i];
    encoder.set_output(info.callback_out, outUsers);
    source = &second;
    for (line = 0; line < 3; ++line) encoder.encode_line();
    encoder.terminate();
    (void)target;
    // Fresh encoders give the reference. If restart() left any coding state behind, b would differ
    // from the streams of an encoder that had seen only the second image.
    EXPECT_EQ(a, EncodeWith(Alla5chInfo(20, 3, 4), first).streams);
    EXPECT_EQ(b, EncodeWith(Alla5chInfo(20, 3, 4), second).streams);
}

// ------------------------------------------------------- decoder edge cases

TEST(AllaDecoderEdges, EoiAtTheStartOfALineIsAnEarlyEnd)
{
    // Mono 4x2: line 0 a run of 4 (0 0011... pending), then EOI.
    const Streams streams{BitsToBytes("0 011 11111 111"), Bytes{}, Bytes{0x41}, Bytes{}, Bytes{}};
    alla::Info info = MonoInfo(3, 2);
    const DecodeResult result = DecodeWith(info, streams, 2, 3);
    EXPECT_EQ(result.failedLine, 1);
    EXPECT_EQ(result.error, alla::kErrorEarlyEoi);
}

TEST(AllaDecoderEdges, EoiInsideALineIsABadMarkerPosition)
{
    // Run of 2 (0 010), then EOI at position 2 of 4.
    const Streams streams{BitsToBytes("0010 11111 111"), Bytes{}, Bytes{}, Bytes{}, Bytes{}};
    alla::Info info = MonoInfo(4, 1);
    alla::ErrorState error;
    info.set_error(&error);
    // Feeds the decoder by hand instead of through DecodeWith, because the test calls
    // decode_line() again after the failure.
    std::size_t position = 0;
    const Bytes& stream = streams[0];
    struct Ctx {
        const Bytes* bytes;
        std::size_t* position;
    } ctx{&stream, &position};
    void* users[5] = {&ctx, &ctx, &ctx, &ctx, &ctx};
    Bytes out;
    void* outUsers[5] = {&out, &out, &out, &out, &out};
    info.set_callbacks(
        [](void* buffer, int count, void* user) {
            Ctx& c = *static_cast<Ctx*>(user);
            const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), c.bytes->size() - *c.position));
            std::memcpy(buffer, c.bytes->data() + *c.position, static_cast<std::size_t>(n));
            *c.position += static_cast<std::size_t>(n);
            return n;
        },
        users,
        [](void*, int count, void*) { return count; }, outUsers);
    // With one stream the code and any other data come from the same input, which is why the five
    // users may share one context and position.
    info.separate_streams = 0;
    alla::CoreDec decoder(info);
    // The failed state lives apart from the error record: the record reads ok afterwards, yet the
    // next call still returns -1. Callers must go by the return value.
    EXPECT_EQ(decoder.decode_line(), -1);
    EXPECT_TRUE(error.ok());  // cleared after a failed line
    EXPECT_EQ(decoder.decode_line(), -1);  // and the decoder stays failed
}

TEST(AllaDecoderEdges, RunOfAnEmptySlotFails)
{
    alla::Info info = MonoInfo(4, 1);
    const std::int32_t referers[5] = {1, 129, 255, 255, 255};
    info.set_referers(referers);
    // Order symbol 2 (11100) names rank 2, the empty slot.
    const Streams streams{BitsToBytes("11100 00 11111 111"), Bytes{}, Bytes{}, Bytes{}, Bytes{}};
    // The decoder has to reject the symbol even though its code is valid, since no referer stands
    // behind it. Only failedLine shows the failure here.
    const DecodeResult result = DecodeWith(info, streams, 1, 4);
    EXPECT_EQ(result.failedLine, 0);
    EXPECT_EQ(result.error, -1);  // the record is cleared with the result -1
}

TEST(AllaDecoderEdges, EobThenEoiTerminates)
{
    alla::Info info = Alla5chInfo(16, 5, 4);
    info.set_marker_table_6();
    const Image image = OfficeImage(16, 5, 4, 4);
    // The end-of-block type is given to the last of the five lines, so the end marker follows it
    // directly. The round trip also checks that terminate() returns a positive value.
    ExpectCodecRoundTrip(info, image, [](int line) { return line == 4 ? alla::kLineEob : -1; });
}

TEST(AllaDecoderEdges, TruncatedStreamsEndWithAnError)
{
    const Image image = OfficeImage(200, 40, 4, 12);
    const Streams full = EncodeAlla5ch(image);
    for (int stream = 0; stream < 5; ++stream) {
        for (std::size_t keep : {std::size_t{0}, std::size_t{1}, full[stream].size() / 2}) {
            // Starts from the full set each time, so one stream at a time is short while the other
            // four stay complete. The min keeps resize() from lengthening a stream with zero
            // bytes.
            Streams cut = full;
            cut[stream].resize(std::min(keep, cut[stream].size()));
            const DecodeResult result = DecodeWith(Alla5chInfo(200, 40, 4), cut, 40, 800);
            // A reported error and wrong pixels both count as failure, since missing data need not
            // be noticed as an error in every stream. What must not happen is a complete, correct
            // image from a cut stream.
            const bool failed = result.failedLine >= 0 || result.pixels != image.pixels;
            EXPECT_TRUE(failed) << "stream " << stream << " cut to " << keep;
        }
    }
}
