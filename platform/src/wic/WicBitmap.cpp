// Bitmaps, their locks and decoded frames in memory.
#include "WicBitmap.h"

#include <platform/ComObject.h>

#include <cstring>
#include <mutex>

namespace platform {
namespace wic {

namespace {

// Both formats that IsBgraFormat accepts, straight and premultiplied alpha, take four bytes, so
// this one factor serves the strides and offsets below.
constexpr UINT kBytesPerPixel = 4;

// Fills the whole-image rectangle when none is given; false when the
// rectangle leaves the image or is empty.
bool ResolveRect(UINT width, UINT height, const WICRect* rect, WICRect& resolved)
{
    resolved = rect ? *rect : WICRect{0, 0, INT(width), INT(height)};
    // Signs are tested before the casts below, which would turn a negative value into a huge
    // unsigned one.
    if (resolved.X < 0 || resolved.Y < 0 || resolved.Width <= 0 || resolved.Height <= 0) return false;
    // The 64-bit sums cannot wrap. In an image 100 wide, X 60 with Width 40 ends at 100 and fits;
    // Width 41 does not.
    return uint64_t(resolved.X) + uint64_t(resolved.Width) <= width &&
           uint64_t(resolved.Y) + uint64_t(resolved.Height) <= height;
}

class MemoryBitmap;

// The lock lasts as long as this object. MemoryBitmap::Lock records it before constructing the
// object, and the destructor gives it back. A reference on the bitmap keeps the pixels alive even
// if the caller releases the bitmap first.
class BitmapLock : public ComObject<IWICBitmapLock> {
public:
    BitmapLock(MemoryBitmap* bitmap, const WICRect& rect, bool write);
    ~BitmapLock() override;
    HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) override
    {
        if (!width || !height) return E_INVALIDARG;
        *width = UINT(m_rect.Width);
        *height = UINT(m_rect.Height);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetStride(UINT* stride) override;
    HRESULT STDMETHODCALLTYPE GetDataPointer(UINT* bufferSize, WICInProcPointer* data) override;
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override;

private:
    MemoryBitmap* m_pBitmap;
    // Already resolved and checked by MemoryBitmap::Lock, so the methods use it without testing it
    // again.
    WICRect m_rect;
    // Tells the destructor which kind of lock to give back.
    bool m_write;
};

// Pixels in a shared buffer, guarded by a rule of several read locks or a single write lock. A
// conflicting request does not wait but returns WINCODEC_ERR_ALREADYLOCKED at once. The lock state
// belongs to this object, not to the buffer, which other bitmaps may share.
class MemoryBitmap : public ComObject<IWICBitmap, IWICBitmapSource>, public IPixelMemorySource {
public:
    MemoryBitmap(UINT width, UINT height, REFWICPixelFormatGUID format, SharedPixels pixels, double dpiX,
                 double dpiY)
        : m_width(width), m_height(height), m_format(format), m_pixels(std::move(pixels)), m_dpiX(dpiX), m_dpiY(dpiY)
    {
    }
    // Hands out a share of the buffer itself, not a copy, so the memory outlives this bitmap while
    // the receiver holds it.
    bool GetPixelMemory(SharedPixels* pixels, UINT* width, UINT* height, GUID* format) override
    {
        *pixels = m_pixels;
        *width = m_width;
        *height = m_height;
        *format = m_format;
        return true;
    }
    HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) override
    {
        if (!width || !height) return E_INVALIDARG;
        *width = m_width;
        *height = m_height;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override
    {
        if (!format) return E_INVALIDARG;
        *format = m_format;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetResolution(double* dpiX, double* dpiY) override
    {
        if (!dpiX || !dpiY) return E_INVALIDARG;
        *dpiX = m_dpiX;
        *dpiY = m_dpiY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return WINCODEC_ERR_PALETTEUNAVAILABLE; }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT bufferSize, BYTE* buffer) override
    {
        // The mutex is held during the whole copy, so no write lock can be granted halfway
        // through. Read locks do not hinder copying.
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_writeLocked) return WINCODEC_ERR_ALREADYLOCKED;
        return CopyPixelRect(m_pixels.get(), m_width, m_height, Stride(), rect, stride, bufferSize, buffer);
    }
    HRESULT STDMETHODCALLTYPE Lock(const WICRect* rect, DWORD flags, IWICBitmapLock** lock) override
    {
        if (!lock) return E_INVALIDARG;
        *lock = nullptr;
        WICRect resolved;
        if (!ResolveRect(m_width, m_height, rect, resolved)) return E_INVALIDARG;
        if (!(flags & (WICBitmapLockRead | WICBitmapLockWrite))) return E_INVALIDARG;
        // A request for both reading and writing counts as a write.
        const bool write = (flags & WICBitmapLockWrite) != 0;
        std::lock_guard<std::mutex> guard(m_mutex);
        // A read lock only needs the absence of a writer; a write lock needs the absence of any
        // lock. With two readers, a third brings m_readLocks to 3, while a writer is refused until
        // the count is back at 0.
        if (m_writeLocked || (write && m_readLocks > 0)) return WINCODEC_ERR_ALREADYLOCKED;
        if (write) m_writeLocked = true;
        else ++m_readLocks;
        return HandOut(new (std::nothrow) BitmapLock(this, resolved, write), lock);
    }
    HRESULT STDMETHODCALLTYPE SetPalette(IWICPalette*) override { return WINCODEC_ERR_UNSUPPORTEDOPERATION; }
    HRESULT STDMETHODCALLTYPE SetResolution(double dpiX, double dpiY) override
    {
        // The negated comparisons refuse NaN as well as zero and negative values, since every
        // comparison with NaN is false.
        if (!(dpiX > 0) || !(dpiY > 0)) return E_INVALIDARG;
        m_dpiX = dpiX;
        m_dpiY = dpiY;
        return S_OK;
    }

    UINT Stride() const { return m_width * kBytesPerPixel; }
    // Widening to size_t before multiplying keeps the offset out of 32-bit arithmetic. In a bitmap
    // 100 pixels wide, x 3 and y 2 give 2 * 400 + 12 = 812. The coordinates are not checked here;
    // they come from a resolved rectangle.
    BYTE* PixelAt(INT x, INT y) { return m_pixels.get() + size_t(y) * Stride() + size_t(x) * kBytesPerPixel; }
    const GUID& Format() const { return m_format; }
    // write must be the value the lock was taken with, or the flag and the count no longer match
    // the locks that are out.
    void Unlock(bool write)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (write) m_writeLocked = false;
        else --m_readLocks;
    }

private:
    UINT m_width;
    UINT m_height;
    GUID m_format;
    SharedPixels m_pixels;
    double m_dpiX;
    double m_dpiY;
    std::mutex m_mutex;
    // Read and changed only under m_mutex, like m_readLocks. It is never true while m_readLocks is
    // above zero.
    bool m_writeLocked = false;
    int m_readLocks = 0;
};

BitmapLock::BitmapLock(MemoryBitmap* bitmap, const WICRect& rect, bool write)
    : m_pBitmap(bitmap), m_rect(rect), m_write(write)
{
    m_pBitmap->AddRef();
}

BitmapLock::~BitmapLock()
{
    // Unlock comes first because Release may drop the last reference and destroy the bitmap along
    // with its mutex.
    m_pBitmap->Unlock(m_write);
    m_pBitmap->Release();
}

HRESULT BitmapLock::GetStride(UINT* stride)
{
    // The stride is that of the whole bitmap, even for a smaller rectangle, because the data
    // pointer leads straight into its rows.
    if (!stride) return E_INVALIDARG;
    *stride = m_pBitmap->Stride();
    return S_OK;
}

HRESULT BitmapLock::GetDataPointer(UINT* bufferSize, WICInProcPointer* data)
{
    // The size runs from the rectangle's first pixel to its last, so the final row counts only its
    // own pixels. A 10 x 3 rectangle in a bitmap 100 pixels wide gives 400 * 2 + 40 = 840 bytes.
    if (!bufferSize || !data) return E_INVALIDARG;
    *data = m_pBitmap->PixelAt(m_rect.X, m_rect.Y);
    *bufferSize = m_pBitmap->Stride() * UINT(m_rect.Height - 1) + UINT(m_rect.Width) * kBytesPerPixel;
    return S_OK;
}

HRESULT BitmapLock::GetPixelFormat(WICPixelFormatGUID* format)
{
    if (!format) return E_INVALIDARG;
    *format = m_pBitmap->Format();
    return S_OK;
}

// Nothing changes after construction, so no mutex or lock state is needed. The frame does not
// offer IPixelMemorySource, so CreateBitmapFromSource copies its pixels even when no cache is
// wanted.
class MemoryFrame : public ComObject<IWICBitmapFrameDecode, IWICBitmapSource> {
public:
    MemoryFrame(UINT width, UINT height, std::vector<BYTE>&& pixels, double dpiX, double dpiY)
        : m_width(width), m_height(height), m_pixels(std::move(pixels)), m_dpiX(dpiX), m_dpiY(dpiY)
    {
    }
    HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) override
    {
        if (!width || !height) return E_INVALIDARG;
        *width = m_width;
        *height = m_height;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override
    {
        if (!format) return E_INVALIDARG;
        *format = GUID_WICPixelFormat32bppBGRA;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetResolution(double* dpiX, double* dpiY) override
    {
        if (!dpiX || !dpiY) return E_INVALIDARG;
        *dpiX = m_dpiX;
        *dpiY = m_dpiY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return WINCODEC_ERR_PALETTEUNAVAILABLE; }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT bufferSize, BYTE* buffer) override
    {
        return CopyPixelRect(m_pixels.data(), m_width, m_height, m_width * kBytesPerPixel, rect, stride, bufferSize,
                             buffer);
    }

private:
    UINT m_width;
    UINT m_height;
    std::vector<BYTE> m_pixels;
    double m_dpiX;
    double m_dpiY;
};

}  // namespace

bool IsBgraFormat(REFWICPixelFormatGUID format)
{
    return format == GUID_WICPixelFormat32bppBGRA || format == GUID_WICPixelFormat32bppPBGRA;
}

// All checks come before the first write, so a refused call leaves the buffer untouched. The
// source must hold height rows of sourceStride bytes, which cannot be verified from the pointer.
HRESULT CopyPixelRect(const BYTE* pixels, UINT width, UINT height, UINT sourceStride, const WICRect* rect,
                      UINT stride, UINT bufferSize, BYTE* buffer)
{
    if (!buffer) return E_INVALIDARG;
    WICRect resolved;
    if (!ResolveRect(width, height, rect, resolved)) return E_INVALIDARG;
    const uint64_t rowBytes = uint64_t(resolved.Width) * kBytesPerPixel;
    if (stride < rowBytes) return E_INVALIDARG;
    // The last row needs only its pixels, not a full stride: 10 x 3 pixels at a stride of 64 need
    // 2 * 64 + 40 = 168 bytes. The sum is taken in 64 bits so that a large stride cannot wrap and
    // pass.
    if (uint64_t(stride) * uint64_t(resolved.Height - 1) + rowBytes > bufferSize) return E_INVALIDARG;
    for (INT row = 0; row < resolved.Height; ++row) {
        const BYTE* from = pixels + size_t(resolved.Y + row) * sourceStride + size_t(resolved.X) * kBytesPerPixel;
        std::memcpy(buffer + size_t(row) * stride, from, size_t(rowBytes));
    }
    return S_OK;
}

// The memory is not initialized; the caller has to fill it. A failed allocation becomes an empty
// pointer instead of an exception, so callers test the result.
SharedPixels AllocatePixels(size_t bytes)
{
    try {
        // The array deleter has to match new[]. Asking for at least one byte keeps the rule that a
        // non-null result means success.
        return SharedPixels(new BYTE[bytes ? bytes : 1], std::default_delete<BYTE[]>());
    } catch (const std::bad_alloc&) {
        return SharedPixels();
    }
}

namespace {

HRESULT CheckBitmapSize(UINT width, UINT height, REFWICPixelFormatGUID format)
{
    if (!IsBgraFormat(format)) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    const uint64_t bytes = uint64_t(width) * height * kBytesPerPixel;
    // The width limit keeps the 64-bit product from wrapping: (2^30 - 1) * (2^32 - 1) * 4 is still
    // below 2^64. The byte limit then keeps the strides and buffer sizes computed in UINT within
    // range.
    if (width == 0 || height == 0 || width > 0x3FFFFFFF || bytes > 0x7FFFFFFF) return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;
    return S_OK;
}

}  // namespace

// The buffer must hold width * height * 4 bytes; a bare pointer gives no way to check that.
HRESULT CreateSharedBitmap(UINT width, UINT height, REFWICPixelFormatGUID format, SharedPixels pixels, double dpiX,
                           double dpiY, IWICBitmap** bitmap)
{
    if (!bitmap) return E_INVALIDARG;
    *bitmap = nullptr;
    HRESULT hr = CheckBitmapSize(width, height, format);
    if (FAILED(hr)) return hr;
    // An empty pointer is taken as a failed AllocatePixels and reported as such.
    if (!pixels) return E_OUTOFMEMORY;
    return HandOut(new (std::nothrow) MemoryBitmap(width, height, format, std::move(pixels), dpiX, dpiY), bitmap);
}

HRESULT CreateMemoryBitmap(UINT width, UINT height, REFWICPixelFormatGUID format, double dpiX, double dpiY,
                           IWICBitmap** bitmap)
{
    if (!bitmap) return E_INVALIDARG;
    *bitmap = nullptr;
    // The size is checked before anything is allocated, so an absurd request costs no memory.
    // CreateSharedBitmap repeats the check for its other callers.
    HRESULT hr = CheckBitmapSize(width, height, format);
    if (FAILED(hr)) return hr;
    const size_t bytes = size_t(width) * height * kBytesPerPixel;
    SharedPixels memory = AllocatePixels(bytes);
    if (!memory) return E_OUTOFMEMORY;
    // Zero bytes are transparent black in both accepted formats.
    std::memset(memory.get(), 0, bytes);
    return CreateSharedBitmap(width, height, format, std::move(memory), dpiX, dpiY, bitmap);
}

HRESULT CreateMemoryFrame(UINT width, UINT height, std::vector<BYTE>&& pixels, double dpiX, double dpiY,
                          IWICBitmapFrameDecode** frame)
{
    if (!frame) return E_INVALIDARG;
    *frame = nullptr;
    // CopyPixelRect goes by the dimensions alone, so a vector of any other length is refused here.
    // It is then not moved from and stays with the caller.
    if (pixels.size() != size_t(width) * height * kBytesPerPixel) return E_INVALIDARG;
    return HandOut(new (std::nothrow) MemoryFrame(width, height, std::move(pixels), dpiX, dpiY), frame);
}

}  // namespace wic
}  // namespace platform
