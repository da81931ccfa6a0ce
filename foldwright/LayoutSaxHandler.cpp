/*
 * Rewrites a source page's markup, as the SAX parser reports it, into a piece of a sheet.
 * startElement sends the page root to WriteRoot, which turns it into a Canvas with the matrix from
 * the layout manager, and other elements to WriteChild, which copies them with adjusted names and
 * references. The ticket size and page URI must be set before parsing starts, as both are read
 * while elements arrive.
 */
#include "foldwright/LayoutSaxHandler.h"
#include "base/xps/PageExtent.h"
#include "base/xps/PartReference.h"

#include "foldwright/SheetMarkup.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace foldwright {

using base::xps::AttributeMap;

LayoutSaxHandler::LayoutSaxHandler(std::ostream* output, ILayoutManager* manager, int slotIndex, float sheetLeft,
                                   float sheetTop, float sheetRight, float sheetBottom)
    : FixedPageSaxHandlerBase(output),
      m_pManager(manager),
      m_slotIndex(slotIndex),
      m_sheet{sheetLeft, sheetTop, sheetRight, sheetBottom}
{
}

HRESULT STDMETHODCALLTYPE LayoutSaxHandler::startElement(const wchar_t*, int, const wchar_t* pwchLocalName,
                                                         int cchLocalName, const wchar_t* pwchQName, int cchQName,
                                                         ISAXAttributes* pAttributes)
{
    // No exception may pass through the COM parser that calls this. It is kept in m_error for
    // GetError, and E_FAIL reports the failure to the parser.
    try {
        if (!IsFixedPageRoot(pwchLocalName, cchLocalName)) {
            WriteChild(pwchLocalName, cchLocalName, pwchQName, cchQName, pAttributes);
            return S_OK;
        }
        AttributeMap root;
        CollectAttributes(pAttributes, root);
        const base::xps::PageSize size = base::xps::ResolvePageSize(root, m_ticketSize);
        // Erased only after ResolvePageSize has read them; from here the size travels as numbers,
        // and what stays in the map is copied onto the Canvas.
        root.erase(L"Width");
        root.erase(L"Height");
        WriteRoot(root, size.width, size.height);
        return S_OK;
    } catch (...) {
        m_error = std::current_exception();
        return E_FAIL;
    }
}

namespace {

std::wstring Text(const wchar_t* text, int length)
{
    // SAX strings come with a length and need not end in a null character, so the length decides.
    return text && length > 0 ? std::wstring(text, size_t(length)) : std::wstring();
}

}  // namespace

void LayoutSaxHandler::WriteChild(const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                  int cchQName, ISAXAttributes* attributes)
{
    const std::wstring localName = Text(pwchLocalName, cchLocalName);
    // The page root has become a Canvas, and a property element must carry the name of its owner.
    const std::wstring name = localName == L"FixedPage.Resources" ? L"Canvas.Resources" : Text(pwchQName, cchQName);
    OpenElement()->Push(ConvertToUtf8(name + FormatChildAttributes(attributes)));
}

std::wstring LayoutSaxHandler::FormatChildAttributes(ISAXAttributes* attributes) const
{
    int count = 0;
    // An element without a readable attribute list is written with its name alone.
    if (!attributes || FAILED(attributes->getLength(&count))) return std::wstring();
    std::wstring text;
    for (int i = 0; i < count; ++i) {
        const wchar_t *uri = nullptr, *local = nullptr, *qname = nullptr, *value = nullptr;
        int uriLength = 0, localLength = 0, qnameLength = 0, valueLength = 0;
        if (FAILED(attributes->getName(i, &uri, &uriLength, &local, &localLength, &qname, &qnameLength)) ||
            FAILED(attributes->getValue(i, &value, &valueLength)))
            return std::wstring();
        std::wstring attributeValue = Text(value, valueLength);
        // The markup moves into another page part, where a relative name would point elsewhere, so
        // it is resolved against the source page's URI.
        if (base::xps::IsPartReferenceAttribute(Text(local, localLength)))
            attributeValue = base::xps::ResolvePartReference(m_pageUri, attributeValue);
        // The parser delivers values with entities already decoded, so they are escaped again; a
        // bare ampersand or quote would break the sheet's XML.
        text += L" " + Text(qname, qnameLength) + L"=\"" + EscapeXml(attributeValue) + L"\"";
    }
    return text;
}

void LayoutSaxHandler::WriteRoot(AttributeMap& root, float width, float height)
{
    std::wstring text = MakeTransformCanvas(root, width, height);
    OpenElement()->Push(ConvertToUtf8(text));
}

std::wstring LayoutSaxHandler::MakeTransformCanvas(const AttributeMap& root, float width, float height)
{
    base::xps::GdiMatrix matrix;
    m_pManager->ComputeMatrix(m_slotIndex, m_sheet.m_left, m_sheet.m_top, m_sheet.m_right, m_sheet.m_bottom, 0.0f,
                              0.0f, width, height, matrix);
    std::wstring text = L"Canvas " + base::xps::MatrixToRenderTransform(matrix) + FormatAttributeMap(root);
    // Freed only now, because the RenderTransform text above is made from it.
    base::xps::DeleteMatrix(matrix);
    return text;
}

std::wstring LayoutSaxHandler::FormatNumber(float value)
{
    std::wostringstream text;
    // A locale with a decimal comma would change the number's form in the markup.
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed);
    text.precision(2);
    // Without this, -0.0004 would print as -0.00.
    text << (std::fabs(value) <= 0.001f ? 0.0f : value);
    return text.str();
}

}  // namespace foldwright
