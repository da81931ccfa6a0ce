#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

#include "base/imaging/alla/Info.h"

namespace base {
namespace imaging {

namespace alla {
class CoreEnc;
}

// Raster image types: 0, 1 and 4 are colour (four bytes per pixel), 2 and 3
// mono (one byte per pixel). Another type throws std::invalid_argument
// "Invalid type is specified.".
bool IsColorImageType(int imageType);
std::uint16_t ChannelCountOfImageType(int imageType);

// Codec input callback: copies count bytes from user into buffer.
int CopyLineCallback(void* buffer, int count, void* user);
// Codec output callback: writes count bytes of buffer to the std::ostream
// given as user and returns count, whatever the state of the stream.
int WriteStreamCallback(void* buffer, int count, void* user);

// Encodes one raster page (type 1 colour C, M, Y, K or type 2 mono K) with
// the alla codec into five code streams.
//
// Calling order: constructor; per line one or more SetLineData calls and one
// EncodeLine(), or one EncodeLine(pLine, sizeData); after exactly
// height lines Finish; then GetEncodedSize.
class Alla5ch {
public:
    static constexpr int kStreamCount = 5;

    // outStreams: five output streams, not owned; stream i is code stream i.
    Alla5ch(int imageType, std::uint32_t width, std::uint32_t height,
            std::ostream* const* outStreams);
    Alla5ch(const Alla5ch&) = delete;
    Alla5ch& operator=(const Alla5ch&) = delete;
    virtual ~Alla5ch();

    void SetLineData(std::uint32_t offset, const void* pData, std::uint32_t sizeData);
    void EncodeLine();
    // Encodes a line of the sizeData bytes at pLine, read in place by the
    // encoder, and zeros up to the stride.
    void EncodeLine(const void* pLine, std::uint32_t sizeData);
    // Writes the sizeData bytes of a line straight into the encoder's memory
    // at pOut.
    typedef void (*LineWriter)(std::uint8_t* pOut, std::uint32_t sizeData, void* user);
    // Encodes a line of sizeData bytes that write puts into the encoder's own
    // memory, and zeros up to the stride: the line is never copied.
    void EncodeLine(LineWriter write, void* user, std::uint32_t sizeData);
    void Finish();
    std::int64_t GetEncodedSize() const;

    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    std::uint32_t GetStride() const { return m_stride; }
    // 4 for a colour page, 3 for a mono page (the image type of the streams).
    int GetPlaneKind() const { return m_planeKind; }

private:
    void SetParameters(bool isColor);
    void ThrowIfCodecFailed() const;

    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_stride = 0;
    std::ostream* m_pOutStreams[kStreamCount] = {};
    std::streamoff m_startPositions[kStreamCount] = {};
    alla::Info m_info;
    alla::ErrorState m_error;
    std::unique_ptr<alla::CoreEnc> m_pEncoder;
    std::unique_ptr<unsigned char[]> m_pLine;
    // The line the encoder reads: m_pLine or the caller's, or what the
    // caller's writer puts there; zeros after it.
    struct LineSource {
        const unsigned char* data;
        std::size_t bytes;
        LineWriter write = nullptr;
        void* user = nullptr;
    };
    LineSource m_source{nullptr, 0};
    void EncodeFrom(const LineSource& source);
    std::uint32_t m_lineCount = 0;
    std::int64_t m_totalSize = 0;
    int m_planeKind = 4;
};

namespace alla {
using base::imaging::Alla5ch;
using base::imaging::ChannelCountOfImageType;
using base::imaging::CopyLineCallback;
using base::imaging::IsColorImageType;
using base::imaging::WriteStreamCallback;
}  // namespace alla

}  // namespace imaging
}  // namespace base
