/*
 * Decodes a 28-byte record after reading it whole. Single-byte values are copied through a table
 * that pairs each reader number with its file offset; the two flag bits and the 12-bit value are
 * extracted separately.
 */
#include "base/imaging/dacs/TrappingParameter.h"

#include "base/imaging/dacs/DacsReadSession.h"

#include <cstring>

namespace base {
namespace imaging {
namespace dacs {
namespace {

// File offset of each byte reader (index = reader number).
struct ByteField {
    unsigned reader;
    unsigned offset;
};
// Numbers 0, 1, 2 and 8 have no entry, so those slots of m_bytes stay 0.
const ByteField kByteFields[] = {{6, 8},   {5, 9},   {4, 10},  {3, 11},  {7, 12},  {12, 20}, {11, 21},
                                 {10, 22}, {9, 23},  {15, 24}, {14, 25}, {13, 26}};

}  // namespace

TrappingParameter::TrappingParameter() : m_mode(3), m_on(false), m_value8(0)
{
    std::memset(m_bytes, 0, sizeof(m_bytes));
}

std::istream& TrappingParameter::Read(std::istream& stream)
{
    unsigned char bytes[FileSize];
    ReadExact(stream, bytes, sizeof(bytes));
    m_name = TextOfField(reinterpret_cast<const char*>(bytes), 4);
    m_on = (bytes[4] & 0x01) != 0;
    m_mode = (bytes[4] & 0x02) != 0 ? 5 : 3;
    for (const ByteField& field : kByteFields) m_bytes[field.reader] = bytes[field.offset];
    // The high nibble of byte 17 is dropped: 0x34 and 0xA2 give 0x234.
    m_value8 = static_cast<std::uint16_t>(bytes[16] | ((bytes[17] & 0x0F) << 8));
    return stream;
}

}  // namespace dacs
}  // namespace imaging
}  // namespace base
