// A page record's data decoded into what the printer puts on the paper, as
// grey or RGB pixels.
#pragma once

#include "host/brixview/PrinterStream.h"

#include <cstdint>
#include <vector>

namespace brixview {

struct PageImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int components = 1;  // 1 grey, 3 RGB
    std::vector<std::uint8_t> pixels;  // rows of width x components bytes, white 255
};

// Alla5ch colour pages in RGB (a plain conversion of C, M, Y and K), Alla5ch
// grey and JBIG pages in grey, a record without data a white page; each the
// record's pixel size. Data that does not decode to that throws
// std::runtime_error saying what is wrong with it.
PageImage DecodePage(const PageRecord& page);

// The RGB of one C, M, Y, K pixel: each colourant and black take their share
// of the light.
inline void CmykToRgb(const std::uint8_t* cmyk, std::uint8_t* rgb)
{
    const unsigned white = 255u - cmyk[3];
    for (int i = 0; i < 3; ++i) rgb[i] = std::uint8_t(((255u - cmyk[i]) * white + 127u) / 255u);
}

}  // namespace brixview
