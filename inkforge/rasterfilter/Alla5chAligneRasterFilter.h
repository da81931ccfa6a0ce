#pragma once

#include "inkforge/rasterfilter/Alla5chRasterFilter.h"

namespace inkforge {
namespace rasterfilter {

// The Alla5ch stage with the encoder's line widened to a multiple of the
// alignment.
class Alla5chAligneRasterFilter : public Alla5chRasterFilter {
public:
    Alla5chAligneRasterFilter(std::uint16_t alignementBytes, std::uint32_t dataSizeThreshold, IRasterFilter* pNext);
    ~Alla5chAligneRasterFilter() override = default;

    // Rounded up to the alignment; 0 gives the alignment.
    std::uint32_t GetAlignedLineBytes(std::uint32_t width) const override;

protected:
    static std::uint32_t RoundUp(std::uint32_t width, std::uint16_t alignment);

    std::uint16_t m_alignementBytes;
};

}  // namespace rasterfilter
}  // namespace inkforge
