/*
 * Rewrites one logical page's markup, element by element as the SAX reader reports it, as part of
 * a sheet. The root goes to StartRoot, which asks the shared placement for the cell's matrix and
 * opens a Canvas in the root's place; other elements go to StartChild, which copies them with
 * their references resolved. A failure is kept as an exception for the caller, and m_written tells
 * whether the sheet already holds some of the page.
 */
#include "tilepress/NupSaxHandler.h"
#include "base/xps/PageExtent.h"
#include "base/xps/PartReference.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tilepress {

namespace {

// Two decimals in the classic locale; values within 0.001 of zero are 0.
std::wstring FormatCoordinate(float value)
{
    // A tiny negative residue of a rotation, such as -0.0004, would otherwise be written as -0.00.
    // The classic locale keeps the decimal sign a point, since Point uses the comma to separate x
    // from y.
    if (std::fabs(value) <= 0.001f) value = 0.0f;
    std::wostringstream text;
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed);
    text.precision(2);
    text << value;
    return text.str();
}

std::wstring Point(float x, float y)
{
    return FormatCoordinate(x) + L"," + FormatCoordinate(y);
}

}  // namespace

// The placement is held by pointer, not copied: the turn made for cell 0 must still be there when
// the sheet's later pages are placed.
NupSaxHandler::NupSaxHandler(std::ostream* output, NupPlacement* placement, int cellIndex, const NupRect& area,
                             bool border, const std::wstring& pageUri)
    : FixedPageSaxHandlerBase(output),
      m_pPlacement(placement),
      m_cellIndex(cellIndex),
      m_area(area),
      m_border(border),
      m_pageUri(pageUri)
{
}

// The path is in sheet coordinates, as it stands outside the Canvas and its transform. A cell from
// 10,20 to 110,70 starts at 10.00,20.00, passes the other three corners and names the first one
// again to close the outline.
std::wstring NupSaxHandler::FormatBorderPath(const NupRect& cell)
{
    return L"Path Data=\"F1 M " + Point(cell.m_left, cell.m_top) + L" L " + Point(cell.m_right, cell.m_top) + L" " +
           Point(cell.m_right, cell.m_bottom) + L" " + Point(cell.m_left, cell.m_bottom) + L" " +
           Point(cell.m_left, cell.m_top) + L"\"";
}

std::wstring NupSaxHandler::FormatClip(const NupRect& rect)
{
    return L"Clip=\"M " + Point(rect.m_left, rect.m_top) + L" L " + Point(rect.m_right, rect.m_top) + L" " +
           Point(rect.m_right, rect.m_bottom) + L" " + Point(rect.m_left, rect.m_bottom) + L" Z\"";
}

std::wstring NupSaxHandler::FormatBorderStroke()
{
    // The leading space parts these attributes from the path data, and the closing slash ends the
    // element in its own tag, so nothing is nested in it.
    return L" Stroke=\"#ff000000\" StrokeThickness=\"0.5\" /";
}

HRESULT STDMETHODCALLTYPE NupSaxHandler::startElement(const wchar_t*, int, const wchar_t* pwchLocalName,
                                                      int cchLocalName, const wchar_t* pwchQName, int cchQName,
                                                      ISAXAttributes* pAttributes)
{
    // Exceptions must not cross the reader: they are kept for the caller.
    try {
        if (IsFixedPageRoot(pwchLocalName, cchLocalName))
            StartRoot(pAttributes);
        else
            StartChild(pwchLocalName, cchLocalName, pwchQName, cchQName, pAttributes);
        return S_OK;
    } catch (...) {
        // The failure code tells the reader to stop, but it carries no detail; the caller gets the
        // cause from GetError.
        m_error = std::current_exception();
        return E_FAIL;
    }
}

void NupSaxHandler::StartRoot(ISAXAttributes* pAttributes)
{
    // The attributes are gathered in a map so that some can be dropped before the rest move to the
    // Canvas. A RenderTransform or Clip left in it would appear twice in one tag, which XML
    // forbids.
    base::xps::AttributeMap attributes;
    CollectAttributes(pAttributes, attributes);
    const base::xps::PageSize size = base::xps::ResolvePageSize(attributes, m_ticketSize);
    NupRect page{0.0f, 0.0f, size.width, size.height};
    // The size and the page boxes describe the logical page, not the canvas;
    // the canvas's own transform and clip take the place of any the root claims.
    for (const wchar_t* name : {L"Width", L"Height", L"BleedBox", L"ContentBox", L"RenderTransform", L"Clip"})
        attributes.erase(name);
    // GetCellTransform throws for a cell index past the grid. It runs before anything is pushed,
    // so such a page leaves no markup on the sheet.
    base::xps::GdiMatrix matrix;
    NupRect cell = m_pPlacement->GetCellTransform(m_cellIndex, m_area, page, matrix);
    base::xml::XmlTagStacker* stacker = OpenElement();
    if (m_border) stacker->PushDeferred(ConvertToUtf8(FormatBorderPath(cell) + FormatBorderStroke()));
    // The page's outer band (full-bleed content) would otherwise be printed
    // over the cells beside and below it.
    std::string canvas = ConvertToUtf8(L"Canvas " + base::xps::MatrixToRenderTransform(matrix) + L" " +
                                       FormatClip(NupPlacement::ContentRect(m_area, page)) +
                                       FormatAttributeMap(attributes));
    // Set before the push, so that a push that fails halfway still counts as written.
    m_written = true;
    stacker->Push(canvas);
}

}  // namespace tilepress

namespace tilepress {

void NupSaxHandler::StartChild(const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName, int cchQName,
                               ISAXAttributes* pAttributes)
{
    // A property element must carry the name of the element it belongs to. As the root has become
    // a Canvas, its FixedPage.Resources has to become Canvas.Resources; other elements keep their
    // qualified name, prefix included.
    std::wstring localName(pwchLocalName, size_t(cchLocalName > 0 ? cchLocalName : 0));
    std::wstring name = localName == L"FixedPage.Resources"
                            ? std::wstring(L"Canvas.Resources")
                            : std::wstring(pwchQName, size_t(cchQName > 0 ? cchQName : 0));
    std::string element = ConvertToUtf8(name + FormatChildAttributes(pAttributes));
    m_written = true;
    OpenElement()->Push(element);
}

std::wstring NupSaxHandler::FormatChildAttributes(ISAXAttributes* pAttributes) const
{
    int count = 0;
    if (!pAttributes || FAILED(pAttributes->getLength(&count))) return std::wstring();
    std::wstring text;
    for (int i = 0; i < count; ++i) {
        const wchar_t *uri = nullptr, *localName = nullptr, *qName = nullptr, *value = nullptr;
        int uriLength = 0, localLength = 0, qLength = 0, valueLength = 0;
        // One unreadable attribute drops the whole list, including those already gathered, and the
        // element is written with its name alone.
        if (FAILED(pAttributes->getName(i, &uri, &uriLength, &localName, &localLength, &qName, &qLength)) ||
            FAILED(pAttributes->getValue(i, &value, &valueLength)))
            return std::wstring();
        std::wstring attributeValue(value ? value : L"", value ? size_t(valueLength) : 0);
        // The test uses the local name, so a prefix does not hide a reference, while the output
        // below keeps the qualified name. Escaping comes last because the reader hands out values
        // with their entities already expanded, and a bare ampersand or quote would break the
        // markup.
        if (localName && base::xps::IsPartReferenceAttribute(std::wstring(localName, size_t(localLength))))
            attributeValue = base::xps::ResolvePartReference(m_pageUri, attributeValue);
        text += L" " + std::wstring(qName ? qName : L"", qName ? size_t(qLength) : 0) + L"=\"" +
                EscapeXml(attributeValue) + L"\"";
    }
    return text;
}

}  // namespace tilepress
