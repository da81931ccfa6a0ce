#pragma once

#include <cstddef>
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
    // A K block only: writes the line screened, count pixels (its own, then
    // K 0) as bits at pBits, pixel i black where its K reaches
    // thresholds[i % 64], without the K line being written anywhere.
    virtual void WriteScreenedLine(std::uint32_t line, const std::uint8_t* thresholds, std::uint8_t* pBits,
                                   std::size_t count) const = 0;
};

}  // namespace rasterfilter
}  // namespace inkforge
