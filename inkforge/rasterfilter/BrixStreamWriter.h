#pragma once

#include <cstdint>
#include <ostream>

namespace inkforge {
namespace rasterfilter {

// Little-endian values of the Brix stream, each in one unformatted write;
// std::overflow_error "ostream::write failed." when the stream has failed.
void WriteUInt8(std::uint8_t value, std::ostream& output);
void WriteUInt16(std::uint16_t value, std::ostream& output);
void WriteUInt32(std::uint32_t value, std::ostream& output);

}  // namespace rasterfilter
}  // namespace inkforge
