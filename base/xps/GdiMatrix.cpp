#include "base/xps/GdiMatrix.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <locale>
#include <stdexcept>

namespace base {
namespace xps {

GdiMatrix::GdiMatrix()
{
    Record(Gdiplus::DllExports::GdipCreateMatrix(&m_pMatrix));
}

GdiMatrix::~GdiMatrix()
{
    Delete();
}

Gdiplus::Status GdiMatrix::Record(Gdiplus::Status status) const
{
    if (status != Gdiplus::Ok) m_lastStatus = status;
    return status;
}

Gdiplus::Status GdiMatrix::SetElements(float m11, float m12, float m21, float m22, float dx, float dy)
{
    return Record(Gdiplus::DllExports::GdipSetMatrixElements(m_pMatrix, m11, m12, m21, m22, dx, dy));
}

Gdiplus::Status GdiMatrix::GetElements(float elements[6]) const
{
    return Record(Gdiplus::DllExports::GdipGetMatrixElements(m_pMatrix, elements));
}

Gdiplus::Status GdiMatrix::Rotate(float angle, Gdiplus::MatrixOrder order)
{
    return Record(Gdiplus::DllExports::GdipRotateMatrix(m_pMatrix, angle, order));
}

Gdiplus::Status GdiMatrix::Scale(float sx, float sy, Gdiplus::MatrixOrder order)
{
    return Record(Gdiplus::DllExports::GdipScaleMatrix(m_pMatrix, sx, sy, order));
}

Gdiplus::Status GdiMatrix::Translate(float tx, float ty, Gdiplus::MatrixOrder order)
{
    return Record(Gdiplus::DllExports::GdipTranslateMatrix(m_pMatrix, tx, ty, order));
}

Gdiplus::Status GdiMatrix::TransformPoints(Gdiplus::PointF* points, int count)
{
    return Record(Gdiplus::DllExports::GdipTransformMatrixPoints(m_pMatrix, points, count));
}

void GdiMatrix::Delete()
{
    if (!m_pMatrix) return;
    Record(Gdiplus::DllExports::GdipDeleteMatrix(m_pMatrix));
    m_pMatrix = nullptr;
}

void MakeRotationScaleMatrix(GdiMatrix& matrix, const FloatRect& rect, float angle, float scale)
{
    matrix.SetElements(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    matrix.Rotate(angle, Gdiplus::MatrixOrderPrepend);
    matrix.Scale(scale, scale, Gdiplus::MatrixOrderPrepend);
    Gdiplus::PointF corners[4] = {Gdiplus::PointF(0.0f, 0.0f), Gdiplus::PointF(rect.m_right, 0.0f),
                                  Gdiplus::PointF(0.0f, rect.m_bottom), Gdiplus::PointF(rect.m_right, rect.m_bottom)};
    matrix.TransformPoints(corners, 4);
    float minX = 0.0f, minY = 0.0f;
    for (const Gdiplus::PointF& corner : corners) {
        minX = std::min(minX, corner.X);
        minY = std::min(minY, corner.Y);
    }
    TranslateMatrix(matrix, -minX, -minY);
}

void TranslateMatrix(GdiMatrix& matrix, float tx, float ty)
{
    float e[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    matrix.GetElements(e);
    matrix.SetElements(e[0], e[1], e[2], e[3], e[4] + tx, e[5] + ty);
}

FloatRect TransformBox(GdiMatrix& matrix, const FloatRect& box)
{
    Gdiplus::PointF corners[2] = {Gdiplus::PointF(box.m_left, box.m_top), Gdiplus::PointF(box.m_right, box.m_bottom)};
    matrix.TransformPoints(corners, 2);
    FloatRect result;
    result.m_left = std::min(corners[0].X, corners[1].X);
    result.m_top = std::min(corners[0].Y, corners[1].Y);
    result.m_right = std::max(corners[0].X, corners[1].X);
    result.m_bottom = std::max(corners[0].Y, corners[1].Y);
    return result;
}

bool IsPortrait(const FloatRect& rect)
{
    return rect.m_bottom - rect.m_top >= rect.m_right - rect.m_left;
}

bool IsSameOrientation(const FloatRect& a, const FloatRect& b)
{
    return IsPortrait(a) == IsPortrait(b);
}

std::wstring MatrixToRenderTransform(const GdiMatrix& matrix)
{
    float e[6];
    if (matrix.GetElements(e) != Gdiplus::Ok) throw std::logic_error("Matrix.GetElements failed.");
    for (float& element : e)
        if (std::fabs(element) <= 0.001f) element = 0.0f;
    boost::wformat text(L"RenderTransform=\"%.4f,%.4f,%.4f,%.4f,%.2f,%.2f\"", std::locale::classic());
    for (float element : e) text % element;
    return text.str();
}

void DeleteMatrix(GdiMatrix& matrix)
{
    matrix.Delete();
}

}  // namespace xps
}  // namespace base
