/*
 * Turns one printer page record into grey or RGB pixels for viewing. DecodePage is the way in: it
 * checks the size and the pair of compression and image type, answers a record without data with a
 * white page, and passes the rest to the Alla5ch or the JBIG path. Both paths compare the record's
 * line size with its page size, then paint over a buffer from WhitePage. Bad data ends in a
 * std::runtime_error, so a partly decoded image is never returned.
 */
#include "host/brixview/PageImage.h"

#include "base/imaging/alla/Alla5chDecoder.h"

extern "C" {
#include <jbig.h>
}

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace brixview {

namespace {

// These are compared with the record's fields as they stand. DecodePage accepts three pairs:
// compression 1 with 0x09 or 0x8B, and 5 with 0x01.
const int CompressionAlla5ch = 1;
const int CompressionJbig = 5;
const int ImageKBits = 0x01;
const int ImageKPlanes = 0x09;
const int ImageCmykPlanes = 0x8B;

// Larger pages than this are refused rather than allocated: 1 GiB holds an
// A1 sheet in colour at 600 dpi (the paper codes go up to A3).
const std::uint64_t kMaxImageBytes = std::uint64_t(1) << 30;

std::string Size(std::uint32_t width, std::uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

PageImage WhitePage(const PageRecord& page, int components)
{
    const std::uint64_t bytes = std::uint64_t(page.width) * page.height * unsigned(components);
    if (bytes > kMaxImageBytes)
        throw std::runtime_error("the page of " + Size(page.width, page.height) + " pixels is too large to view");
    PageImage image;
    image.width = page.width;
    image.height = page.height;
    image.components = components;
    // White is the starting state that DecodeJbig relies on, as it writes only the black pixels.
    image.pixels.assign(std::size_t(bytes), 0xFF);
    return image;
}

// The record states its size twice. The decoders loop over width and height, so both have to agree
// with the lines in the data before decoding starts.
void CheckLineSize(const PageRecord& page)
{
    if (page.linePixels != page.width || page.lines != page.height)
        throw std::runtime_error("its lines are " + Size(page.linePixels, page.lines) + " pixels, its size " +
                                 Size(page.width, page.height));
}

PageImage DecodeAlla5ch(const PageRecord& page)
{
    const bool colour = page.imageType == ImageCmykPlanes;
    CheckLineSize(page);
    PageImage image = WhitePage(page, colour ? 3 : 1);
    try {
        base::imaging::Alla5chDecoder decoder(colour, page.width, page.height, page.data.data(), page.data.size());
        const std::size_t rowBytes = std::size_t(image.width) * unsigned(image.components);
        for (std::uint32_t y = 0; y < page.height; ++y) {
            const std::uint8_t* line = decoder.DecodeLine();
            std::uint8_t* row = image.pixels.data() + rowBytes * y;
            // Colour lines hold four bytes a pixel and become three. With C 128, M 0 and K 55 the
            // light left is 200, so red is (127 * 200 + 127) / 255 = 100 and green is 200.
            if (colour) {
                for (std::uint32_t x = 0; x < page.width; ++x) CmykToRgb(line + 4 * std::size_t(x), row + 3 * std::size_t(x));
            } else {
                // Grey lines hold the amount of black, the reverse of brightness: 0 becomes 255
                // and 255 becomes 0.
                for (std::uint32_t x = 0; x < page.width; ++x) row[x] = std::uint8_t(255 - line[x]);
            }
        }
        // Called inside the try block, so that a complaint at the end of the data gets the same
        // prefix as one from a line.
        decoder.Finish();
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(std::string("Alla5ch data: ") + error.what());
    }
    return image;
}

// Ties jbigkit's state to a scope, so that it is freed on each of the throws in DecodeJbig too.
struct JbigDecoder {
    JbigDecoder() { jbg_dec_init(&state); }
    ~JbigDecoder() { jbg_dec_free(&state); }
    jbg_dec_state state;
};

PageImage DecodeJbig(const PageRecord& page)
{
    CheckLineSize(page);
    PageImage image = WhitePage(page, 1);
    // The image header (BIH) first: one plane, one layer and the record's
    // size, so that a damaged header never makes jbigkit decode an image
    // larger than the page.
    const std::vector<std::uint8_t>& bih = page.data;
    // Has to come before the header is indexed below, which reads up to byte 11.
    if (bih.size() < 20) throw std::runtime_error("JBIG data: shorter than the 20-byte image header");
    // Reads a big-endian 32-bit number: the bytes 00 00 13 60 give 4960.
    const auto word = [&](std::size_t at) {
        return std::uint32_t(bih[at]) << 24 | std::uint32_t(bih[at + 1]) << 16 | std::uint32_t(bih[at + 2]) << 8 |
               std::uint32_t(bih[at + 3]);
    };
    if (bih[0] != 0 || bih[1] != 0 || bih[2] != 1)
        throw std::runtime_error("JBIG data: the image header asks for resolution layers or planes");
    if (word(4) != page.width || word(8) != page.height)
        throw std::runtime_error("JBIG data: the image header's size is " + Size(word(4), word(8)) +
                                 " pixels, the page record's " + Size(page.width, page.height));
    auto decoder = std::make_unique<JbigDecoder>();
    // An image larger than the record says is refused before it is allocated.
    jbg_dec_maxsize(&decoder->state, page.width, page.height);
    // jbg_dec_in takes a pointer to non-const bytes, and the record is const, hence the copy.
    std::vector<unsigned char> data(page.data.begin(), page.data.end());
    std::size_t used = 0;
    const int result = jbg_dec_in(&decoder->state, data.data(), data.size(), &used);
    // JBG_EAGAIN asks for more input, but all of the data has been handed over, so here it means a
    // truncated image.
    if (result == JBG_EAGAIN) throw std::runtime_error("JBIG data: the image ends early");
    if (result != JBG_EOK) throw std::runtime_error(std::string("JBIG data: ") + jbg_strerror(result));
    if (used != data.size())
        throw std::runtime_error("JBIG data: " + std::to_string(data.size() - used) + " bytes follow the image");
    // A JBIG stream can change its height after the header, so the size is checked again. The loop
    // below reads page.height rows from the plane and would otherwise run past a shorter one.
    const unsigned long width = jbg_dec_getwidth(&decoder->state), height = jbg_dec_getheight(&decoder->state);
    if (width != page.width || height != page.height)
        throw std::runtime_error("JBIG data: the image is " + Size(std::uint32_t(width), std::uint32_t(height)) +
                                 " pixels, the page record's size " + Size(page.width, page.height));
    const unsigned char* plane = jbg_dec_getimage(&decoder->state, 0);
    // Rows are padded to whole bytes: 4961 pixels take (4961 + 7) / 8 = 621 bytes.
    const std::size_t lineBytes = (std::size_t(width) + 7) / 8;
    for (std::uint32_t y = 0; y < page.height; ++y) {
        const unsigned char* bits = plane + lineBytes * y;
        std::uint8_t* row = image.pixels.data() + std::size_t(image.width) * y;
        // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 7 - 2 = 5.
        // A set bit is black.
        for (std::uint32_t x = 0; x < page.width; ++x)
            if ((bits[x / 8] >> (7 - x % 8)) & 1) row[x] = 0;
    }
    return image;
}

}  // namespace

PageImage DecodePage(const PageRecord& page)
{
    if (page.width == 0 || page.height == 0) throw std::runtime_error("the page record has no pixel size");
    const bool alla = page.compression == CompressionAlla5ch &&
                      (page.imageType == ImageCmykPlanes || page.imageType == ImageKPlanes);
    const bool jbig = page.compression == CompressionJbig && page.imageType == ImageKBits;
    if (!alla && !jbig)
        throw std::runtime_error("compression " + std::to_string(page.compression) + " with image type " +
                                 std::to_string(page.imageType) + " is not Alla5ch or JBIG");
    // Stands after the format check, so an unsupported record is refused even when empty. The line
    // size of an empty record is not compared.
    if (page.data.empty()) return WhitePage(page, page.imageType == ImageCmykPlanes ? 3 : 1);
    return alla ? DecodeAlla5ch(page) : DecodeJbig(page);
}

}  // namespace brixview
