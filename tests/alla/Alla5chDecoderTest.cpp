// The Alla5ch page decoder on page data as the compression stage passes it
// on (header, then the five code streams): the encoder's lines come back, and
// damaged data is refused with what is wrong instead of decoding garbage.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "AllaTestSupport.h"
#include "base/imaging/alla/Alla5chDecoder.h"
#include "base/imaging/alla/Alla5chHeader.h"

using base::imaging::Alla5chDecoder;
using base::imaging::Alla5chHeader;
using namespace alla_test;

namespace {

// The page data of an image: header and streams as the stage writes them.
Bytes PageData(const Image& image)
{
    const Streams streams = EncodeAlla5ch(image);
    const bool colour = image.channels == 4;
    Alla5chHeader header(colour, std::uint32_t(streams[0].size()), std::uint32_t(streams[colour ? 1 : 2].size()),
                         colour ? std::uint32_t(streams[2].size()) : 0, colour ? std::uint32_t(streams[3].size()) : 0);
    std::ostringstream out;
    header.Write(out);
    const std::string text = out.str();
    Bytes data(text.begin(), text.end());
    for (const Bytes& stream : streams) data.insert(data.end(), stream.begin(), stream.end());
    return data;
}

Bytes Decode(const Image& image, const Bytes& data)
{
    Alla5chDecoder decoder(image.channels == 4, std::uint32_t(image.width), std::uint32_t(image.height), data.data(),
                           data.size());
    Bytes pixels;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* line = decoder.DecodeLine();
        pixels.insert(pixels.end(), line, line + decoder.GetStride());
    }
    decoder.Finish();
    return pixels;
}

TEST(Alla5chDecoder, GivesBackTheLinesTheEncoderWasGiven)
{
    const Image images[] = {OfficeImage(211, 97, 4, 1), OfficeImage(300, 64, 1, 2), NoiseImage(33, 17, 4, 3),
                            NoiseImage(18000, 2, 1, 4), MakeImage(40, 9, 4, 0), MakeImage(1, 1, 1, 255)};
    for (const Image& image : images) {
        SCOPED_TRACE(std::to_string(image.width) + " x " + std::to_string(image.height) + " x " +
                     std::to_string(image.channels));
        EXPECT_EQ(Decode(image, PageData(image)), image.pixels);
    }
}

TEST(Alla5chDecoder, DamagedDataSaysWhatIsWrong)
{
    const Image colour = OfficeImage(120, 80, 4, 5);
    const Image mono = OfficeImage(120, 80, 1, 6);
    const Bytes good = PageData(colour);
    // The last stream takes what the header does not list: cut it, or cut
    // into the listed ones.
    Bytes cut = good;
    cut.resize(good.size() - 20);
    Bytes cutDeep = good;
    cutDeep.resize(good.size() - good.size() / 3);
    Bytes listedTooMuch = good;
    listedTooMuch[32 + 3] = 0x7F;
    Bytes notAHeader = good;
    notAHeader[0] = 0x31;
    Bytes scrambled = good;
    for (std::size_t i = 60; i < 120; ++i) scrambled[i] = std::uint8_t(scrambled[i] * 7 + 13);
    const struct {
        const char* name;
        const Image* image;
        Bytes data;
        const char* text;
    } cases[] = {
        {"shorter than a header", &colour, Bytes(good.begin(), good.begin() + 47), "shorter than the 48-byte Alla5ch header"},
        {"no header", &colour, notAHeader, "does not start with an Alla5ch header"},
        {"a mono header on a colour page", &colour, PageData(mono), "colour page but its Alla5ch header is a mono one"},
        {"a colour header on a mono page", &mono, good, "mono page but its Alla5ch header is a colour one"},
        {"sizes past the data", &colour, listedTooMuch, "bytes of code streams but the page holds"},
        {"cut short", &colour, cut, "the code streams"},
        {"cut into the listed streams", &colour, cutDeep, "bytes of code streams but the page holds"},
        {"scrambled", &colour, scrambled, "the code streams"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Decode(*c.image, c.data);
            ADD_FAILURE() << "decoded";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.text), std::string::npos) << error.what();
        }
    }
}

}  // namespace
