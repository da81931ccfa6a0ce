// The in-memory 32 bpp bitmap behind every bitmap of the imaging stand-in,
// shared with the rasterization service, which hands its bands out as such
// bitmaps.
#pragma once

#include <wincodec.h>

#include <memory>
#include <vector>

namespace platform {
namespace wic {

// Checks a copy request against a source of width x height 32-bit pixels and
// copies it from pixels (rows of sourceStride bytes); the WIC result code.
HRESULT CopyPixelRect(const BYTE* pixels, UINT width, UINT height, UINT sourceStride, const WICRect* rect,
                      UINT stride, UINT bufferSize, BYTE* buffer);

// A new zero-filled bitmap of width x height in the format, rows of
// 4 x width bytes.
HRESULT CreateMemoryBitmap(UINT width, UINT height, REFWICPixelFormatGUID format, double dpiX, double dpiY,
                           IWICBitmap** bitmap);

// Pixel memory that several bitmaps may share: a bitmap made from another
// without a cache, or a band the rasterization service drew into.
typedef std::shared_ptr<BYTE> SharedPixels;

// Uninitialised memory for bytes pixels; null when there is none.
SharedPixels AllocatePixels(size_t bytes);

// A new bitmap of width x height over pixels (rows of 4 x width bytes, at
// least 4 x width x height bytes), which it shares rather than copies.
HRESULT CreateSharedBitmap(UINT width, UINT height, REFWICPixelFormatGUID format, SharedPixels pixels, double dpiX,
                           double dpiY, IWICBitmap** bitmap);

// A source whose pixels lie in shared memory, unchanged (a memory bitmap, or
// a flip-rotator that does not turn one): its pixels, size and format.
class IPixelMemorySource {
public:
    virtual ~IPixelMemorySource() = default;
    virtual bool GetPixelMemory(SharedPixels* pixels, UINT* width, UINT* height, GUID* format) = 0;
};

// A frame for a decoder: a read-only source over decoded pixels.
HRESULT CreateMemoryFrame(UINT width, UINT height, std::vector<BYTE>&& pixels, double dpiX, double dpiY,
                          IWICBitmapFrameDecode** frame);

bool IsBgraFormat(REFWICPixelFormatGUID format);

}  // namespace wic
}  // namespace platform
