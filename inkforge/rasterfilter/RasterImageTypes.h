#pragma once

#include <cstdint>

namespace base {
namespace imaging {

// The image type of a raster description.
enum ImageType : std::int32_t {
    ImageTypeBgra = 0,        // rasterizer output, B, G, R, A; 32 bits per pixel
    ImageTypeCmyk = 1,        // after colour conversion, C, M, Y, K; 8 bits per channel
    ImageTypeK = 2,           // mono K, 8 bits per pixel (1 bit after JBIG compression)
    ImageTypeKPlanes = 3,     // mono page as Alla5ch code streams
    ImageTypeCmykPlanes = 4,  // colour page as Alla5ch code streams
};

// How the data of a raster description is compressed.
enum CompressKind : std::int32_t {
    CompressNone = 0,
    CompressAlla5ch = 1,
    CompressAlla5chMarked = 2,  // every line starts with a 4-byte marker
    CompressJbig = 5,
};

}  // namespace imaging
}  // namespace base
