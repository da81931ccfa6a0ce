/*
 * Splits integers into bytes by shifting, so the output does not depend on the machine's byte
 * order: 0x1234 goes out as 34 12.
 */
#include "inkforge/rasterfilter/BrixStreamWriter.h"

#include <stdexcept>

namespace inkforge {
namespace rasterfilter {

namespace {

template <size_t Size>
void WriteLittleEndian(std::uint32_t value, std::ostream& output)
{
    char bytes[Size];
    for (size_t i = 0; i < Size; ++i) bytes[i] = char((value >> (8 * i)) & 0xFF);
    output.write(bytes, Size);
    // Stream failures persist, so an earlier failed write makes this throw too.
    if (output.bad() || output.fail()) throw std::overflow_error("ostream::write failed.");
}

}  // namespace

void WriteUInt8(std::uint8_t value, std::ostream& output)
{
    WriteLittleEndian<1>(value, output);
}

void WriteUInt16(std::uint16_t value, std::ostream& output)
{
    WriteLittleEndian<2>(value, output);
}

void WriteUInt32(std::uint32_t value, std::ostream& output)
{
    WriteLittleEndian<4>(value, output);
}

}  // namespace rasterfilter
}  // namespace inkforge
