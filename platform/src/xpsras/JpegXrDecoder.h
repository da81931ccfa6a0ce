// JPEG XR (HD Photo, "image/vnd.ms-photo") images decoded into plain RGB or
// RGBA rows, for renderers that do not read the format. libjxr does the
// decoding in a process of its own (brix-jxrdecode, beside the platform
// library), with limits on its memory, processor time and output, so that a
// damaged image fails its page with a reason instead of ending the job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace xps {

struct DecodedImage {
    int width = 0;
    int height = 0;
    bool alpha = false;                  // RGBA when set, else RGB
    float dpiX = 96;                     // the image's resolution, which sizes it on the page
    float dpiY = 96;
    std::vector<unsigned char> samples;  // rows without padding, 8 bits a sample
};

// What a decoding may take.
struct JpegXrLimits {
    uint64_t maxPixels = uint64_t(1) << 26;        // 64 Mi pixels, 8192 x 8192
    uint64_t maxPixelsPerByte = 4096;              // more than any real coding reaches
    uint64_t maxBytes = uint64_t(1536) << 20;      // the decoder's buffers
    uint64_t maxAddressSpace = uint64_t(2) << 30;  // the decoder process
    unsigned maxSeconds = 20;                      // processor time; twice that on the clock
    std::string program;                           // empty: brix-jxrdecode beside the platform library
};

// The size a JPEG XR container declares, read from its first directory.
struct JpegXrHeader {
    uint32_t width = 0;
    uint32_t height = 0;
};

// True for data that starts with the JPEG XR file signature.
bool IsJpegXr(const std::vector<unsigned char>& data);

// Reads the declared size and checks it, and the image data it points at,
// against the data and the limits; false with the reason.
bool ReadJpegXrHeader(const std::vector<unsigned char>& data, const JpegXrLimits& limits, JpegXrHeader& header,
                      std::string& problem);

// Decodes the first frame; false with the reason when the data cannot be
// read, the decoder fails or passes a limit.
bool DecodeJpegXr(const std::vector<unsigned char>& data, DecodedImage& image, std::string& problem,
                  const JpegXrLimits& limits = JpegXrLimits());

// The decoder program: brix-jxrdecode in the folder of the platform library.
std::string JpegXrDecoderProgram();

}  // namespace xps
}  // namespace platform
