// The Windows Imaging Component subset the driver calls: bitmaps in memory
// (32 bpp BGRA), a decoder for bitmap files, a flip-rotator and bitmaps made
// from any bitmap source. Created through CoCreateInstance of
// CLSID_WICImagingFactory. Files are decoded with MuPDF's image loaders (BMP,
// PNG, JPEG, TIFF...) into 32bppBGRA.
#pragma once

#include <objbase.h>

typedef float FLOAT;
typedef GUID WICPixelFormatGUID;
typedef const GUID& REFWICPixelFormatGUID;
typedef BYTE* WICInProcPointer;

// The fields are signed while sizes and strides in this header are UINT. Comparing the two
// directly converts a negative X or Width to a huge unsigned value, so check the sign first.
typedef struct WICRect {
    INT X;
    INT Y;
    INT Width;
    INT Height;
} WICRect;

typedef enum WICDecodeOptions {
    WICDecodeMetadataCacheOnDemand = 0,
    WICDecodeMetadataCacheOnLoad = 1,
} WICDecodeOptions;

typedef enum WICBitmapCreateCacheOption {
    WICBitmapNoCache = 0,
    WICBitmapCacheOnDemand = 1,
    WICBitmapCacheOnLoad = 2,
} WICBitmapCreateCacheOption;

// Rotations are the values 0 to 3 and the flips are separate bits, so one of each can be combined:
// Rotate90 with FlipHorizontal is 1 | 8 = 9. In C++ the result of | is an int and needs a cast
// back to this type.
typedef enum WICBitmapTransformOptions {
    WICBitmapTransformRotate0 = 0,
    WICBitmapTransformRotate90 = 1,
    WICBitmapTransformRotate180 = 2,
    WICBitmapTransformRotate270 = 3,
    WICBitmapTransformFlipHorizontal = 8,
    WICBitmapTransformFlipVertical = 16,
} WICBitmapTransformOptions;

typedef enum WICBitmapLockFlags {
    WICBitmapLockRead = 1,
    WICBitmapLockWrite = 2,
} WICBitmapLockFlags;

// These codes have the top bit set, so FAILED() is true for them. The cast matters where long is
// 64 bits wide: without it the literal is a positive number and would not equal the negative
// HRESULT.
#define WINCODEC_ERR_WRONGSTATE ((HRESULT)0x88982F04L)
#define WINCODEC_ERR_VALUEOUTOFRANGE ((HRESULT)0x88982F05L)
#define WINCODEC_ERR_NOTINITIALIZED ((HRESULT)0x88982F0CL)
#define WINCODEC_ERR_ALREADYLOCKED ((HRESULT)0x88982F0DL)
#define WINCODEC_ERR_COMPONENTNOTFOUND ((HRESULT)0x88982F50L)
#define WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT ((HRESULT)0x88982F80L)
#define WINCODEC_ERR_UNSUPPORTEDOPERATION ((HRESULT)0x88982F81L)
#define WINCODEC_ERR_BADIMAGE ((HRESULT)0x88982F60L)
#define WINCODEC_ERR_PALETTEUNAVAILABLE ((HRESULT)0x88982F45L)
#define WINCODEC_ERR_IMAGESIZEOUTOFRANGE ((HRESULT)0x88982F51L)

// Non-premultiplied and premultiplied 32-bit BGRA.
constexpr GUID GUID_WICPixelFormat32bppBGRA = platform::GuidFromString("6fddc324-4e03-4bfe-b185-3d77768dc90f");
// Differs from the identifier above only in the last byte (0f against 10), so a format test has to
// compare the whole GUID, as operator== does. Premultiplied colour is already scaled by alpha:
// full red at alpha 128 is stored as 128, not 255.
constexpr GUID GUID_WICPixelFormat32bppPBGRA = platform::GuidFromString("6fddc324-4e03-4bfe-b185-3d77768dc910");
constexpr CLSID CLSID_WICImagingFactory = platform::GuidFromString("cacaf262-9370-4615-a13b-9f5539da4c0a");

struct IWICPalette : IUnknown {
protected:
    // Protected and non-virtual, as in the other interfaces: delete through an interface pointer
    // does not compile, which leaves Release as the way to give an object up.
    ~IWICPalette() = default;
};
// Makes __uuidof work for the type. InterfaceId has no general definition, so an interface without
// this line fails to compile there.
PLATFORM_INTERFACE_ID(IWICPalette, "00000040-a8f2-4877-ba0a-fd2b6645fb94");

// The common base of bitmaps, decoded frames and flip-rotators, which lets each be passed on as
// the source of the next step. A ComObject implementing a derived interface answers this
// identifier only if it is listed among its Bases.
struct IWICBitmapSource : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResolution(double* dpiX, double* dpiY) = 0;
    virtual HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette* palette) = 0;
    // Copies the rectangle (the whole source when null) row by row.
    virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT bufferSize,
                                                 BYTE* buffer) = 0;

protected:
    ~IWICBitmapSource() = default;
};
PLATFORM_INTERFACE_ID(IWICBitmapSource, "00000120-a8f2-4877-ba0a-fd2b6645fb94");

// There is no unlock method: the lock ends when its last reference is released, and the data
// pointer must not be used after that.
struct IWICBitmapLock : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) = 0;
    // Bytes from one row to the next. With 4 bytes a pixel and a stride of 400, pixel (3, 2)
    // starts at 2 * 400 + 3 * 4 = 812, in the order B, G, R, A.
    virtual HRESULT STDMETHODCALLTYPE GetStride(UINT* stride) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDataPointer(UINT* bufferSize, WICInProcPointer* data) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) = 0;

protected:
    ~IWICBitmapLock() = default;
};
PLATFORM_INTERFACE_ID(IWICBitmapLock, "00000123-a8f2-4877-ba0a-fd2b6645fb94");

// A lock for writing is exclusive; locks for reading may overlap each other.
struct IWICBitmap : IWICBitmapSource {
    virtual HRESULT STDMETHODCALLTYPE Lock(const WICRect* rect, DWORD flags, IWICBitmapLock** lock) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPalette(IWICPalette* palette) = 0;
    // Changes only the recorded density, not the pixels: 600 pixels at 300 dpi describe 2 inches,
    // at 150 dpi 4 inches.
    virtual HRESULT STDMETHODCALLTYPE SetResolution(double dpiX, double dpiY) = 0;

protected:
    ~IWICBitmap() = default;
};
PLATFORM_INTERFACE_ID(IWICBitmap, "00000121-a8f2-4877-ba0a-fd2b6645fb94");

// Only WICBitmapTransformRotate0 is supported: the source passes unturned.
struct IWICBitmapFlipRotator : IWICBitmapSource {
    // The factory's CreateBitmapFlipRotator takes no source, so this call has to come before the
    // rotator is read as one.
    virtual HRESULT STDMETHODCALLTYPE Initialize(IWICBitmapSource* source, WICBitmapTransformOptions options) = 0;

protected:
    ~IWICBitmapFlipRotator() = default;
};
PLATFORM_INTERFACE_ID(IWICBitmapFlipRotator, "5009834f-2d6a-41ce-9e1b-17c5aff7a782");

struct IWICBitmapFrameDecode : IWICBitmapSource {
protected:
    ~IWICBitmapFrameDecode() = default;
};
PLATFORM_INTERFACE_ID(IWICBitmapFrameDecode, "3b16811b-6a43-4ec9-a813-3d930c13b940");

struct IWICBitmapDecoder : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetFrameCount(UINT* count) = 0;
    // Indexes start at 0 and end below GetFrameCount. The caller owns the returned reference and
    // releases it.
    virtual HRESULT STDMETHODCALLTYPE GetFrame(UINT index, IWICBitmapFrameDecode** frame) = 0;

protected:
    ~IWICBitmapDecoder() = default;
};
PLATFORM_INTERFACE_ID(IWICBitmapDecoder, "9edde9e7-8dee-47ea-99df-e6faf2ed44bf");

struct IWICImagingFactory : IUnknown {
    // Reads the file (no link followed, at most 1 GiB); only GENERIC_READ.
    virtual HRESULT STDMETHODCALLTYPE CreateDecoderFromFilename(LPCWSTR fileName, const GUID* vendor,
                                                                DWORD desiredAccess, WICDecodeOptions options,
                                                                IWICBitmapDecoder** decoder) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateBitmapFlipRotator(IWICBitmapFlipRotator** flipRotator) = 0;
    // Only 32bppBGRA and 32bppPBGRA pixel formats.
    virtual HRESULT STDMETHODCALLTYPE CreateBitmap(UINT width, UINT height, REFWICPixelFormatGUID format,
                                                   WICBitmapCreateCacheOption option, IWICBitmap** bitmap) = 0;
    // A new bitmap holding a copy of the source's pixels.
    virtual HRESULT STDMETHODCALLTYPE CreateBitmapFromSource(IWICBitmapSource* source,
                                                             WICBitmapCreateCacheOption option,
                                                             IWICBitmap** bitmap) = 0;

protected:
    ~IWICImagingFactory() = default;
};
PLATFORM_INTERFACE_ID(IWICImagingFactory, "ec5ec8a9-c395-4314-9c77-54d7a935ff70");
