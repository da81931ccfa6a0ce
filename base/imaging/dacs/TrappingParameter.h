/*
 * Holds one trapping record and serves it through numbered getters, while the IParameter side lets
 * a parameter block read and share it. Until Read has run, the mode is 3, trapping is off and the
 * numbered values are 0.
 */
#pragma once

#include "base/imaging/dacs/IParameter.h"
#include "base/imaging/dacs/ITrappingParameter.h"

namespace base {
namespace imaging {
namespace dacs {

// A 28-byte trapping parameter.
class TrappingParameter : public ITrappingParameter, public IParameter {
public:
    // A parameter block checks and charges this many bytes before it calls Read, which consumes
    // exactly as many.
    static constexpr std::size_t FileSize = 28;

    TrappingParameter();
    ~TrappingParameter() override = default;

    std::istream& Read(std::istream& stream) override;
    std::string GetName() const override { return m_name; }

    std::uint16_t GetTrappingMode() const override { return m_mode; }
    bool IsTrappingOn() const override { return m_on; }
    // The getter's number is also its slot in m_bytes; a slot is filled only if the offset table
    // used by Read lists that number.
    std::uint8_t GetValue3() const override { return m_bytes[3]; }
    std::uint8_t GetValue4() const override { return m_bytes[4]; }
    std::uint8_t GetValue5() const override { return m_bytes[5]; }
    std::uint8_t GetValue6() const override { return m_bytes[6]; }
    std::uint8_t GetValue7() const override { return m_bytes[7]; }
    std::uint16_t GetValue8() const override { return m_value8; }
    std::uint8_t GetValue9() const override { return m_bytes[9]; }
    std::uint8_t GetValue10() const override { return m_bytes[10]; }
    std::uint8_t GetValue11() const override { return m_bytes[11]; }
    std::uint8_t GetValue12() const override { return m_bytes[12]; }
    std::uint8_t GetValue13() const override { return m_bytes[13]; }
    std::uint8_t GetValue14() const override { return m_bytes[14]; }
    std::uint8_t GetValue15() const override { return m_bytes[15]; }

private:
    std::string m_name;
    std::uint16_t m_mode;
    bool m_on;
    // Kept apart from m_bytes because its 12 bits do not fit a single byte.
    std::uint16_t m_value8;
    std::uint8_t m_bytes[16];  // byte readers by their number
};

}  // namespace dacs
}  // namespace imaging
}  // namespace base
