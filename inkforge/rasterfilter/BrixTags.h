#pragma once

#include <cstdint>

namespace inkforge {
namespace rasterfilter {

// Tags and attribute types of the Brix stream, for its writer and its readers.
const std::uint8_t TagJobStart = 0x41;
const std::uint8_t TagJobEnd = 0x42;
const std::uint8_t TagPageStart = 0x43;
const std::uint8_t TagPageEnd = 0x44;
const std::uint8_t Tag51 = 0x51;
const std::uint8_t Tag52 = 0x52;
const std::uint8_t TagDataEnd = 0x53;
const std::uint8_t TypeUInt8 = 0xA1;
const std::uint8_t TypeUInt16 = 0xA2;
const std::uint8_t TypeUInt32 = 0xA4;
const std::uint8_t TypeUInt16Pair = 0xC2;
const std::uint8_t TypeInt16Pair = 0xC3;
const std::uint8_t TypeUInt32Pair = 0xC4;
const std::uint8_t TypeDataLength = 0xB1;

}  // namespace rasterfilter
}  // namespace inkforge
