#pragma once

#include <cstdint>
#include <map>

namespace inkforge {
namespace rasterfilter {

// The printer's paper codes and the media sizes (media-size table ids) they
// stand for; built once, never changed.
class PaperCodeMap {
public:
    static const std::uint8_t NoPaperCode = 255;

    static const PaperCodeMap& Instance();

    // The lowest code whose media size is the given one; NoPaperCode when
    // no code has it.
    std::uint8_t FindPaperCode(std::int32_t mediaSizeId) const;

private:
    PaperCodeMap();

    std::map<std::uint8_t, std::int32_t> m_mediaSizeOfCode;
};

}  // namespace rasterfilter
}  // namespace inkforge
