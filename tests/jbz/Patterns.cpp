/*
 * Computes test pages pixel by pixel: IsBlack decides each pixel, and MakeKPage stores the answer
 * as 255 or 0. BitmapOfKPage packs such a page into one bit per pixel, giving the tests the
 * expected bitmap without using the screen.
 */
#include "Patterns.h"

#include <random>

namespace jbztest {
namespace {

// 5 x 7 glyphs of a few capital letters, drawn three times enlarged.
const char* const kGlyphs[] = {
    "####.#...##...######.#...##...##...#",  // B (first 7 rows of 5)
    "####.#...##...#####.#.#..#..#.#...#.",  // R
    ".###...#....#....#....#....#...###..",  // I
    "#...##...#.#.#...#...#.#.#...##...#.",  // X
    ".####.....#....#....#.#..#..##.....",   // J
    ".####.#...#.....#.###.#...#.####...",   // G
};

// A cell is 18 by 27 pixels, of which the last column and the last two rows of the enlarged grid
// stay white as spacing. Each text line starts three glyphs further on: pixel (20, 30) lies in
// cell (1, 1) and takes glyph (1 + 3) % 6 = 4.
bool TextPixel(std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t scale = 3, cellWidth = 6 * scale, cellHeight = 9 * scale;
    std::uint32_t column = (x % cellWidth) / scale, row = (y % cellHeight) / scale;
    if (column >= 5 || row >= 7) return false;
    const char* glyph = kGlyphs[((x / cellWidth) + (y / cellHeight) * 3) % 6];
    std::uint32_t index = row * 5 + column;
    return index < 35 && glyph[index] == '#';
}

// Noise alone draws from the generator, one number per pixel, so its picture depends on the order
// of the calls.
bool IsBlack(Pattern pattern, std::uint32_t x, std::uint32_t y, std::mt19937& random)
{
    switch (pattern) {
    case Pattern::White: return false;
    case Pattern::Black: return true;
    case Pattern::Checker: return ((x + y) & 1) != 0;
    case Pattern::Noise: return (random() & 1) != 0;
    case Pattern::Text: return TextPixel(x, y);
    }
    return false;
}

}  // namespace

std::string PatternName(Pattern pattern)
{
    switch (pattern) {
    case Pattern::White: return "white";
    case Pattern::Black: return "black";
    case Pattern::Checker: return "checker";
    case Pattern::Noise: return "noise";
    case Pattern::Text: return "text";
    }
    return "?";
}

Bytes MakeKPage(Pattern pattern, std::uint32_t width, std::uint32_t height)
{
    // Seeding from the size gives the same noise on every run, so a failing size can be repeated.
    std::mt19937 random(width * 7919u + height);
    Bytes page(std::size_t(width) * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            page[std::size_t(y) * width + x] = IsBlack(pattern, x, y, random) ? 255 : 0;
    return page;
}

Bitmap BitmapOfKPage(const Bytes& page, std::uint32_t width, std::uint32_t height)
{
    Bitmap image;
    image.width = width;
    image.height = height;
    // Starting from zeros leaves the padding bits after the last pixel clear, which matters
    // because the tests compare whole bytes.
    image.bits.assign(image.LineBytes() * height, 0);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            if (page[std::size_t(y) * width + x] == 255)
                image.bits[y * image.LineBytes() + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return image;
}

}  // namespace jbztest
