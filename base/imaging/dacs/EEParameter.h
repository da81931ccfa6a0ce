/*
 * Holds one edge-enhancement record and serves it through the settings interface, while the
 * IParameter side lets a parameter block read and share it. All values are zero until Read fills
 * them.
 */
#pragma once

#include "base/imaging/dacs/IEEParameter.h"
#include "base/imaging/dacs/IParameter.h"

namespace base {
namespace imaging {
namespace dacs {

// A 1068-byte edge-enhancement parameter.
class EEParameter : public IEEParameter, public IParameter {
public:
    static constexpr std::size_t FileSize = 1068;

    EEParameter();
    ~EEParameter() override = default;

    std::istream& Read(std::istream& stream) override;
    std::string GetName() const override { return m_name; }

    std::uint8_t GetFlag1() const override { return m_flags[0]; }
    std::uint8_t GetFlag2() const override { return m_flags[1]; }
    std::uint8_t GetFlag3() const override { return m_flags[2]; }
    std::uint16_t GetFieldA(unsigned channel) const override { return Channel(channel).a; }
    std::uint16_t GetFieldB(unsigned channel) const override { return Channel(channel).b; }
    std::uint16_t GetFieldC(unsigned channel) const override { return Channel(channel).c; }
    std::uint16_t GetFieldD(unsigned channel) const override { return Channel(channel).d; }
    std::uint16_t GetFieldE(unsigned channel) const override { return Channel(channel).e; }
    std::uint8_t GetTableValue(unsigned channel, unsigned row) const override;

private:
    // The members are as wide as the getters' results; only c needs more than 8 bits, the others
    // come from single bytes.
    struct ChannelFields {
        std::uint16_t a, b, c, d, e;
    };
    // Throws std::out_of_range for a channel above 3, so the field getters need no check of their
    // own.
    const ChannelFields& Channel(unsigned channel) const;

    std::string m_name;
    std::uint8_t m_flags[3];
    ChannelFields m_channels[ChannelCount];
    // Channel first, whereas the file stores the table row by row.
    std::uint8_t m_table[ChannelCount][TableRows];
};

}  // namespace dacs
}  // namespace imaging
}  // namespace base
