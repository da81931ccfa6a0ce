// The rasterization service over MuPDF: the page and its resources become a
// one-page XPS package in memory, MuPDF loads it once into a display list and
// renders each requested band onto white, straight into the band's memory.
// Like the system's service it may render ahead on threads of its own: the
// next bands of a page while the caller works on the current one, and the
// first band of the page the host says comes next.
#include "BandPool.h"
#include "FixedPageContent.h"
#include "ImageResources.h"
#include "ObjectModel.h"
#include "PagePackage.h"
#include "RenderWorkers.h"

#include <platform/ComObject.h>
#include <platform/Diagnostics.h>
#include <platform/Utf8.h>
#include "../wic/MuPdfContext.h"
#include "../wic/WicBitmap.h"

#include <xpsrassvc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {
namespace xps {

namespace {

constexpr float kMaxDpi = 9600.0f;
constexpr uint64_t kMaxBandBytes = 0x7FFFFFFF;
// Bands drawn ahead of the requests: a whole A4 page at 600 dpi after its
// first band, and a bound on memory for large pages.
constexpr size_t kMaxBandsAhead = 4;

// The loaded page: document, page and display list of one package. Its
// context is shareable, so that the service's own threads render bands of
// the same display list through clones of it.
class LoadedPage {
public:
    explicit LoadedPage(std::vector<unsigned char>&& package) : m_context(true), m_package(std::move(package)) {}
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
    // Load for a page that may never be asked for: what MuPDF reports while
    // it loads is kept, to be reported by ReportHeldMessages once the page
    // is used.
    bool LoadQuietly(bool aliasedGraphics, bool aliasedText);
    void ReportHeldMessages();
    // Draws the box onto white straight into pixels (rows of 4 x box width
    // bytes; white: they are all 0xFF already), on the page's own context.
    HRESULT Render(const fz_irect& box, float dpi, unsigned char* pixels, bool white);
    // The same through a clone of the context, from any thread.
    HRESULT RenderOnClone(const fz_irect& box, float dpi, unsigned char* pixels, bool white);
    // The last pixel row of the page at dpi (exclusive).
    int BottomAt(float dpi) const;

private:
    HRESULT RenderWith(fz_context* ctx, const fz_irect& box, float dpi, unsigned char* pixels, bool white);

    static void HoldError(void* page, const char* message);
    static void HoldWarning(void* page, const char* message);

    MuPdfContext m_context;
    std::vector<unsigned char> m_package;  // MuPDF reads it in place
    std::vector<std::pair<bool, std::string>> m_heldMessages;  // error?, text
    bool m_holding = false;
    bool m_lastWarningShared = false;  // for WarnUnlessShared
    fz_document* m_pDocument = nullptr;
    fz_page* m_pPage = nullptr;
    fz_display_list* m_pList = nullptr;
    fz_rect m_bounds = fz_empty_rect;
    bool m_aliasedGraphics = false;
    bool m_aliasedText = false;
};

void SetAntialiasing(fz_context* ctx, bool aliasedGraphics, bool aliasedText)
{
    fz_set_graphics_aa_level(ctx, aliasedGraphics ? 0 : 8);
    fz_set_text_aa_level(ctx, aliasedText ? 0 : 8);
}

void Silent(void*, const char*) {}

// Another thread may have put the same image into the shared store first;
// that is no fault of the page, and neither is MuPDF's count of that warning
// repeated ("... repeated N times...", which follows the warning it counts).
// state: whether the last warning on the context was such a one.
void WarnUnlessShared(void* state, const char* message)
{
    bool& lastShared = *static_cast<bool*>(state);
    const bool repeat = std::strncmp(message, "... repeated ", 13) == 0;
    if (std::strstr(message, "duplicate fz_image in the store")) {
        lastShared = true;
        return;
    }
    if (repeat && lastShared) return;
    lastShared = false;
    MuPdfContext::LogWarning(nullptr, message);
}

bool LoadedPage::Load(bool aliasedGraphics, bool aliasedText)
{
    fz_context* ctx = m_context.Get();
    if (!ctx || m_package.empty()) return false;
    m_aliasedGraphics = aliasedGraphics;
    m_aliasedText = aliasedText;
    SetAntialiasing(ctx, aliasedGraphics, aliasedText);
    if (m_holding)
        fz_set_warning_callback(ctx, HoldWarning, this);
    else
        fz_set_warning_callback(ctx, WarnUnlessShared, &m_lastWarningShared);
    fz_stream* volatile stream = nullptr;
    fz_var(stream);
    fz_try(ctx)
    {
        stream = fz_open_memory(ctx, m_package.data(), m_package.size());
        m_pDocument = fz_open_document_with_stream(ctx, "application/oxps", stream);
        m_pPage = fz_load_page(ctx, m_pDocument, 0);
        m_pList = fz_new_display_list_from_page(ctx, m_pPage);
        m_bounds = fz_bound_page(ctx, m_pPage);
    }
    fz_always(ctx) fz_drop_stream(ctx, stream);
    fz_catch(ctx) {}
    return m_pList != nullptr;
}

void LoadedPage::HoldError(void* page, const char* message)
{
    static_cast<LoadedPage*>(page)->m_heldMessages.emplace_back(true, message);
}

void LoadedPage::HoldWarning(void* page, const char* message)
{
    static_cast<LoadedPage*>(page)->m_heldMessages.emplace_back(false, message);
}

bool LoadedPage::LoadQuietly(bool aliasedGraphics, bool aliasedText)
{
    fz_context* ctx = m_context.Get();
    if (!ctx) return false;
    void* errorUser = nullptr;
    fz_error_cb* error = fz_error_callback(ctx, &errorUser);
    fz_set_error_callback(ctx, HoldError, this);
    m_holding = true;
    const bool loaded = Load(aliasedGraphics, aliasedText);
    m_holding = false;
    fz_set_error_callback(ctx, error, errorUser);
    fz_set_warning_callback(ctx, WarnUnlessShared, &m_lastWarningShared);
    return loaded;
}

void LoadedPage::ReportHeldMessages()
{
    fz_context* ctx = m_context.Get();
    void* errorUser = nullptr;
    fz_error_cb* error = ctx ? fz_error_callback(ctx, &errorUser) : nullptr;
    for (const auto& message : m_heldMessages) {
        if (!message.first)
            WarnUnlessShared(&m_lastWarningShared, message.second.c_str());
        else if (error)
            error(errorUser, message.second.c_str());
    }
    m_heldMessages.clear();
}

int LoadedPage::BottomAt(float dpi) const
{
    return fz_round_rect(fz_transform_rect(m_bounds, fz_scale(dpi / 72.0f, dpi / 72.0f))).y1;
}

HRESULT LoadedPage::Render(const fz_irect& box, float dpi, unsigned char* pixels, bool white)
{
    return RenderWith(m_context.Get(), box, dpi, pixels, white);
}

HRESULT LoadedPage::RenderOnClone(const fz_irect& box, float dpi, unsigned char* pixels, bool white)
{
    fz_context* ctx = fz_clone_context(m_context.Get());
    if (!ctx) return E_OUTOFMEMORY;
    // A band drawn ahead that fails or is dropped is drawn again on the
    // caller's context, which reports what goes wrong.
    fz_set_error_callback(ctx, Silent, nullptr);
    fz_set_warning_callback(ctx, Silent, nullptr);
    SetAntialiasing(ctx, m_aliasedGraphics, m_aliasedText);
    HRESULT hr = RenderWith(ctx, box, dpi, pixels, white);
    fz_drop_context(ctx);
    return hr;
}

HRESULT LoadedPage::RenderWith(fz_context* ctx, const fz_irect& box, float dpi, unsigned char* pixels, bool white)
{
    fz_pixmap* volatile pixmap = nullptr;
    fz_device* volatile device = nullptr;
    fz_var(pixmap);
    fz_var(device);
    volatile HRESULT hr = S_OK;
    fz_try(ctx)
    {
        pixmap = fz_new_pixmap_with_bbox_and_data(ctx, fz_device_bgr(ctx), box, nullptr, 1, pixels);
        // White is every byte 0xFF, alpha included.
        if (!white) fz_clear_pixmap_with_value(ctx, pixmap, 255);
        device = fz_new_draw_device(ctx, fz_identity, pixmap);
        // Aliased graphics take image pixels as they are, unsmoothed.
        if (m_aliasedGraphics) fz_enable_device_hints(ctx, device, FZ_DONT_INTERPOLATE_IMAGES);
        fz_run_display_list(ctx, m_pList, device, fz_scale(dpi / 72.0f, dpi / 72.0f), fz_infinite_rect, nullptr);
        fz_close_device(ctx, device);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx) hr = E_FAIL;
    return hr;
}

// Set by the thread that drops a render, read by the worker that would do it,
// before each step. MuPDF is given no cookie to abort through: its abort flag
// is a plain int it reads while it draws, which another thread may not write.
// A band already being drawn is therefore not interrupted; it ends on its own
// and its result is dropped.
using AbortSignal = std::shared_ptr<std::atomic<bool>>;

AbortSignal NewAbortSignal() { return std::make_shared<std::atomic<bool>>(false); }

bool Aborted(const AbortSignal& abort) { return abort && abort->load(std::memory_order_relaxed); }

void Abort(const AbortSignal& abort) { abort->store(true, std::memory_order_relaxed); }

bool SameBox(const fz_irect& a, const fz_irect& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// A band drawn, or being drawn, ahead of its request.
struct BandAhead {
    struct Result {
        HRESULT hr = E_FAIL;
        wic::SharedPixels pixels;
    };
    fz_irect box;
    AbortSignal abort;
    std::future<Result> result;
};

// How a rasterizer draws: resolution and antialiasing.
struct DrawingMode {
    float dpi;
    bool aliasedGraphics;
    bool aliasedText;
    bool operator==(const DrawingMode& other) const
    {
        return dpi == other.dpi && aliasedGraphics == other.aliasedGraphics && aliasedText == other.aliasedText;
    }
};

// The page the host says the caller takes next, loaded and its first band
// drawn ahead, as the page before it was drawn. It is used only for a page
// of the same content, drawn the same way, whose first request is that band.
struct PageAhead {
    struct Result {
        PageContent content;  // as read, before its images were prepared
        std::shared_ptr<LoadedPage> page;
        fz_irect box;
        BandAhead::Result band;
    };
    std::string name;
    DrawingMode mode;
    AbortSignal abort;
    std::future<Result> result;
};

// What the service keeps for the length of a job: its threads, the band
// memory they and the caller draw into, the job's images, and the page to
// draw ahead.
struct ServiceState {
    ServiceState(unsigned int threads, size_t keepBands)
        : workers(threads), pool(std::make_shared<BandPool>(keepBands)), images(std::make_shared<ImageResources>())
    {
    }
    ~ServiceState() { DropPageAhead(); }

    // The page named as the next one; it replaces one named before.
    void NoteNextPage(IFixedPage* page);
    // No page follows the one the caller has taken.
    void NoteLastPage();
    bool LastPageTaken() const { return m_lastPage.load(); }
    // Starts drawing the named page's first band (box, in mode) on a
    // service thread; false when no page is named or no thread takes it.
    bool StartPageAhead(const fz_irect& box, const DrawingMode& mode);
    // The page drawn ahead, when it is the one given and drawn in mode;
    // a page drawn ahead for another one is dropped.
    std::unique_ptr<PageAhead::Result> TakePageAhead(const PageContent& content, const DrawingMode& mode);
    void DropPageAhead();

    RenderWorkers workers;
    std::shared_ptr<BandPool> pool;
    std::shared_ptr<ImageResources> images;
    // The lowest bottom row of any request of the job: the caller's sheet
    // may reach below its pages, and bands down to it are foreseen.
    std::atomic<int> lowestRequest{0};

private:
    std::mutex m_mutex;
    Ref<IFixedPage> m_nextPage;
    std::unique_ptr<PageAhead> m_pageAhead;
    std::atomic<bool> m_lastPage{false};
};

size_t BandBytes(const fz_irect& box)
{
    return size_t(box.x1 - box.x0) * size_t(box.y1 - box.y0) * 4;
}

// Draws box of the page into band memory from the pool, on a clone of the
// page's context or on its own.
BandAhead::Result DrawBand(LoadedPage& page, BandPool& pool, const fz_irect& box, float dpi, bool preferWhite,
                           bool onClone)
{
    BandAhead::Result band;
    BandPool::Band memory = pool.Take(BandBytes(box), preferWhite);
    band.pixels = std::move(memory.pixels);
    if (!band.pixels) {
        band.hr = E_OUTOFMEMORY;
        return band;
    }
    band.hr = onClone ? page.RenderOnClone(box, dpi, band.pixels.get(), memory.white)
                      : page.Render(box, dpi, band.pixels.get(), memory.white);
    return band;
}

// Prepares, loads and draws a page's first band; a result without a page
// when any step fails (the caller's own request then meets the failure).
PageAhead::Result DrawPageAhead(IFixedPage* source, const DrawingMode& mode, const fz_irect& box,
                                ImageResources& images, BandPool& pool, const AbortSignal& abort)
{
    PageAhead::Result result;
    result.box = box;
    if (Aborted(abort) || !ReadFixedPageContent(source, result.content)) return result;
    PageContent prepared = result.content;
    std::string problem;
    if (FAILED(images.Prepare(prepared, problem)) || Aborted(abort)) return result;
    try {
        auto page = std::make_shared<LoadedPage>(BuildPagePackage(prepared));
        if (!page->LoadQuietly(mode.aliasedGraphics, mode.aliasedText) || Aborted(abort)) return result;
        // On a clone, silent like every band drawn ahead: a band that fails
        // or is aborted is drawn again on the caller's context.
        result.band = DrawBand(*page, pool, box, mode.dpi, true, true);
        result.page = std::move(page);
    } catch (const std::bad_alloc&) {
        result.page.reset();
    }
    return result;
}

void ServiceState::NoteNextPage(IFixedPage* page)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_nextPage = Ref<IFixedPage>::Share(page);
}

void ServiceState::NoteLastPage()
{
    m_lastPage = true;
}

bool ServiceState::StartPageAhead(const fz_irect& box, const DrawingMode& mode)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_nextPage.Get() || m_pageAhead) return false;
    BSTR uri = nullptr;
    if (FAILED(m_nextPage->GetUri(&uri)) || !uri) return false;
    auto ahead = std::make_unique<PageAhead>();
    ahead->name = WideToUtf8(uri);
    SysFreeString(uri);
    ahead->mode = mode;
    ahead->abort = NewAbortSignal();
    auto task = std::make_shared<std::packaged_task<PageAhead::Result()>>(
        [source = m_nextPage, mode, box, images = images, pool = pool, abort = ahead->abort] {
            return DrawPageAhead(source.Get(), mode, box, *images, *pool, abort);
        });
    ahead->result = task->get_future();
    if (!workers.Post([task] { (*task)(); })) return false;
    m_nextPage.Reset();
    m_pageAhead = std::move(ahead);
    return true;
}

std::unique_ptr<PageAhead::Result> ServiceState::TakePageAhead(const PageContent& content, const DrawingMode& mode)
{
    std::unique_ptr<PageAhead> ahead;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        ahead = std::move(m_pageAhead);
    }
    if (!ahead) return nullptr;
    if (ahead->name != content.name || !(ahead->mode == mode)) {
        Abort(ahead->abort);
        return nullptr;
    }
    auto result = std::make_unique<PageAhead::Result>(ahead->result.get());
    if (!result->page || !SameContent(result->content, content)) return nullptr;
    return result;
}

void ServiceState::DropPageAhead()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_pageAhead) Abort(m_pageAhead->abort);
    m_pageAhead.reset();
    m_nextPage.Reset();
}

// Renders each requested band; with threads of its own it draws the next
// bands of the page (same width and height, one after the other) while the
// caller works on the current one. A request that is not the one foreseen is
// drawn by the caller's thread, so the pixels never depend on the foresight.
class Rasterizer : public ComObject<IXpsRasterizer> {
public:
    Rasterizer(std::shared_ptr<LoadedPage> page, const DrawingMode& mode, std::shared_ptr<ServiceState> service)
        : m_page(std::move(page)), m_mode(mode), m_pageBottom(m_page->BottomAt(mode.dpi)),
          m_service(std::move(service))
    {
    }
    // A band of the page drawn before the rasterizer was made.
    void AddDrawnBand(const fz_irect& box, BandAhead::Result band)
    {
        std::promise<BandAhead::Result> drawn;
        drawn.set_value(std::move(band));
        m_ahead.push_back(BandAhead{box, NewAbortSignal(), drawn.get_future()});
    }
    ~Rasterizer() override { DropAhead(m_ahead.end()); }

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
        const fz_irect box{x, y, x + width, y + height};
        for (int lowest = m_service->lowestRequest.load(); lowest < box.y1;)
            if (m_service->lowestRequest.compare_exchange_weak(lowest, box.y1)) break;
        BandAhead::Result band;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (!m_firstBox) m_firstBox = box;
            std::future<BandAhead::Result> foreseen = TakeAhead(box);
            ForeseeAfter(box);
            if (foreseen.valid()) band = foreseen.get();
            if (FAILED(band.hr)) band = RenderHere(box);
        }
        if (FAILED(band.hr)) return band.hr;
        return wic::CreateSharedBitmap(UINT(width), UINT(height), GUID_WICPixelFormat32bppPBGRA, std::move(band.pixels),
                                       m_mode.dpi, m_mode.dpi, bitmap);
    }
    // Lines are never thinner than one pixel in MuPDF's aliased rendering.
    HRESULT STDMETHODCALLTYPE SetMinimalLineWidth(INT width) override { return width >= 0 ? S_OK : E_INVALIDARG; }

private:
    BandAhead::Result RenderHere(const fz_irect& box)
    {
        return DrawBand(*m_page, *m_service->pool, box, m_mode.dpi, true, false);
    }

    // The band foreseen for box, if any; every band foreseen before it is
    // dropped (aborted if still being drawn), and all of them when box was
    // not foreseen.
    std::future<BandAhead::Result> TakeAhead(const fz_irect& box)
    {
        auto match = std::find_if(m_ahead.begin(), m_ahead.end(),
                                  [&box](const BandAhead& ahead) { return SameBox(ahead.box, box); });
        std::future<BandAhead::Result> result;
        if (match == m_ahead.end()) {
            DropAhead(m_ahead.end());
            return result;
        }
        // The band asked for is waited for, not aborted, even when it is
        // still being drawn.
        result = std::move(match->result);
        DropAhead(match);
        m_ahead.pop_front();
        return result;
    }

    void DropAhead(std::deque<BandAhead>::iterator end)
    {
        for (auto it = m_ahead.begin(); it != end; ++it) Abort(it->abort);
        m_ahead.erase(m_ahead.begin(), end);
    }

    // Queues the bands that follow box, at most one per thread of the
    // service, down to the page's bottom or the lowest row the job's requests
    // reached, whichever is lower. Once the last band is queued, the next
    // page's first band, like this page's first, when the host named that
    // page; else a white block of box's size for it. Nothing is drawn ahead
    // once the host said that no page follows: on a job's last page, bands
    // drawn ahead gained no time in paired runs (one-page documents, the
    // last pages of 3- and 5-page ones) and each held a band's memory.
    void ForeseeAfter(const fz_irect& box)
    {
        const bool lastPage = m_service->LastPageTaken();
        const size_t limit = lastPage ? 0 : m_service->workers.Count();
        fz_irect next = m_ahead.empty() ? box : m_ahead.back().box;
        const int rows = box.y1 - box.y0;
        const int bottom = std::max(m_pageBottom, m_service->lowestRequest.load());
        while (m_ahead.size() < limit && next.y1 < bottom) {
            next = fz_irect{box.x0, next.y1, box.x1, int(std::min<int64_t>(int64_t(next.y1) + rows, bottom))};
            if (!Foresee(next)) return;
        }
        if (next.y1 >= bottom && !m_nextPageForeseen) {
            m_nextPageForeseen = true;
            if (m_firstBox && m_service->StartPageAhead(*m_firstBox, m_mode)) return;
            if (lastPage) return;
            m_service->workers.Post([pool = m_service->pool, bytes = BandBytes(box)] { pool->PrepareWhite(bytes); });
        }
    }

    bool Foresee(const fz_irect& box)
    {
        AbortSignal abort = NewAbortSignal();
        auto task = std::make_shared<std::packaged_task<BandAhead::Result()>>(
            [page = m_page, pool = m_service->pool, abort, box, dpi = m_mode.dpi] {
                if (Aborted(abort)) return BandAhead::Result();
                return DrawBand(*page, *pool, box, dpi, false, true);
            });
        std::future<BandAhead::Result> result = task->get_future();
        if (!m_service->workers.Post([task] { (*task)(); })) return false;
        m_ahead.push_back(BandAhead{box, abort, std::move(result)});
        return true;
    }

    std::shared_ptr<LoadedPage> m_page;
    DrawingMode m_mode;
    int m_pageBottom;
    std::shared_ptr<ServiceState> m_service;
    std::mutex m_mutex;
    std::deque<BandAhead> m_ahead;
    std::optional<fz_irect> m_firstBox;
    bool m_nextPageForeseen = false;
};

class RasterizationFactory : public ComObject<IXpsRasterizationFactory> {
public:
    explicit RasterizationFactory(unsigned int threads)
        : m_service(std::make_shared<ServiceState>(unsigned(std::min<size_t>(threads - 1, kMaxBandsAhead)),
                                                   kMaxBandsAhead + 3))
    {
    }
    HRESULT STDMETHODCALLTYPE CreateRasterizer(IXpsOMPage* xpsPage, FLOAT dpi, XPSRAS_RENDERING_MODE nonTextMode,
                                               XPSRAS_RENDERING_MODE textMode, IXpsRasterizer** rasterizer) override
    {
        if (!rasterizer) return E_POINTER;
        *rasterizer = nullptr;
        PageContent content;
        if (!(dpi > 0 && dpi <= kMaxDpi) || !GetPageContent(xpsPage, content)) return E_INVALIDARG;
        const DrawingMode mode{dpi, nonTextMode == XPSRAS_RENDERING_MODE_ALIASED,
                               textMode == XPSRAS_RENDERING_MODE_ALIASED};
        if (std::unique_ptr<PageAhead::Result> ahead = m_service->TakePageAhead(content, mode)) {
            ahead->page->ReportHeldMessages();
            Rasterizer* made = new (std::nothrow) Rasterizer(std::move(ahead->page), mode, m_service);
            if (made && SUCCEEDED(ahead->band.hr)) made->AddDrawnBand(ahead->box, std::move(ahead->band));
            return HandOut(made, rasterizer);
        }
        std::string problem;
        HRESULT prepared = m_service->images->Prepare(content, problem);
        if (FAILED(prepared)) {
            NoteDiagnostic(2, problem);
            return prepared;
        }
        std::shared_ptr<LoadedPage> page;
        try {
            page = std::make_shared<LoadedPage>(BuildPagePackage(content));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        if (!page->Load(mode.aliasedGraphics, mode.aliasedText)) return XPS_E_INVALID_MARKUP;
        return HandOut(new (std::nothrow) Rasterizer(std::move(page), mode, m_service), rasterizer);
    }
    // The host names the page the caller takes after the current one, or
    // says that none follows.
    void NoteNextPage(IFixedPage* page) { m_service->NoteNextPage(page); }
    void NoteLastPage() { m_service->NoteLastPage(); }

private:
    std::shared_ptr<ServiceState> m_service;
};

}  // namespace

}  // namespace xps

HRESULT NoteXpsPageAhead(IXpsRasterizationFactory* factory, IFixedPage* page)
{
    auto* own = dynamic_cast<xps::RasterizationFactory*>(factory);
    if (!own || !page) return E_INVALIDARG;
    own->NoteNextPage(page);
    return S_OK;
}

HRESULT NoteXpsLastPage(IXpsRasterizationFactory* factory)
{
    auto* own = dynamic_cast<xps::RasterizationFactory*>(factory);
    if (!own) return E_INVALIDARG;
    own->NoteLastPage();
    return S_OK;
}

HRESULT CreateXpsRasterizationFactory(IXpsRasterizationFactory** factory, unsigned int threads)
{
    if (!factory) return E_POINTER;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    try {
        return HandOut(new xps::RasterizationFactory(threads), factory);
    } catch (const std::bad_alloc&) {
        *factory = nullptr;
        return E_OUTOFMEMORY;
    }
}

}  // namespace platform
