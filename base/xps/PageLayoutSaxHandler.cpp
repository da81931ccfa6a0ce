#include "base/xps/PageLayoutSaxHandler.h"

namespace base {
namespace xps {

PageLayoutSaxHandler::PageLayoutSaxHandler(std::ostream* output, float angle, float scale, bool fitToRect,
                                           const FloatRect& rect)
    : FixedPageSaxHandlerBase(output), m_fitToRect(fitToRect), m_scale(scale), m_angle(angle), m_rect(rect)
{
}

HRESULT PageLayoutSaxHandler::startDocument()
{
    WriteXmlDeclaration();
    return S_OK;
}

HRESULT PageLayoutSaxHandler::endDocument()
{
    return S_OK;
}

HRESULT PageLayoutSaxHandler::startElement(const wchar_t*, int, const wchar_t* pwchLocalName, int cchLocalName,
                                           const wchar_t* pwchQName, int cchQName, ISAXAttributes* pAttributes)
{
    if (IsFixedPageRoot(pwchLocalName, cchLocalName)) WriteRoot(pwchQName, cchQName, pAttributes);
    else WriteElement(pwchLocalName, cchLocalName, pwchQName, cchQName, pAttributes);
    return S_OK;
}

void PageLayoutSaxHandler::BuildMatrix(AttributeMap& root, GdiMatrix& matrix) const
{
    if (!m_fitToRect) {
        SetPageSize(root, GetFloatAttribute(root, L"Width"), GetFloatAttribute(root, L"Height"));  // both present
        FloatRect page;
        page.m_right = GetFloatAttribute(root, L"Width");
        page.m_bottom = GetFloatAttribute(root, L"Height");
        MakeRotationScaleMatrix(matrix, page, m_angle, m_scale);
        TransformPageSize(root, matrix);
        return;
    }
    const FloatRect& r = m_rect;
    float s = m_scale;
    FloatRect content;
    content.m_right = (r.m_right - r.m_left) / s + 2.0f * r.m_left;
    content.m_bottom = (r.m_bottom - r.m_top) / s + 2.0f * r.m_top;
    MakeRotationScaleMatrix(matrix, content, m_angle, s);
    TranslateMatrix(matrix, -(s - 1.0f) * r.m_left, -(s - 1.0f) * r.m_top);
    if (r.m_bottom - r.m_top >= r.m_right - r.m_left)
        SetPageSize(root, r.m_right + r.m_left, r.m_bottom + r.m_top);
    else
        SetPageSize(root, r.m_bottom + r.m_top, r.m_right + r.m_left);
}

void PageLayoutSaxHandler::WriteRoot(const wchar_t* pwchQName, int cchQName, ISAXAttributes* attributes)
{
    AttributeMap root;
    CollectAttributes(attributes, root);
    GdiMatrix matrix;
    BuildMatrix(root, matrix);
    FloatRect page;
    page.m_right = GetFloatAttribute(root, L"Width");
    page.m_bottom = GetFloatAttribute(root, L"Height");
    TransformBleedBox(root, page, matrix);
    TransformContentBox(root, page, matrix);
    std::wstring name = pwchQName && cchQName > 0 ? std::wstring(pwchQName, size_t(cchQName)) : L"FixedPage";
    xml::XmlTagStacker* stacker = OpenElement();
    stacker->Push(ConvertToUtf8(name + FormatAttributeMap(root)));
    stacker->Push(ConvertToUtf8(L"Canvas " + MatrixToRenderTransform(matrix)));
    DeleteMatrix(matrix);
}

}  // namespace xps
}  // namespace base
