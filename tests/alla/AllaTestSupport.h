#pragma once

// Helpers of the alla codec tests: images, encoding and decoding through the
// public interfaces, and a stream reader written from the code tables alone
// (it shares no code with the codec).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/imaging/alla/CoreEnc.h"
#include "base/imaging/alla/Info.h"

namespace alla_test {

using Bytes = std::vector<std::uint8_t>;
using Streams = std::array<Bytes, 5>;

struct Image {
    int width = 0;
    int height = 0;
    int channels = 1;
    Bytes pixels;

    std::size_t stride() const { return static_cast<std::size_t>(width) * channels; }
    std::uint8_t* line(int y) { return pixels.data() + stride() * y; }
    const std::uint8_t* line(int y) const { return pixels.data() + stride() * y; }
};

Image MakeImage(int width, int height, int channels, std::uint8_t fill);
Image NoiseImage(int width, int height, int channels, std::uint32_t seed);
// Text-like strokes, rules and flat boxes on a white page.
Image OfficeImage(int width, int height, int channels, std::uint32_t seed);

// Bits written as '0' and '1' (spaces ignored), padded with 1-bits.
Bytes BitsToBytes(const std::string& bits);

// Alla5ch page encoding: the five code streams.
Streams EncodeAlla5ch(const Image& image);
// Decodes an Alla5ch page with the codec's decoder; readChunk limits the
// bytes each input callback delivers. Fails the test on a decoder error.
Image DecodeAlla5ch(const Streams& streams, int width, int height, int channels, int readChunk = 1024);

// The decoder parameters matching Alla5ch's encoder.
base::imaging::alla::Info Alla5chInfo(int width, int height, int channels);

// Direct codec round trips with any parameters. lineType gives the type of
// each encode_line call (default ordinary).
struct EncodeResult {
    Streams streams;
    std::int64_t terminated = 0;
    std::int32_t error = -1;
};
EncodeResult EncodeWith(base::imaging::alla::Info info, const Image& image,
                        const std::function<int(int line)>& lineType = nullptr,
                        const std::function<void(base::imaging::alla::CoreEnc&, int line)>& afterLine = nullptr);
struct DecodeResult {
    Bytes pixels;
    std::int64_t terminated = 0;
    std::int32_t error = -1;
    int failedLine = -1;
};
DecodeResult DecodeWith(base::imaging::alla::Info info, const Streams& streams, int lines, int lineBytes,
                        int readChunk = 1024);

// Reader of code stream 0 written from the tables (order tables 1 and 2,
// run table 1, marker table 5).
struct Stream0Summary {
    int literals = 0;
    int runs = 0;
    std::int64_t runUnits = 0;
    std::vector<int> orderSwitches;  // table in use after each marker 0
    std::vector<int> markers;
    bool endedWithEoi = false;
    bool malformed = false;
};
Stream0Summary ReadStream0(const Bytes& stream);
// Complete error-table-1 codes in an error stream (the 1-bit padding at its
// end never forms one).
int CountErrorSymbols(const Bytes& stream);

// Renders a generated one-page PDF with mutool at the given resolution into
// an image of 4 (CMYK) or 1 (gray, inverted to K) channels. Empty on failure.
Image RenderOfficePage(int dpi, int channels);

}  // namespace alla_test
