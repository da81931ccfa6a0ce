#pragma once

#include "base/utility/SafeGdiplus.h"
#include "base/xps/FixedPageParams.h"
#include "base/xps/FixedPageSaxHandlerBase.h"
#include "foldwright/ILayoutManager.h"

#include <exception>
#include <ostream>
#include <string>

namespace foldwright {

// Pastes one source page into a sheet whose header is already written: the
// page root becomes a Canvas with the slot's transform and the root's other
// attributes (not Width and Height); everything inside it is written as it
// was. No declaration is written.
class LayoutSaxHandler : public base::xps::FixedPageSaxHandlerBase {
public:
    LayoutSaxHandler(std::ostream* output, ILayoutManager* manager, int slotIndex, float sheetLeft, float sheetTop,
                     float sheetRight, float sheetBottom);

    HRESULT STDMETHODCALLTYPE startDocument() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE endDocument() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE startElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                           const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                           int cchQName, ISAXAttributes* pAttributes) override;

    // The size a page without Width or Height is placed by.
    void SetTicketPageSize(const base::xps::PageSize& size) { m_ticketSize = size; }
    // The page's part name, against which relative part names are resolved.
    void SetPageUri(const std::wstring& uri) { m_pageUri = uri; }

    // The failure that made startElement refuse the page, if any.
    std::exception_ptr GetError() const { return m_error; }

    // "%.2f" in the classic locale; values within 0.001 of zero are 0.
    static std::wstring FormatNumber(float value);

protected:
    ~LayoutSaxHandler() override = default;

    // Writes the root's replacement; W and H are the page's size.
    virtual void WriteRoot(base::xps::AttributeMap& root, float width, float height);
    // "Canvas RenderTransform=... attributes" for the slot's transform.
    std::wstring MakeTransformCanvas(const base::xps::AttributeMap& root, float width, float height);

    ILayoutManager* GetManager() const { return m_pManager; }
    int GetSlotIndex() const { return m_slotIndex; }
    const base::xps::FloatRect& GetSheet() const { return m_sheet; }

private:
    // An element inside the page, with its part names made absolute.
    void WriteChild(const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName, int cchQName,
                    ISAXAttributes* attributes);
    std::wstring FormatChildAttributes(ISAXAttributes* attributes) const;

    base::utility::SafeGdiplus m_gdiplus;
    ILayoutManager* m_pManager;
    int m_slotIndex;
    base::xps::FloatRect m_sheet;
    std::exception_ptr m_error;
    std::wstring m_pageUri;
    base::xps::PageSize m_ticketSize;
};

}  // namespace foldwright
