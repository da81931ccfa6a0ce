// The XPS rasterization service: a factory of rasterizers, each rendering
// one object-model page band by band into 32bppPBGRA bitmaps (opaque white
// page background). Backed by MuPDF. The pipeline host hands the factory to
// filters through the property "MS_IXpsRasterizationFactory" (VT_UNKNOWN).
#pragma once

#include <filterpipeline.h>
#include <wincodec.h>
#include <xpsobjectmodel.h>

typedef enum XPSRAS_RENDERING_MODE {
    XPSRAS_RENDERING_MODE_ANTIALIASED = 0,
    XPSRAS_RENDERING_MODE_ALIASED = 1,
} XPSRAS_RENDERING_MODE;

#define XPS_FP_MS_RASTERIZATION_FACTORY L"MS_IXpsRasterizationFactory"

// Asked before every band; a failure ends the band with that result.
struct IXpsRasterizerNotificationCallback : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Continue() = 0;

protected:
    ~IXpsRasterizerNotificationCallback() = default;
};
PLATFORM_INTERFACE_ID(IXpsRasterizerNotificationCallback, "9ab8fd0d-cb94-49c2-9cb0-97ec1d5469d2");

struct IXpsRasterizer : IUnknown {
    // The rectangle in pixels of the page at the rasterizer's resolution;
    // width and height must be positive.
    virtual HRESULT STDMETHODCALLTYPE RasterizeRect(INT x, INT y, INT width, INT height,
                                                    IXpsRasterizerNotificationCallback* notificationCallback,
                                                    IWICBitmap** bitmap) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMinimalLineWidth(INT width) = 0;

protected:
    ~IXpsRasterizer() = default;
};
PLATFORM_INTERFACE_ID(IXpsRasterizer, "7567cfc8-c156-47a8-9dac-11a2ae5bdd6b");

// Accepts pages made by this platform's object factory (E_INVALIDARG else).
struct IXpsRasterizationFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateRasterizer(IXpsOMPage* xpsPage, FLOAT DPI,
                                                       XPSRAS_RENDERING_MODE nonTextRenderingMode,
                                                       XPSRAS_RENDERING_MODE textRenderingMode,
                                                       IXpsRasterizer** ppIXPSRasterizer) = 0;

protected:
    ~IXpsRasterizationFactory() = default;
};
PLATFORM_INTERFACE_ID(IXpsRasterizationFactory, "e094808a-24c6-482b-a3a7-c21ac9b55f17");

namespace platform {
// A new rasterization factory (one reference, for the host's property bag).
// threads: how many threads work on a page, the caller's among them (it
// renders ahead on threads - 1 of its own, at most 4); 0 for one per
// processor.
HRESULT CreateXpsRasterizationFactory(IXpsRasterizationFactory** factory, unsigned int threads = 0);
// Not in Windows, where the service is part of the pipeline: the host names
// the fixed page the renderer takes after the one it has just taken, so that
// the service may load it and draw its first band while the renderer still
// works on the current page. What is drawn ahead is used only for a page of
// the same content, drawn the same way, whose first request is that band, so
// the pixels never depend on it. E_INVALIDARG for a factory not made here.
HRESULT NoteXpsPageAhead(IXpsRasterizationFactory* factory, IFixedPage* page);
// The same for the job's last page: the host says that no page follows the
// one the renderer has just taken, so that the service draws nothing more
// ahead of the requests (neither bands of that page nor a white block for a
// next one).
HRESULT NoteXpsLastPage(IXpsRasterizationFactory* factory);
}  // namespace platform
