/*
 * Serialises the header field by field in the layout that Alla5chDecoder reads back, with the
 * plane sizes last.
 */
#include "base/imaging/alla/Alla5chHeader.h"

#include <cstring>

namespace base {
namespace imaging {

namespace {

// Splits the value by shifts, so the bytes are the same on any host: 0x108 goes out as 08 01 00
// 00.
void WriteLittleEndian(std::ostream& stream, std::uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    stream.write(bytes, sizeof(bytes));
}

}  // namespace

Alla5chHeader::Alla5chHeader(bool isColor, std::uint32_t planeSize0, std::uint32_t planeSize1,
                             std::uint32_t planeSize2, std::uint32_t planeSize3)
    : m_kind(isColor ? kColorKind : kMonoKind),
      m_constants{kConstant1, kConstant2, kConstant3},
      m_zero{},
      m_planeSizes{planeSize0, planeSize1, planeSize2, planeSize3}
{
}

std::ostream& Alla5chHeader::Write(std::ostream& stream)
{
    WriteLittleEndian(stream, kSizeFieldsOffset);
    WriteLittleEndian(stream, m_kind);
    for (std::uint32_t constant : m_constants) WriteLittleEndian(stream, constant);
    // These 12 bytes bring the total to 4 + 4 + 12 + 12 = 32, the offset announced in the first
    // field, so the sizes must follow directly.
    stream.write(reinterpret_cast<const char*>(m_zero), sizeof(m_zero));
    for (std::uint32_t size : m_planeSizes) WriteLittleEndian(stream, size);
    return stream;
}

}  // namespace imaging
}  // namespace base
