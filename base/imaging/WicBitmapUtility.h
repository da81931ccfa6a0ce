#pragma once

#include <wincodec.h>

namespace base {
namespace imaging {

// A whole bitmap locked for reading and writing; the lock is released by
// WicBitmapUtility::Unlock.
struct BandLock {
    IWICBitmapLock* pLock = nullptr;
    UINT width = 0;
    UINT height = 0;
    UINT stride = 0;
    UINT bufferSize = 0;
    BYTE* pData = nullptr;
};

namespace WicBitmapUtility {

// Locks the whole bitmap; any failure: HresultError.
BandLock Lock(IWICBitmap* pBitmap);
void Unlock(BandLock& lock);
// Sets the rectangle's bytes to 0xFF, clipped to the bitmap (4 bytes per pixel).
void FillWhite(const BandLock& lock, int x, int y, int width, int height);
// Whitens the first and last n pixels of every row when the bitmap is at
// least n pixels wide.
void WhitenSides(const BandLock& lock, int n);
// Decodes frame 0 of a bitmap file into a bitmap; failures: HresultError.
IWICBitmap* CreateFromFile(IWICImagingFactory* pIWICImgFactory, const wchar_t* path);

}  // namespace WicBitmapUtility
}  // namespace imaging
}  // namespace base
