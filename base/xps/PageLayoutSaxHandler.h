#pragma once

#include "base/utility/SafeGdiplus.h"
#include "base/xps/FixedPageSaxHandlerBase.h"

namespace base {
namespace xps {

// Rewrites a whole fixed page into a turned (and in fit mode scaled) version
// of itself: the XML declaration, the root with its new size and boxes, one
// Canvas with the RenderTransform, and inside it the page's content with
// FixedPage.Resources written as Canvas.Resources.
class PageLayoutSaxHandler : public FixedPageSaxHandlerBase {
public:
    // angle in degrees; without fitToRect the page is turned about its own
    // size and scale is applied as given; with it the content is scaled by
    // scale keeping rect's top-left point and the page becomes rect's size with
    // its margins repeated (longer side as the height). rect in 1/96 inch.
    PageLayoutSaxHandler(std::ostream* output, float angle, float scale, bool fitToRect, const FloatRect& rect);

    HRESULT STDMETHODCALLTYPE startDocument() override;
    HRESULT STDMETHODCALLTYPE endDocument() override;
    HRESULT STDMETHODCALLTYPE startElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                           const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                           int cchQName, ISAXAttributes* pAttributes) override;

protected:
    ~PageLayoutSaxHandler() override = default;

private:
    void WriteRoot(const wchar_t* pwchQName, int cchQName, ISAXAttributes* attributes);
    void BuildMatrix(AttributeMap& root, GdiMatrix& matrix) const;

    bool m_fitToRect;
    float m_scale;
    float m_angle;
    FloatRect m_rect;
    utility::SafeGdiplus m_gdiplus;
};

}  // namespace xps
}  // namespace base
