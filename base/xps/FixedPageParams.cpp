/*
 * Converts a pipeline page to an object-model page and reads its size and boxes once, in the
 * constructor. The getters return these stored values, so later changes made through GetPage do
 * not show in them. COM must be initialised on the calling thread.
 */
#include "base/xps/FixedPageParams.h"

#include "base/exception/ErrorText.h"
#include "base/xps/OMConvertor.h"

#include <atlbase.h>

namespace base {
namespace xps {

namespace {

template <class I>
CComPtr<I> CreateInProcess(REFCLSID clsid)
{
    CComPtr<I> object;
    BASE_THROW_IF_FAILED(
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(I), reinterpret_cast<void**>(&object.p)));
    return object;
}

// Turns origin and size into edges: x 10, y 20, width 100, height 50 become 10, 20, 110, 70.
PageBox BoxOf(const XPS_RECT& rect)
{
    return PageBox{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

}  // namespace

FixedPageParams::FixedPageParams(IFixedPage* pFixedPage) : m_pPage(nullptr)
{
    if (!pFixedPage) BASE_THROW_HR(E_POINTER);
    CComPtr<IXpsOMObjectFactory> factory = CreateInProcess<IXpsOMObjectFactory>(CLSID_XpsOMObjectFactory);
    CComPtr<IOpcFactory> opcFactory = CreateInProcess<IOpcFactory>(CLSID_OpcFactory);
    m_pPage = OMConvertor::ConvertPage(pFixedPage, factory, opcFactory);
    // The destructor does not run for an object whose constructor throws, so the page has to be
    // released here.
    try {
        ReadBoxes();
    } catch (...) {
        m_pPage->Release();
        throw;
    }
}

FixedPageParams::~FixedPageParams()
{
    if (m_pPage) m_pPage->Release();
}

void FixedPageParams::ReadBoxes()
{
    XPS_SIZE size;
    BASE_THROW_IF_FAILED(m_pPage->GetPageDimensions(&size));
    m_pageSize = PageSize{size.width, size.height};
    XPS_RECT box;
    BASE_THROW_IF_FAILED(m_pPage->GetBleedBox(&box));
    m_bleedBox = BoxOf(box);
    BASE_THROW_IF_FAILED(m_pPage->GetContentBox(&box));
    m_contentBox = BoxOf(box);
}

}  // namespace xps
}  // namespace base
