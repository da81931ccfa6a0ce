#pragma once

#include <cstdint>

namespace base {
namespace imaging {

// Edge-enhancement settings of a DACS file: three flags, five fields per
// colour channel (0 to 3) and a 256-row table per channel. A channel above 3
// or a row above 255 throws std::out_of_range.
class IEEParameter {
public:
    static constexpr unsigned ChannelCount = 4;
    static constexpr unsigned TableRows = 256;

    virtual ~IEEParameter() = default;
    virtual std::uint8_t GetFlag1() const = 0;  // byte 4 bit 6
    virtual std::uint8_t GetFlag2() const = 0;  // byte 4 bit 5
    virtual std::uint8_t GetFlag3() const = 0;  // byte 4 bit 7
    virtual std::uint16_t GetFieldA(unsigned channel) const = 0;
    virtual std::uint16_t GetFieldB(unsigned channel) const = 0;
    virtual std::uint16_t GetFieldC(unsigned channel) const = 0;  // 12 bits
    virtual std::uint16_t GetFieldD(unsigned channel) const = 0;
    virtual std::uint16_t GetFieldE(unsigned channel) const = 0;
    virtual std::uint8_t GetTableValue(unsigned channel, unsigned row) const = 0;
};

}  // namespace imaging
}  // namespace base
