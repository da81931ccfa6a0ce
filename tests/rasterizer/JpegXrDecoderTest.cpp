// The JPEG XR decoder in its own process: the corpus image, damaged copies
// of it (cut short, single bytes flipped, a header that claims a larger
// image) and stand-ins for the decoder program that crash, spin, flood their
// output or exhaust their memory. Every case ends with an image or a reason,
// never with a crash or a stall of the caller.
#include "TestSupport.h"

#include "../../platform/src/xpsras/JpegXrDecoder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>

namespace rastertest {
namespace {

using platform::xps::DecodedImage;
using platform::xps::DecodeJpegXr;
using platform::xps::JpegXrLimits;

using Bytes = std::vector<unsigned char>;

// The JPEG XR image of the corpus file jpegxr-image-interleaved-landscape.xps
// (538 x 475, alpha in a plane of its own), kept as a fuzz seed.
Bytes CorpusImage()
{
    const std::string bytes = ReadFile(BRIX_SOURCE_DIR "/fuzz/seeds/jpegxr_decode/corpus.wdp");
    return Bytes(bytes.begin(), bytes.end());
}

uint32_t Word(const Bytes& data, size_t at)
{
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24;
}

void PutWord(Bytes& data, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) data[at + size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// The value field of a directory entry, by tag.
size_t DirectoryValue(const Bytes& data, uint16_t tag)
{
    const size_t directory = Word(data, 4);
    const unsigned count = data[directory] | data[directory + 1] << 8;
    for (unsigned i = 0; i < count; ++i) {
        const size_t entry = directory + 2 + 12 * i;
        if ((data[entry] | data[entry + 1] << 8) == tag) return entry + 8;
    }
    ADD_FAILURE() << "no tag " << tag;
    return 0;
}

size_t ImageOffset(const Bytes& data) { return Word(data, DirectoryValue(data, 0xBCC0)); }

Bytes Truncated(Bytes data, size_t size)
{
    data.resize(size);
    return data;
}

Bytes Flipped(Bytes data, size_t at)
{
    data[at] ^= 0xFF;
    return data;
}

// The directory claims width x height.
Bytes LargerInDirectory(Bytes data, uint32_t width, uint32_t height)
{
    PutWord(data, DirectoryValue(data, 0xBC80), width);
    PutWord(data, DirectoryValue(data, 0xBC81), height);
    return data;
}

// The coded image's own header claims width x height (16-bit fields of a
// short header, else 32-bit), big-endian, as one less.
Bytes LargerInCodestream(Bytes data, uint32_t width, uint32_t height)
{
    const size_t header = ImageOffset(data);
    EXPECT_EQ(std::memcmp(&data[header], "WMPHOTO", 7), 0);
    const bool shortHeader = (data[header + 10] & 0x80) != 0;
    const int bytes = shortHeader ? 2 : 4;
    for (int i = 0; i < bytes; ++i) {
        data[header + 12 + size_t(i)] = static_cast<unsigned char>((width - 1) >> (8 * (bytes - 1 - i)));
        data[header + 12 + size_t(bytes + i)] = static_cast<unsigned char>((height - 1) >> (8 * (bytes - 1 - i)));
    }
    return data;
}

TEST(JpegXrDecoderTest, CorpusImageDecodesInTheDecoderProcess)
{
    DecodedImage image;
    std::string problem;
    ASSERT_TRUE(DecodeJpegXr(CorpusImage(), image, problem)) << problem;
    EXPECT_EQ(image.width, 538);
    EXPECT_EQ(image.height, 475);
    EXPECT_EQ(image.samples.size(), size_t(image.width) * image.height * (image.alpha ? 4 : 3));
    EXPECT_GT(image.dpiX, 0);
}

// An image with its alpha interleaved with the colour (made with libjxr's
// JxrEncApp -a 3, lossless, from a 40 x 30 image whose alpha is 255 - 3x):
// libjxr leaks on these, which now ends with the decoder's process.
TEST(JpegXrDecoderTest, InterleavedAlphaDecodes)
{
    const std::string bytes = ReadFile(BRIX_SOURCE_DIR "/fuzz/seeds/jpegxr_decode/interleaved-alpha.wdp");
    DecodedImage image;
    std::string problem;
    ASSERT_TRUE(DecodeJpegXr(Bytes(bytes.begin(), bytes.end()), image, problem)) << problem;
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 30);
    ASSERT_TRUE(image.alpha);
    for (int x : {0, 10, 39}) EXPECT_EQ(image.samples[size_t(4 * x + 3)], 255 - 3 * x) << x;
}

TEST(JpegXrDecoderTest, ProgramLiesBesideThePlatformLibrary)
{
    const std::string program = platform::xps::JpegXrDecoderProgram();
    Dl_info info;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&platform::xps::IsJpegXr), &info), 0);
    const std::string library = info.dli_fname;
    EXPECT_EQ(program, library.substr(0, library.rfind('/')) + "/brix-jxrdecode");
    EXPECT_EQ(access(program.c_str(), X_OK), 0) << program;
}

// Damaged copies of the corpus image: each ends with a decoded image of the
// declared size or with a reason; the cases the header check catches are
// refused before any decoding, with what the header says.
TEST(JpegXrDecoderTest, DamagedImagesEndWithAnImageOrAReason)
{
    const Bytes image = CorpusImage();
    const size_t coded = ImageOffset(image);
    struct Damage {
        std::string name;
        Bytes data;
        std::string reason;  // expected in the problem; empty: any outcome but a crash of the caller
    };
    std::vector<Damage> cases = {
        {"cut in the directory", Truncated(image, 40), "header is damaged"},
        {"cut at the image data", Truncated(image, coded + 16), "the image data is cut short"},
        {"cut in half", Truncated(image, image.size() / 2), "the image data is cut short"},
        {"last byte gone", Truncated(image, image.size() - 1), "cut short"},
        {"directory claims 16384 x 16384", LargerInDirectory(image, 16384, 16384),
         "its header declares 16384 x 16384 pixels, more than the 67108864 the decoder accepts"},
        {"directory claims 8000 x 8000", LargerInDirectory(image, 8000, 8000), ""},
        {"codestream claims 16384 x 16384", LargerInCodestream(image, 16384, 16384),
         "the image data is 16384 x 16384 pixels, its header says 538 x 475"},
    };
    // A Transformation tag out of range trips one of libjxr's asserts.
    Bytes turned = image;
    PutWord(turned, DirectoryValue(turned, 0xBC02), 99);
    cases.push_back({"transformation 99", turned, "the JPEG XR decoder crashed on the image (SIGABRT)"});
    // Flips that libjxr meets with a division by zero and a wild read.
    cases.push_back({"byte 11 of the coded image flipped", Flipped(image, coded + 11),
                     "the JPEG XR decoder crashed on the image (SIGFPE)"});
    cases.push_back({"byte 20 of the coded image flipped", Flipped(image, coded + 20),
                     "the JPEG XR decoder crashed on the image (SIGSEGV)"});
    cases.push_back({"byte 13 of the coded image flipped", Flipped(image, coded + 13),
                     "the image data is 743 x 475 pixels, its header says 538 x 475"});
    for (size_t at : {coded + 8, coded + 9, coded + 10, coded + 16, coded + 40, coded + 200, coded + 1000,
                      coded + 20000, image.size() - 100})
        cases.push_back({"byte " + std::to_string(at) + " flipped", Flipped(image, at), ""});
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.name);
        DecodedImage decoded;
        std::string problem;
        const bool ok = DecodeJpegXr(damage.data, decoded, problem);
        if (!damage.reason.empty()) {
            EXPECT_FALSE(ok);
            EXPECT_NE(problem.find(damage.reason), std::string::npos) << problem;
        } else if (ok) {
            EXPECT_EQ(decoded.samples.size(), size_t(decoded.width) * decoded.height * (decoded.alpha ? 4 : 3));
        } else {
            EXPECT_FALSE(problem.empty());
        }
    }
}

TEST(JpegXrDecoderTest, MisbehavingDecoderEndsWithItsReason)
{
    struct Case {
        const char* name;
        const char* program;
        std::function<void(JpegXrLimits&)> limit;
        const char* reason;
    } cases[] = {
        {"crash", FAKE_JXR_CRASH, [](JpegXrLimits&) {}, "the JPEG XR decoder crashed on the image (SIGSEGV)"},
        {"spin", FAKE_JXR_SPIN, [](JpegXrLimits& limits) { limits.maxSeconds = 1; }, "the JPEG XR decoder"},
        {"flood", FAKE_JXR_FLOOD, [](JpegXrLimits&) {}, "the JPEG XR decoder wrote more than the image's size"},
        {"memory", FAKE_JXR_HOG, [](JpegXrLimits& limits) { limits.maxAddressSpace = 64 << 20; },
         "the JPEG XR decoder crashed on the image (SIGABRT)"},
        {"missing", "/nonexistent/brix-jxrdecode", [](JpegXrLimits&) {}, "cannot be started"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        JpegXrLimits limits;
        limits.program = item.program;
        item.limit(limits);
        DecodedImage decoded;
        std::string problem;
        EXPECT_FALSE(DecodeJpegXr(CorpusImage(), decoded, problem, limits));
        EXPECT_NE(problem.find(item.reason), std::string::npos) << problem;
        EXPECT_TRUE(decoded.samples.empty());
    }
}

TEST(JpegXrDecoderTest, ImageOverTheMemoryBudgetIsRefusedByTheDecoder)
{
    JpegXrLimits limits;
    limits.maxBytes = 1 << 20;
    DecodedImage decoded;
    std::string problem;
    EXPECT_FALSE(DecodeJpegXr(CorpusImage(), decoded, problem, limits));
    EXPECT_NE(problem.find("needs more memory than the decoder may use"), std::string::npos) << problem;
}

}  // namespace
}  // namespace rastertest
