// JPEG XR (HD Photo, "image/vnd.ms-photo") images decoded with libjxr into
// plain RGB or RGBA rows, for renderers that do not read the format.
#pragma once

#include <cstddef>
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

// True for data that starts with the JPEG XR file signature.
bool IsJpegXr(const std::vector<unsigned char>& data);

// Decodes the first frame; false with the reason when the data cannot be read.
bool DecodeJpegXr(const std::vector<unsigned char>& data, DecodedImage& image, std::string& problem);

}  // namespace xps
}  // namespace platform
