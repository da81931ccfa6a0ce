/*
 * Decodes a 1068-byte record into three flags, the fields of each channel and a table. The whole
 * record is read before a member changes. The file stores channels in the order 3, 0, 1, 2, and
 * Read maps both the groups and the table columns back, so that the getters index by channel
 * number directly.
 */
#include "base/imaging/dacs/EEParameter.h"

#include "base/imaging/dacs/DacsReadSession.h"

#include <cstring>
#include <stdexcept>

namespace base {
namespace imaging {
namespace dacs {
namespace {

// Channels in the order the file stores them.
const unsigned kFileChannelOrder[IEEParameter::ChannelCount] = {3, 0, 1, 2};
constexpr std::size_t kGroupsOffset = 8;
constexpr std::size_t kGroupBytes = 8;
// Four 8-byte groups from offset 8 end at 40; 256 rows of 4 bytes from there end at 1064.
constexpr std::size_t kTableOffset = 40;

}  // namespace

EEParameter::EEParameter()
{
    std::memset(m_flags, 0, sizeof(m_flags));
    std::memset(m_channels, 0, sizeof(m_channels));
    std::memset(m_table, 0, sizeof(m_table));
}

std::istream& EEParameter::Read(std::istream& stream)
{
    unsigned char bytes[FileSize];
    ReadExact(stream, bytes, sizeof(bytes));
    m_name = TextOfField(reinterpret_cast<const char*>(bytes), 4);
    m_flags[0] = (bytes[4] >> 6) & 1;
    m_flags[1] = (bytes[4] >> 5) & 1;
    m_flags[2] = (bytes[4] >> 7) & 1;
    for (unsigned group = 0; group < ChannelCount; ++group) {
        const unsigned char* g = bytes + kGroupsOffset + group * kGroupBytes;
        ChannelFields& fields = m_channels[kFileChannelOrder[group]];
        fields.e = g[0];
        fields.b = g[1];
        fields.a = g[2];
        // The low nibble of the second byte supplies the top four bits: 0x34 and 0xA2 give 0x234.
        fields.c = static_cast<std::uint16_t>(g[4] | ((g[5] & 0x0F) << 8));
        fields.d = g[6];
    }
    // Rows are interleaved by channel: row 2 starts at byte 48, and that byte belongs to channel
    // 3.
    for (unsigned row = 0; row < TableRows; ++row)
        for (unsigned i = 0; i < ChannelCount; ++i)
            m_table[kFileChannelOrder[i]][row] = bytes[kTableOffset + row * ChannelCount + i];
    return stream;
}

const EEParameter::ChannelFields& EEParameter::Channel(unsigned channel) const
{
    if (channel >= ChannelCount) throw std::out_of_range("invalid channel is specified.");
    return m_channels[channel];
}

std::uint8_t EEParameter::GetTableValue(unsigned channel, unsigned row) const
{
    if (channel >= ChannelCount || row >= TableRows) throw std::out_of_range("invalid channel or row is specified.");
    return m_table[channel][row];
}

}  // namespace dacs
}  // namespace imaging
}  // namespace base
