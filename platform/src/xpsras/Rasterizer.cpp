// The rasterization service over MuPDF: the page and its resources become a
// one-page XPS package in memory, MuPDF loads it once into a display list and
// renders each requested band onto white.
#include "ImageResources.h"
#include "ObjectModel.h"
#include "PagePackage.h"

#include <platform/ComObject.h>
#include "../wic/MuPdfContext.h"
#include "../wic/WicBitmap.h"

#include <xpsrassvc.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace platform {
namespace xps {

namespace {

constexpr float kMaxDpi = 9600.0f;
constexpr uint64_t kMaxBandBytes = 0x7FFFFFFF;

// The loaded page: document, page and display list of one package.
class LoadedPage {
public:
    explicit LoadedPage(std::vector<unsigned char>&& package) : m_package(std::move(package)) {}
    ~LoadedPage()
    {
        fz_context* ctx = m_context.Get();
        if (!ctx) return;
        fz_drop_display_list(ctx, m_pList);
        fz_drop_page(ctx, m_pPage);
        fz_drop_document(ctx, m_pDocument);
    }
    LoadedPage(const LoadedPage&) = delete;
    LoadedPage& operator=(const LoadedPage&) = delete;

    bool Load(bool aliasedGraphics, bool aliasedText);
    HRESULT Render(const fz_irect& box, float dpi, std::vector<BYTE>& pixels);
    bool m_aliasedGraphics = false;

private:
    MuPdfContext m_context;
    std::vector<unsigned char> m_package;  // MuPDF reads it in place
    fz_document* m_pDocument = nullptr;
    fz_page* m_pPage = nullptr;
    fz_display_list* m_pList = nullptr;
};

bool LoadedPage::Load(bool aliasedGraphics, bool aliasedText)
{
    fz_context* ctx = m_context.Get();
    if (!ctx || m_package.empty()) return false;
    m_aliasedGraphics = aliasedGraphics;
    fz_set_graphics_aa_level(ctx, aliasedGraphics ? 0 : 8);
    fz_set_text_aa_level(ctx, aliasedText ? 0 : 8);
    fz_stream* volatile stream = nullptr;
    fz_var(stream);
    bool loaded = false;
    fz_try(ctx)
    {
        stream = fz_open_memory(ctx, m_package.data(), m_package.size());
        m_pDocument = fz_open_document_with_stream(ctx, "application/oxps", stream);
        m_pPage = fz_load_page(ctx, m_pDocument, 0);
        m_pList = fz_new_display_list_from_page(ctx, m_pPage);
    }
    fz_always(ctx) fz_drop_stream(ctx, stream);
    fz_catch(ctx) {}
    loaded = m_pList != nullptr;
    return loaded;
}

// Copies the pixmap's BGRA rows into a tight buffer.
void CopyRows(fz_context* ctx, fz_pixmap* pixmap, std::vector<BYTE>& pixels)
{
    const int width = fz_pixmap_width(ctx, pixmap);
    const int height = fz_pixmap_height(ctx, pixmap);
    const ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    pixels.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + size_t(y) * width * 4, samples + y * stride, size_t(width) * 4);
}

HRESULT LoadedPage::Render(const fz_irect& box, float dpi, std::vector<BYTE>& pixels)
{
    fz_context* ctx = m_context.Get();
    fz_pixmap* volatile pixmap = nullptr;
    fz_device* volatile device = nullptr;
    fz_var(pixmap);
    fz_var(device);
    volatile HRESULT hr = S_OK;
    fz_try(ctx)
    {
        pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_bgr(ctx), box, nullptr, 1);
        fz_clear_pixmap_with_value(ctx, pixmap, 255);
        device = fz_new_draw_device(ctx, fz_identity, pixmap);
        // Aliased graphics take image pixels as they are, unsmoothed.
        if (m_aliasedGraphics) fz_enable_device_hints(ctx, device, FZ_DONT_INTERPOLATE_IMAGES);
        fz_run_display_list(ctx, m_pList, device, fz_scale(dpi / 72.0f, dpi / 72.0f), fz_infinite_rect, nullptr);
        fz_close_device(ctx, device);
        CopyRows(ctx, pixmap, pixels);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx) hr = E_FAIL;
    return hr;
}

class Rasterizer : public ComObject<IXpsRasterizer> {
public:
    Rasterizer(std::unique_ptr<LoadedPage> page, float dpi) : m_page(std::move(page)), m_dpi(dpi) {}

    HRESULT STDMETHODCALLTYPE RasterizeRect(INT x, INT y, INT width, INT height,
                                            IXpsRasterizerNotificationCallback* callback, IWICBitmap** bitmap) override
    {
        if (!bitmap) return E_POINTER;
        *bitmap = nullptr;
        if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) * 4 > kMaxBandBytes) return E_INVALIDARG;
        if (int64_t(x) + width > INT32_MAX || int64_t(y) + height > INT32_MAX) return E_INVALIDARG;
        if (callback) {
            HRESULT hr = callback->Continue();
            if (FAILED(hr)) return hr;
        }
        std::vector<BYTE> pixels;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            HRESULT hr = m_page->Render(fz_irect{x, y, x + width, y + height}, m_dpi, pixels);
            if (FAILED(hr)) return hr;
        }
        return wic::CreateMemoryBitmap(UINT(width), UINT(height), GUID_WICPixelFormat32bppPBGRA, &pixels, m_dpi,
                                       m_dpi, bitmap);
    }
    // Lines are never thinner than one pixel in MuPDF's aliased rendering.
    HRESULT STDMETHODCALLTYPE SetMinimalLineWidth(INT width) override { return width >= 0 ? S_OK : E_INVALIDARG; }

private:
    std::unique_ptr<LoadedPage> m_page;
    float m_dpi;
    std::mutex m_mutex;
};

class RasterizationFactory : public ComObject<IXpsRasterizationFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateRasterizer(IXpsOMPage* xpsPage, FLOAT dpi, XPSRAS_RENDERING_MODE nonTextMode,
                                               XPSRAS_RENDERING_MODE textMode, IXpsRasterizer** rasterizer) override
    {
        if (!rasterizer) return E_POINTER;
        *rasterizer = nullptr;
        PageContent content;
        if (!(dpi > 0 && dpi <= kMaxDpi) || !GetPageContent(xpsPage, content)) return E_INVALIDARG;
        std::string problem;
        HRESULT prepared = m_images.Prepare(content, problem);
        if (FAILED(prepared)) return prepared;
        std::unique_ptr<LoadedPage> page(new (std::nothrow) LoadedPage(BuildPagePackage(content)));
        if (!page) return E_OUTOFMEMORY;
        if (!page->Load(nonTextMode == XPSRAS_RENDERING_MODE_ALIASED, textMode == XPSRAS_RENDERING_MODE_ALIASED))
            return XPS_E_INVALID_MARKUP;
        return HandOut(new (std::nothrow) Rasterizer(std::move(page), dpi), rasterizer);
    }

private:
    ImageResources m_images;
};

}  // namespace

}  // namespace xps

HRESULT CreateXpsRasterizationFactory(IXpsRasterizationFactory** factory)
{
    if (!factory) return E_POINTER;
    return HandOut(new (std::nothrow) xps::RasterizationFactory, factory);
}

}  // namespace platform
