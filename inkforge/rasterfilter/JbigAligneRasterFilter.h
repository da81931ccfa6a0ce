#pragma once

#include "inkforge/rasterfilter/JbigRasterFilter.h"

namespace inkforge {
namespace rasterfilter {

// The JBIG stage with the encoder's line widened to a multiple of the
// alignment; the added pixels are white.
class JbigAligneRasterFilter : public JbigRasterFilter {
public:
    JbigAligneRasterFilter(IRasterFilter* pNext, std::uint16_t alignementBytes);
    ~JbigAligneRasterFilter() override = default;

    // Rounded up to the alignment; 0 gives the alignment.
    std::uint32_t GetAlignedLineBytes(std::uint32_t width) const override;

private:
    std::uint16_t m_alignementBytes;
};

}  // namespace rasterfilter
}  // namespace inkforge
