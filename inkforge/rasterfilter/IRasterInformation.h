#pragma once

#include "inkforge/rasterfilter/RasterImageTypes.h"

#include <cstdint>

namespace base {
namespace imaging {

// The size, layout and compression of a page or of one block of it.
class IRasterInformation {
public:
    virtual ~IRasterInformation() = default;
    virtual std::uint32_t GetWidth() const = 0;
    // Lines; 0 for blocks of compressed data.
    virtual std::uint32_t GetHeight() const = 0;
    // Bytes from the start of one line to the start of the next.
    virtual std::uint32_t GetStride() const = 0;
    virtual std::uint16_t GetBitsPerPixel() const = 0;
    virtual std::int32_t GetImageType() const = 0;
    virtual std::int32_t GetCompressKind() const = 0;
    // Bytes of the data the description stands for.
    virtual std::uint32_t GetDataSize() const = 0;
};

}  // namespace imaging
}  // namespace base
