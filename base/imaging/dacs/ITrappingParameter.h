#pragma once

#include <cstdint>

namespace base {
namespace imaging {

// Trapping settings of a DACS file; each reader names the file field it
// returns (offsets within the 28-byte parameter).
class ITrappingParameter {
public:
    virtual ~ITrappingParameter() = default;
    virtual std::uint16_t GetTrappingMode() const = 0;  // byte 4 bit 1: 5 when set, else 3
    virtual bool IsTrappingOn() const = 0;              // byte 4 bit 0
    virtual std::uint8_t GetValue3() const = 0;         // byte 11
    virtual std::uint8_t GetValue4() const = 0;         // byte 10
    virtual std::uint8_t GetValue5() const = 0;         // byte 9
    virtual std::uint8_t GetValue6() const = 0;         // byte 8
    virtual std::uint8_t GetValue7() const = 0;         // byte 12
    virtual std::uint16_t GetValue8() const = 0;        // 12 bits of bytes 16, 17
    virtual std::uint8_t GetValue9() const = 0;         // byte 23
    virtual std::uint8_t GetValue10() const = 0;        // byte 22
    virtual std::uint8_t GetValue11() const = 0;        // byte 21
    virtual std::uint8_t GetValue12() const = 0;        // byte 20
    virtual std::uint8_t GetValue13() const = 0;        // byte 26
    virtual std::uint8_t GetValue14() const = 0;        // byte 25
    virtual std::uint8_t GetValue15() const = 0;        // byte 24
};

}  // namespace imaging
}  // namespace base
