#pragma once

#include <cstdint>

namespace base {
namespace imaging {

// A device look-up table: 768 bytes of input curves (curve 0, 1, 2 for blue,
// green and red, 256 bytes each) immediately followed by 17 x 17 x 17 native
// unsigned 32-bit entries C << 24 | M << 16 | Y << 8 | K, red index varying
// fastest, then green, then blue.
class IDlutParameter {
public:
    static constexpr unsigned CurveBytes = 768;
    static constexpr unsigned GridPoints = 17;
    static constexpr unsigned EntryCount = GridPoints * GridPoints * GridPoints;

    virtual ~IDlutParameter() = default;
    // Valid as long as the parameter lives.
    virtual const std::uint8_t* GetLut() const = 0;
};

}  // namespace imaging
}  // namespace base
