#pragma once

#include <cstdint>

namespace base {
namespace imaging {
namespace cst {

// One raster line as the colour engine sees it: a start pointer per channel
// (that channel's byte of the first pixel) and the distance between pixels.
struct CstLine {
    std::uint16_t channelCount;
    std::int16_t pixelStep;
    std::int32_t pixelCount;
    std::uint8_t** channels;
};

}  // namespace cst
}  // namespace imaging
}  // namespace base
