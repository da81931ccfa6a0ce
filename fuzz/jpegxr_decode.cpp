// Fuzzes the JPEG XR path of the rasterization service: the header check,
// the decoder process and the reading of its answer. A fault of the decoder
// on any input must come back as a reason, never end this process.
#include "../platform/src/xpsras/JpegXrDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<unsigned char> bytes(data, data + size);
    platform::xps::JpegXrLimits limits;
    limits.maxSeconds = 2;
    platform::xps::DecodedImage image;
    std::string problem;
    const bool decoded = platform::xps::DecodeJpegXr(bytes, image, problem, limits);
    if (decoded != problem.empty()) std::abort();
    if (decoded && image.samples.size() != size_t(image.width) * size_t(image.height) * (image.alpha ? 4 : 3))
        std::abort();
    return 0;
}
