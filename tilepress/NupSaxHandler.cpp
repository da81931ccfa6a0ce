#include "tilepress/NupSaxHandler.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace tilepress {

namespace {

// Two decimals in the classic locale; values within 0.001 of zero are 0.
std::wstring FormatCoordinate(float value)
{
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

NupSaxHandler::NupSaxHandler(std::ostream* output, NupPlacement* placement, int cellIndex, const NupRect& area,
                             bool border)
    : FixedPageSaxHandlerBase(output), m_pPlacement(placement), m_cellIndex(cellIndex), m_area(area), m_border(border)
{
}

std::wstring NupSaxHandler::FormatBorderPath(const NupRect& cell)
{
    return L"Path Data=\"F1 M " + Point(cell.m_left, cell.m_top) + L" L " + Point(cell.m_right, cell.m_top) + L" " +
           Point(cell.m_right, cell.m_bottom) + L" " + Point(cell.m_left, cell.m_bottom) + L" " +
           Point(cell.m_left, cell.m_top) + L"\"";
}

std::wstring NupSaxHandler::FormatBorderStroke()
{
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
            WriteElement(pwchLocalName, cchLocalName, pwchQName, cchQName, pAttributes);
        return S_OK;
    } catch (...) {
        m_error = std::current_exception();
        return E_FAIL;
    }
}

void NupSaxHandler::StartRoot(ISAXAttributes* pAttributes)
{
    base::xps::AttributeMap attributes;
    CollectAttributes(pAttributes, attributes);
    if (!attributes.count(L"Width") || !attributes.count(L"Height"))
        throw std::logic_error("FixedPage Hegiht/Width attribute is required by XPS.");
    NupRect page{0.0f, 0.0f, GetFloatAttribute(attributes, L"Width"), GetFloatAttribute(attributes, L"Height")};
    // The size and the page boxes describe the logical page, not the canvas.
    for (const wchar_t* name : {L"Width", L"Height", L"BleedBox", L"ContentBox"}) attributes.erase(name);
    base::xps::GdiMatrix matrix;
    NupRect cell = m_pPlacement->GetCellTransform(m_cellIndex, m_area, page, matrix);
    base::xml::XmlTagStacker* stacker = OpenElement();
    if (m_border) stacker->PushDeferred(ConvertToUtf8(FormatBorderPath(cell) + FormatBorderStroke()));
    stacker->Push(
        ConvertToUtf8(L"Canvas " + base::xps::MatrixToRenderTransform(matrix) + FormatAttributeMap(attributes)));
}

}  // namespace tilepress
