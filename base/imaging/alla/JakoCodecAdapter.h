#pragma once

#include "base/imaging/alla/JakoTypes.h"

#include <cstdint>

namespace base {
namespace imaging {
namespace alla {

// One trial coder: an alla encoder fed one row at a time.
class IJakoCoder {
public:
    virtual ~IJakoCoder() = default;
    virtual int BeginPage() = 0;
    // Starts a band of lines rows written through write with five users.
    virtual int StartBand(JakoWriteFunction write, void* const writeUsers[kStreamCount], int32_t lines,
                          int32_t flag) = 0;
    virtual int EncodeRow(const uint8_t* row, const uint8_t* reference) = 0;
    virtual int EncodeRow(const uint8_t* row) = 0;
    // Ends the band's image; 0 or JAKO_CODER_FAILED.
    virtual int Finish() = 0;
    virtual int64_t StreamBytes(int stream) const = 0;
    virtual int64_t TotalBytes() const = 0;
};

// The decoder of the input: an alla decoder giving one row at a time.
class IJakoDecoder {
public:
    virtual ~IJakoDecoder() = default;
    virtual int BeginPage() = 0;
    virtual int StartBand(JakoReadFunction read, void* const readUsers[kStreamCount]) = 0;
    virtual int DecodeRow(uint8_t* row, const uint8_t* reference) = 0;
    virtual int DecodeRow(uint8_t* row) = 0;
    // Reads up to the end of the band's image; 0 or JAKO_CODER_FAILED.
    virtual int EndBand() = 0;
    virtual int32_t BandLines() const = 0;
    virtual int64_t TotalBytes() const = 0;
    virtual int64_t StreamBytes(int stream) const = 0;
    virtual int64_t ReadAheadBytes(int stream) const = 0;
    virtual void SetBandLines(int32_t lines) = 0;
    virtual void SetImage(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;
    virtual void GrowRemainingLines() = 0;
};

// Makes the coders and the decoder of one codec type.
class IJakoCodecAdapter {
public:
    virtual ~IJakoCodecAdapter() = default;
    // Null when the set-up fails.
    virtual IJakoCoder* CreateCoder(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t fiveReferers,
                                    const JakoAllocator& allocator) const = 0;
    virtual void DestroyCoder(IJakoCoder* coder) const = 0;
    virtual IJakoDecoder* CreateDecoder(int32_t flag, const JakoAllocator& allocator) const = 0;
    virtual void DestroyDecoder(IJakoDecoder* decoder) const = 0;
};

// The alla adapters: codec type 1 codes one code stream, type 2 five separate
// streams as a colour page of Alla5ch does. Null for any other type.
const IJakoCodecAdapter* JakoCodecAdapterOfType(int32_t codecType);

// Initial pixel value of the page encoder for this pixel size: 255 for colour
// pixels, 0 for one-byte pixels. Both sides of the adapter use it.
uint8_t JakoInitialPixelValue(int32_t bitsPerPixel);

}  // namespace alla
}  // namespace imaging
}  // namespace base
