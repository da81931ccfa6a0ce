#pragma once

#include <cstdint>

namespace base {
namespace imaging {

// What the compression stage of the raster chain does.
class ICompressConfiguration {
public:
    virtual ~ICompressConfiguration() = default;
    // 1 Alla5ch, 2 Alla5ch with line markers, 5 JBIG.
    virtual std::int32_t GetCompressType() const = 0;
    // The size budget of a colour page, in bytes.
    virtual std::int32_t GetThreshold() const = 0;
    // Line alignment in pixels; 0 for none.
    virtual std::uint16_t GetAlignmentBytes() const = 0;
};

}  // namespace imaging
}  // namespace base
