#pragma once

#include "base/utility/SafeGdiplus.h"
#include "base/xps/FixedPageParams.h"
#include "base/xps/FixedPageSaxHandlerBase.h"
#include "tilepress/NupPlacement.h"

#include <exception>
#include <ostream>
#include <string>

namespace tilepress {

// Pastes one logical page into its cell of an N-up sheet: the page root
// becomes a Canvas with the cell's transform, clipped to the page's placed
// content rectangle so that nothing of the page reaches a neighbour's cell;
// everything inside it is written as it was, and with the border flag a Path outlining the cell follows the
// Canvas. Nothing else of the page (no declaration, no text) is written.
class NupSaxHandler : public base::xps::FixedPageSaxHandlerBase {
public:
    // pageUri names the logical page's part: relative resource references of
    // the page are made absolute against it, since the sheet is another part.
    NupSaxHandler(std::ostream* output, NupPlacement* placement, int cellIndex, const NupRect& area, bool border,
                  const std::wstring& pageUri = std::wstring());

    HRESULT STDMETHODCALLTYPE startElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                           const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                           int cchQName, ISAXAttributes* pAttributes) override;

    // The failure that made startElement refuse the page, if any.
    std::exception_ptr GetError() const { return m_error; }
    // The size a page without Width or Height is placed by.
    void SetTicketPageSize(const base::xps::PageSize& size) { m_ticketSize = size; }
    // True once any markup of the page has been written.
    bool HasWritten() const { return m_written; }

    // "Path Data=\"F1 M l,t L r,t r,b l,b l,t\"" with two decimals.
    static std::wstring FormatBorderPath(const NupRect& cell);
    static std::wstring FormatBorderStroke();
    // "Clip=\"M l,t L r,t r,b l,b Z\"" with two decimals: the rectangle in the
    // canvas's own coordinates, which its RenderTransform places.
    static std::wstring FormatClip(const NupRect& rect);
    // A relative part reference of a page as an absolute part name; absolute
    // names, URIs with a scheme and markup extensions stay as they are.

protected:
    ~NupSaxHandler() override = default;

private:
    void StartRoot(ISAXAttributes* pAttributes);
    void StartChild(const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName, int cchQName,
                    ISAXAttributes* pAttributes);
    // The attributes in document order, resource references resolved; empty
    // when the reader fails to give them.
    std::wstring FormatChildAttributes(ISAXAttributes* pAttributes) const;

    base::utility::SafeGdiplus m_gdiplus;
    base::xps::PageSize m_ticketSize;
    NupPlacement* m_pPlacement;
    int m_cellIndex;
    NupRect m_area;
    bool m_border;
    std::wstring m_pageUri;
    std::exception_ptr m_error;
    bool m_written = false;
};

}  // namespace tilepress
