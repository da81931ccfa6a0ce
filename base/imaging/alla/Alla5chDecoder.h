#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/imaging/alla/Info.h"

namespace base {
namespace imaging {

namespace alla {
class CoreDec;
}

// Decodes the data of an Alla5ch page as the compression stage passes it on
// (the 48-byte header, then the five code streams one after the other) back
// into the lines the encoder was given: four bytes per pixel (C, M, Y, K)
// for a colour page, one (K) for a mono page.
//
// Damaged data throws std::runtime_error naming what is wrong and, for the
// code streams, the line; the data is read in place and must outlive the
// decoder.
class Alla5chDecoder {
public:
    static constexpr int kStreamCount = 5;

    // width: the encoder's pixels per line.
    Alla5chDecoder(bool isColor, std::uint32_t width, std::uint32_t height, const std::uint8_t* pData,
                   std::size_t size);
    Alla5chDecoder(const Alla5chDecoder&) = delete;
    Alla5chDecoder& operator=(const Alla5chDecoder&) = delete;
    ~Alla5chDecoder();

    // The next line, GetStride() bytes, valid until the next call.
    const std::uint8_t* DecodeLine();
    // After the last line: reads the code streams up to their end marker.
    void Finish();

    std::uint32_t GetStride() const { return m_stride; }
    std::uint32_t GetLinesDecoded() const { return m_lines; }

    // One code stream of the page data and how far the codec has read it.
    struct Stream {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        std::size_t position = 0;
    };
    // The line the codec wrote last.
    struct Line {
        std::vector<std::uint8_t> bytes;
        bool written = false;
    };

private:
    void SplitStreams(const std::uint8_t* pData, std::size_t size);
    [[noreturn]] void Fail(const char* what) const;

    bool m_isColor;
    std::uint32_t m_height;
    std::uint32_t m_stride = 0;
    std::uint32_t m_lines = 0;
    Stream m_streams[kStreamCount];
    Line m_line;
    alla::Info m_info;
    alla::ErrorState m_error;
    std::unique_ptr<alla::CoreDec> m_pDecoder;
};

}  // namespace imaging
}  // namespace base
