#pragma once

#include "inkforge/rasterfilter/Alla5chAligneRasterFilter.h"

namespace inkforge {
namespace rasterfilter {

// The aligned Alla5ch stage whose every line starts with a 4-byte marker:
// FF FF FF FF on colour pages, FF 00 00 00 on mono pages.
class Alla5chAddMarkerRasterFilter : public Alla5chAligneRasterFilter {
public:
    static constexpr std::uint32_t MarkerSize = 4;

    Alla5chAddMarkerRasterFilter(std::uint16_t alignementBytes, std::uint32_t dataSizeThreshold,
                                 IRasterFilter* pNext);
    ~Alla5chAddMarkerRasterFilter() override = default;

    // width + 8 rounded up to the alignment.
    std::uint32_t GetAlignedLineBytes(std::uint32_t width) const override;
    std::uint32_t WriteLineMarker(base::imaging::Alla5ch& alla5ch) const override;
    std::int32_t GetCompressKind() const override;
};

}  // namespace rasterfilter
}  // namespace inkforge
