// The imaging factory: decoders for bitmap files, flip-rotators and bitmaps
// made from sources. Registered for CoCreateInstance when the library loads.
#include <platform/ComObject.h>
#include "ImageDecoder.h"
#include "WicBitmap.h"

#include <platform/Utf8.h>

namespace platform {
namespace wic {

namespace {

// Only the identity is supported, so its output is its source's pixels.
class FlipRotator : public ComObject<IWICBitmapFlipRotator, IWICBitmapSource>, public IPixelMemorySource {
public:
    // Passes the request on to the source, so CreateBitmapFromSource can share pixels through a
    // rotator. The cast yields null, and the answer is false, both before Initialize and for a
    // source that does not expose its memory.
    bool GetPixelMemory(SharedPixels* pixels, UINT* width, UINT* height, GUID* format) override
    {
        auto* memory = dynamic_cast<IPixelMemorySource*>(m_source.Get());
        return memory && memory->GetPixelMemory(pixels, width, height, format);
    }
    HRESULT STDMETHODCALLTYPE Initialize(IWICBitmapSource* source, WICBitmapTransformOptions options) override
    {
        if (!source) return E_INVALIDARG;
        // The source can be set only once; a second call fails and keeps the first. A call refused
        // for its options stores nothing, so Initialize may be tried again.
        if (m_source.Get()) return WINCODEC_ERR_WRONGSTATE;
        if (options != WICBitmapTransformRotate0) return WINCODEC_ERR_UNSUPPORTEDOPERATION;
        m_source = Ref<IWICBitmapSource>::Share(source);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) override
    {
        return m_source.Get() ? m_source->GetSize(width, height) : WINCODEC_ERR_NOTINITIALIZED;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override
    {
        return m_source.Get() ? m_source->GetPixelFormat(format) : WINCODEC_ERR_NOTINITIALIZED;
    }
    HRESULT STDMETHODCALLTYPE GetResolution(double* dpiX, double* dpiY) override
    {
        return m_source.Get() ? m_source->GetResolution(dpiX, dpiY) : WINCODEC_ERR_NOTINITIALIZED;
    }
    HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette* palette) override
    {
        return m_source.Get() ? m_source->CopyPalette(palette) : WINCODEC_ERR_NOTINITIALIZED;
    }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT bufferSize, BYTE* buffer) override
    {
        return m_source.Get() ? m_source->CopyPixels(rect, stride, bufferSize, buffer) : WINCODEC_ERR_NOTINITIALIZED;
    }

private:
    // Null until Initialize succeeds. The methods above test it and report
    // WINCODEC_ERR_NOTINITIALIZED until then.
    Ref<IWICBitmapSource> m_source;
};

// The file is already decoded when this object is made, so it only hands out the one finished
// frame. A file with several images therefore shows just its first.
class FrameDecoder : public ComObject<IWICBitmapDecoder> {
public:
    explicit FrameDecoder(IWICBitmapFrameDecode* frame) : m_frame(Ref<IWICBitmapFrameDecode>::Share(frame)) {}
    HRESULT STDMETHODCALLTYPE GetFrameCount(UINT* count) override
    {
        if (!count) return E_INVALIDARG;
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFrame(UINT index, IWICBitmapFrameDecode** frame) override
    {
        if (!frame) return E_INVALIDARG;
        *frame = nullptr;
        if (index != 0) return WINCODEC_ERR_VALUEOUTOFRANGE;
        // The caller receives a reference of its own and must release it. Repeated calls return
        // the same frame object, not copies.
        m_frame->AddRef();
        *frame = m_frame.Get();
        return S_OK;
    }

private:
    Ref<IWICBitmapFrameDecode> m_frame;
};

// Keeps no state between calls: what a method creates depends only on its arguments.
class ImagingFactory : public ComObject<IWICImagingFactory> {
public:
    // Decoding happens in full here, whatever the decode option says, so a damaged image fails at
    // this call and not later in GetFrame. The vendor GUID is ignored too.
    HRESULT STDMETHODCALLTYPE CreateDecoderFromFilename(LPCWSTR fileName, const GUID*, DWORD desiredAccess,
                                                        WICDecodeOptions, IWICBitmapDecoder** decoder) override
    {
        if (!decoder) return E_INVALIDARG;
        *decoder = nullptr;
        // The access must be exactly GENERIC_READ; read combined with write is refused.
        if (!fileName || DWORD(desiredAccess) != DWORD(GENERIC_READ)) return E_INVALIDARG;
        Ref<IWICBitmapFrameDecode> frame;
        HRESULT hr = DecodeImageFile(WideToUtf8(fileName), frame.Out());
        if (FAILED(hr)) return hr;
        return HandOut(new (std::nothrow) FrameDecoder(frame.Get()), decoder);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFlipRotator(IWICBitmapFlipRotator** flipRotator) override
    {
        if (!flipRotator) return E_INVALIDARG;
        return HandOut(new (std::nothrow) FlipRotator, flipRotator);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmap(UINT width, UINT height, REFWICPixelFormatGUID format,
                                           WICBitmapCreateCacheOption, IWICBitmap** bitmap) override
    {
        // The cache option makes no difference, since the pixels are allocated at once. They start
        // as zeros, at 96 dpi.
        return CreateMemoryBitmap(width, height, format, 96.0, 96.0, bitmap);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFromSource(IWICBitmapSource* source, WICBitmapCreateCacheOption,
                                                     IWICBitmap** bitmap) override;
};

// Without a cache the new bitmap shares a memory source's pixels, as the
// system's bitmap reads through to its source; otherwise it holds a copy.
HRESULT ImagingFactory::CreateBitmapFromSource(IWICBitmapSource* source, WICBitmapCreateCacheOption option,
                                               IWICBitmap** bitmap)
{
    if (!bitmap) return E_INVALIDARG;
    *bitmap = nullptr;
    if (!source) return E_INVALIDARG;
    UINT width = 0, height = 0;
    GUID format;
    double dpiX = 96.0, dpiY = 96.0;
    // Each query runs only if the one before succeeded, and the source's own error code is
    // returned unchanged.
    HRESULT hr = source->GetSize(&width, &height);
    if (SUCCEEDED(hr)) hr = source->GetPixelFormat(&format);
    if (SUCCEEDED(hr)) hr = source->GetResolution(&dpiX, &dpiY);
    if (FAILED(hr)) return hr;
    // No conversion is done. The sizes computed below count on four bytes per pixel, which both
    // accepted formats have.
    if (!IsBgraFormat(format)) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    if (width == 0 || height == 0 || uint64_t(width) * height * 4 > 0x7FFFFFFF) return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;
    SharedPixels pixels;
    UINT sharedWidth = 0, sharedHeight = 0;
    GUID sharedFormat;
    auto* memory = dynamic_cast<IPixelMemorySource*>(source);
    // Sharing needs all of these: no cache wanted, a source that exposes its memory, and the same
    // size as GetSize reported. The two bitmaps then use one buffer, so a write through either
    // shows in the other. In the remaining cases the copy below is made.
    if (option == WICBitmapNoCache && memory && memory->GetPixelMemory(&pixels, &sharedWidth, &sharedHeight, &sharedFormat) &&
        sharedWidth == width && sharedHeight == height)
        return CreateSharedBitmap(width, height, format, std::move(pixels), dpiX, dpiY, bitmap);
    const UINT stride = width * 4;
    // pixels may still hold the source's buffer if only the size comparison failed. Assigning a
    // new allocation lets go of it, so the copy does not write into the source.
    pixels = AllocatePixels(size_t(stride) * height);
    if (!pixels) return E_OUTOFMEMORY;
    // A null rectangle asks for the whole image, in packed rows: 100 x 50 pixels give a stride of
    // 400 and a buffer of 20000 bytes.
    hr = source->CopyPixels(nullptr, stride, stride * height, pixels.get());
    if (FAILED(hr)) return hr;
    return CreateSharedBitmap(width, height, format, std::move(pixels), dpiX, dpiY, bitmap);
}

struct Registration {
    Registration()
    {
        // The lambda captures nothing and makes a new factory for each request. QueryInterface
        // takes the caller's reference and also decides whether riid is supported, so its result
        // is returned as it is.
        RegisterClass(CLSID_WICImagingFactory, [](REFIID riid, void** ppv) -> HRESULT {
            Ref<IWICImagingFactory> factory(new (std::nothrow) ImagingFactory);
            if (!factory.Get()) return E_OUTOFMEMORY;
            return factory->QueryInterface(riid, ppv);
        });
    }
};
// Its constructor does the registering during static initialization, so nothing has to call it.
const Registration registration;

}  // namespace

}  // namespace wic
}  // namespace platform
