/*
 * Gives direct access to the pixels of WIC bitmaps. Lock maps a whole bitmap and returns a
 * BandLock, whose pointer, stride and size the two whitening functions use to write into the
 * bitmap's memory. Those functions work only between Lock and Unlock, and the BandLock has no
 * destructor of its own, so whoever holds it must call Unlock.
 */
#include "base/imaging/WicBitmapUtility.h"

#include "base/exception/ErrorText.h"

#include <atlbase.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace base {
namespace imaging {
namespace WicBitmapUtility {

BandLock Lock(IWICBitmap* pBitmap)
{
    BandLock lock;
    UINT width = 0, height = 0;
    BASE_THROW_IF_FAILED(pBitmap->GetSize(&width, &height));
    WICRect rect{0, 0, INT(width), INT(height)};
    BASE_THROW_IF_FAILED(pBitmap->Lock(&rect, WICBitmapLockRead | WICBitmapLockWrite, &lock.pLock));
    try {
        BASE_THROW_IF_FAILED(lock.pLock->GetDataPointer(&lock.bufferSize, &lock.pData));
        BASE_THROW_IF_FAILED(lock.pLock->GetSize(&lock.width, &lock.height));
        BASE_THROW_IF_FAILED(lock.pLock->GetStride(&lock.stride));
    } catch (...) {
        // The caller has not received the BandLock yet, so the WIC lock has to be released here or
        // the bitmap would stay locked.
        Unlock(lock);
        throw;
    }
    return lock;
}

void Unlock(BandLock& lock)
{
    if (lock.pLock) lock.pLock->Release();
    lock = BandLock();
}

void FillWhite(const BandLock& lock, int x, int y, int width, int height)
{
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    // The sum is taken in 64 bits so that x + width cannot overflow before clipping. With x = -2
    // and width = 5, left is 0 and right is 3, so three pixels are filled.
    const int right = int(std::min<long long>((long long)x + width, lock.width));
    const int bottom = int(std::min<long long>((long long)y + height, lock.height));
    if (right <= left || bottom <= top) return;
    for (int row = top; row < bottom; ++row)
        std::memset(lock.pData + size_t(row) * lock.stride + size_t(left) * 4, 0xFF, size_t(right - left) * 4);
}

void WhitenSides(const BandLock& lock, int n)
{
    // A larger n would put the right strip before the start of the row. Strips that overlap are
    // fine: width 5 and n 3 whiten pixels 0-2 and 2-4.
    if (n <= 0 || UINT(n) > lock.width) return;
    for (UINT row = 0; row < lock.height; ++row) {
        BYTE* pRow = lock.pData + size_t(row) * lock.stride;
        std::memset(pRow, 0xFF, size_t(n) * 4);
        std::memset(pRow + (size_t(lock.width) - n) * 4, 0xFF, size_t(n) * 4);
    }
}

IWICBitmap* CreateFromFile(IWICImagingFactory* pIWICImgFactory, const wchar_t* path)
{
    if (!pIWICImgFactory) BASE_THROW(std::invalid_argument, "pIWICImgFactory is null.");
    CComPtr<IWICBitmapDecoder> decoder;
    BASE_THROW_IF_FAILED(pIWICImgFactory->CreateDecoderFromFilename(path, nullptr, GENERIC_READ,
                                                                     WICDecodeMetadataCacheOnDemand, &decoder.p));
    CComPtr<IWICBitmapFrameDecode> frame;
    BASE_THROW_IF_FAILED(decoder->GetFrame(0, &frame.p));
    IWICBitmap* pBitmap = nullptr;
    BASE_THROW_IF_FAILED(pIWICImgFactory->CreateBitmapFromSource(frame, WICBitmapCacheOnDemand, &pBitmap));
    return pBitmap;
}

}  // namespace WicBitmapUtility
}  // namespace imaging
}  // namespace base
