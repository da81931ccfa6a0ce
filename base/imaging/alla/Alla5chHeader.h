#pragma once

#include <cstdint>
#include <ostream>

#include "base/io/IStreamWriter.h"

namespace base {
namespace imaging {

// The 48-byte record in front of the code streams of an Alla5ch page, all
// fields 32-bit little-endian.
class Alla5chHeader : public base::io::IStreamWriter {
public:
    static constexpr std::uint32_t kSize = 48;
    static constexpr std::uint32_t kSizeFieldsOffset = 32;
    static constexpr std::uint32_t kColorKind = 0x40010100;
    static constexpr std::uint32_t kMonoKind = 0x00000108;
    static constexpr std::uint32_t kConstant1 = 0x00043210;
    static constexpr std::uint32_t kConstant2 = 0x000042A1;  // longest run, 17057
    static constexpr std::uint32_t kConstant3 = 0x00FF0000;

    // Colour: sizes of code streams 0, 1, 2, 3. Mono: 0 and 2, then 0 and 0.
    Alla5chHeader(bool isColor, std::uint32_t planeSize0, std::uint32_t planeSize1,
                  std::uint32_t planeSize2, std::uint32_t planeSize3);
    ~Alla5chHeader() override = default;

    std::ostream& Write(std::ostream& stream) override;

private:
    std::uint32_t m_kind;
    std::uint32_t m_constants[3];
    unsigned char m_zero[12];
    std::uint32_t m_planeSizes[4];
};

namespace alla {
using base::imaging::Alla5chHeader;
}

}  // namespace imaging
}  // namespace base
