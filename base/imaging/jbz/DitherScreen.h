#pragma once

#include <cstddef>
#include <cstdint>

namespace base {
namespace imaging {

// Screens 8-bit K lines to 1 bit per pixel with a clustered-dot 64 x 64
// threshold matrix: a pixel is black (1) when its value reaches the
// threshold of its position.
class DitherScreen {
public:
    static constexpr unsigned MatrixWidth = 64;
    static constexpr unsigned MatrixHeight = 64;

    DitherScreen();

    // Replaces count 8-bit pixels at data by count bits packed into the first
    // (count + 7) / 8 bytes, most significant bit first; unused low bits of
    // the last byte are 0.
    void BinarizeLine(std::uint32_t y, std::uint8_t* data, std::size_t count);
    // The same for the line of count pixels whose first `available` are
    // those at source and the rest 0, written into line (count bytes; it may
    // be source itself).
    void BinarizeLine(std::uint32_t y, const std::uint8_t* source, std::size_t available, std::uint8_t* line,
                      std::size_t count);

    // The thresholds of line y's pixels 0 to MatrixWidth - 1, which repeat
    // along the line.
    const std::uint8_t* ThresholdRow(std::uint32_t y) const { return m_matrix[y % MatrixHeight]; }
    std::uint8_t Threshold(unsigned row, unsigned column) const { return m_matrix[row % MatrixHeight][column % MatrixWidth]; }

private:
    std::uint8_t m_matrix[MatrixHeight][MatrixWidth];
    unsigned m_width;
    unsigned m_height;
    unsigned m_shift;
};

}  // namespace imaging
}  // namespace base
