#pragma once

#include <gdiplusflat.h>

#include <string>

namespace base {
namespace xps {

// A rectangle in fixed-page units (1/96 inch).
struct FloatRect {
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_right = 0.0f;
    float m_bottom = 0.0f;

    float GetWidth() const { return m_right - m_left; }
    float GetHeight() const { return m_bottom - m_top; }
};

// A 2-D affine matrix over the GDI+ flat functions: the native handle and the
// last failing status a call returned. Elements m11, m12, m21, m22, dx, dy; a
// point (x, y) maps to (x*m11 + y*m21 + dx, x*m12 + y*m22 + dy). Operations
// prepend by default, as GDI+ does. GDI+ must be started (SafeGdiplus).
class GdiMatrix {
public:
    // A new identity matrix (GdipCreateMatrix).
    GdiMatrix();
    // Deletes the native matrix unless Delete already did.
    ~GdiMatrix();
    GdiMatrix(const GdiMatrix&) = delete;
    GdiMatrix& operator=(const GdiMatrix&) = delete;

    Gdiplus::GpMatrix* GetNative() const { return m_pMatrix; }
    // Ok, or the last failing status of a call on this matrix.
    Gdiplus::Status GetLastStatus() const { return m_lastStatus; }

    Gdiplus::Status SetElements(float m11, float m12, float m21, float m22, float dx, float dy);
    // elements receives m11, m12, m21, m22, dx, dy.
    Gdiplus::Status GetElements(float elements[6]) const;
    Gdiplus::Status Rotate(float angle, Gdiplus::MatrixOrder order = Gdiplus::MatrixOrderPrepend);
    Gdiplus::Status Scale(float sx, float sy, Gdiplus::MatrixOrder order = Gdiplus::MatrixOrderPrepend);
    Gdiplus::Status Translate(float tx, float ty, Gdiplus::MatrixOrder order = Gdiplus::MatrixOrderPrepend);
    Gdiplus::Status TransformPoints(Gdiplus::PointF* points, int count);
    // GdipDeleteMatrix; later calls fail with InvalidParameter.
    void Delete();

private:
    Gdiplus::Status Record(Gdiplus::Status status) const;

    Gdiplus::GpMatrix* m_pMatrix = nullptr;
    mutable Gdiplus::Status m_lastStatus = Gdiplus::Ok;
};

// M := the page {0, 0, rect.right, rect.bottom} scaled by scale, turned by
// angle degrees and moved back so that its top-left corner is at the origin.
void MakeRotationScaleMatrix(GdiMatrix& matrix, const FloatRect& rect, float angle, float scale);
// Adds (tx, ty) to the offsets: a translation after everything else.
void TranslateMatrix(GdiMatrix& matrix, float tx, float ty);
// The bounds of the two transformed corners (left, top) and (right, bottom).
FloatRect TransformBox(GdiMatrix& matrix, const FloatRect& box);
// Portrait: height >= width.
bool IsPortrait(const FloatRect& rect);
// Both landscape or both portrait.
bool IsSameOrientation(const FloatRect& a, const FloatRect& b);
// RenderTransform="m11,m12,m21,m22,dx,dy" (four decimals for the linear part,
// two for the offsets; elements within 0.001 of zero are written as 0).
// Throws std::logic_error "Matrix.GetElements failed." when the elements
// cannot be read.
std::wstring MatrixToRenderTransform(const GdiMatrix& matrix);
void DeleteMatrix(GdiMatrix& matrix);

}  // namespace xps
}  // namespace base
