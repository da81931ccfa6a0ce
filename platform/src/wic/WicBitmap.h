// The in-memory 32 bpp bitmap behind every bitmap of the imaging stand-in,
// shared with the rasterization service, which hands its bands out as such
// bitmaps.
#pragma once

#include <wincodec.h>

#include <vector>

namespace platform {
namespace wic {

// Checks a copy request against a source of width x height 32-bit pixels and
// copies it from pixels (rows of sourceStride bytes); the WIC result code.
HRESULT CopyPixelRect(const BYTE* pixels, UINT width, UINT height, UINT sourceStride, const WICRect* rect,
                      UINT stride, UINT bufferSize, BYTE* buffer);

// A new bitmap of width x height in the format, rows of 4 x width bytes;
// pixels (when given) are moved in and must hold 4 x width x height bytes.
HRESULT CreateMemoryBitmap(UINT width, UINT height, REFWICPixelFormatGUID format, std::vector<BYTE>* pixels,
                           double dpiX, double dpiY, IWICBitmap** bitmap);

// A frame for a decoder: a read-only source over decoded pixels.
HRESULT CreateMemoryFrame(UINT width, UINT height, std::vector<BYTE>&& pixels, double dpiX, double dpiY,
                          IWICBitmapFrameDecode** frame);

bool IsBgraFormat(REFWICPixelFormatGUID format);

}  // namespace wic
}  // namespace platform
