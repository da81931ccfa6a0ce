#pragma once

// jbigkit, a JBIG1 implementation written elsewhere, as the reference that
// our encoder's output is checked against.

#include <cstdint>
#include <vector>

namespace jbztest {

typedef std::vector<std::uint8_t> Bytes;

// A bi-level image, 1 = black, lines of (width + 7) / 8 bytes, MSB first.
struct Bitmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes bits;
    std::size_t LineBytes() const { return (width + 7) / 8; }
};

// jbigkit's encoder with one plane, no typical prediction, no AT moves, the
// three-line template and the given stripe height.
Bytes EncodeWithJbigKit(const Bitmap& image, std::uint32_t stripeHeight);

// Decodes a whole image entity; false when jbigkit refuses it.
bool DecodeWithJbigKit(const Bytes& data, Bitmap& image, int* errorCode = nullptr);

}  // namespace jbztest
