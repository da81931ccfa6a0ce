#pragma once

#include <cstdint>

namespace inkforge {
namespace rasterfilter {

// A block whose lines are made as they are read: besides its data, the
// next link may have each line written straight into memory of its own.
class ILineSource {
public:
    virtual ~ILineSource() = default;
    // Writes the stride bytes of the block's line (counted from 0) to pOut.
    virtual void WriteLine(std::uint32_t line, std::uint8_t* pOut) const = 0;
};

}  // namespace rasterfilter
}  // namespace inkforge
