// The GDI+ flat matrix functions in single-precision floats. A matrix is
// [m11 m12 0; m21 m22 0; dx dy 1] applied to row vectors; prepending an
// operation O makes the matrix O x M, appending makes M x O.
#include <gdiplus.h>

#include "GdiplusState.h"

#include <cmath>
#include <new>

namespace Gdiplus {

class GpMatrix {
public:
    // Stored as m11, m12, m21, m22, dx, dy; the constant third column is implied. The default is
    // the identity.
    REAL m[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
};

namespace {

// a x b for the six-element form.
void Multiply(const REAL a[6], const REAL b[6], REAL out[6])
{
    // Combine passes the matrix as both an input and the output, so the result is built apart;
    // writing straight to out would spoil elements that later lines still read.
    REAL r[6];
    r[0] = a[0] * b[0] + a[1] * b[2];
    r[1] = a[0] * b[1] + a[1] * b[3];
    r[2] = a[2] * b[0] + a[3] * b[2];
    r[3] = a[2] * b[1] + a[3] * b[3];
    // The implied 1 in the third column of a's last row adds b's own translation. Translating by
    // (5, 0) and then scaling by 2 gives 5 * 2 + 0 * 0 + 0 = 10.
    r[4] = a[4] * b[0] + a[5] * b[2] + b[4];
    r[5] = a[4] * b[1] + a[5] * b[3] + b[5];
    for (int i = 0; i < 6; ++i) out[i] = r[i];
}

// Shared tail of the multiply, rotate, scale and translate functions. Start-up is tested before
// the arguments, so a null matrix gives GdiplusNotInitialized while GDI+ is not started. A refused
// call leaves the matrix unchanged.
Status Combine(GpMatrix* matrix, const REAL operation[6], GpMatrixOrder order)
{
    if (!platform::gdiplus::IsStarted()) return GdiplusNotInitialized;
    if (!matrix) return InvalidParameter;
    if (order != MatrixOrderPrepend && order != MatrixOrderAppend) return InvalidParameter;
    // Order matters: with a matrix that scales by 2, prepending a translation of 10 gives dx = 20,
    // while appending it gives dx = 10.
    if (order == MatrixOrderPrepend) Multiply(operation, matrix->m, matrix->m);
    else Multiply(matrix->m, operation, matrix->m);
    return Ok;
}

}  // namespace

namespace DllExports {

GpStatus WINAPI GdipCreateMatrix(GpMatrix** matrix)
{
    return GdipCreateMatrix2(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, matrix);
}

GpStatus WINAPI GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** matrix)
{
    if (!platform::gdiplus::IsStarted()) return GdiplusNotInitialized;
    if (!matrix) return InvalidParameter;
    // The nothrow form turns a failed allocation into a status instead of an exception crossing
    // the flat API.
    GpMatrix* created = new (std::nothrow) GpMatrix();
    if (!created) return OutOfMemory;
    REAL elements[6] = {m11, m12, m21, m22, dx, dy};
    for (int i = 0; i < 6; ++i) created->m[i] = elements[i];
    *matrix = created;
    return Ok;
}

GpStatus WINAPI GdipDeleteMatrix(GpMatrix* matrix)
{
    // Start-up is not tested here, so a matrix can still be freed after the last shutdown.
    if (!matrix) return InvalidParameter;
    delete matrix;
    return Ok;
}

GpStatus WINAPI GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
{
    if (!platform::gdiplus::IsStarted()) return GdiplusNotInitialized;
    if (!matrix) return InvalidParameter;
    REAL elements[6] = {m11, m12, m21, m22, dx, dy};
    for (int i = 0; i < 6; ++i) matrix->m[i] = elements[i];
    return Ok;
}

GpStatus WINAPI GdipGetMatrixElements(const GpMatrix* matrix, REAL* matrixOut)
{
    if (!platform::gdiplus::IsStarted()) return GdiplusNotInitialized;
    if (!matrix || !matrixOut) return InvalidParameter;
    for (int i = 0; i < 6; ++i) matrixOut[i] = matrix->m[i];
    return Ok;
}

GpStatus WINAPI GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* matrix2, GpMatrixOrder order)
{
    // matrix2 is read before Combine runs, so its null test comes here and repeats Combine's order
    // of answers: start-up first, then the argument.
    if (!matrix2) return platform::gdiplus::IsStarted() ? InvalidParameter : GdiplusNotInitialized;
    REAL operation[6];
    for (int i = 0; i < 6; ++i) operation[i] = matrix2->m[i];
    return Combine(matrix, operation, order);
}

GpStatus WINAPI GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order)
{
    // Degrees to radians in float, then the float sine and cosine.
    REAL radians = angle * REAL(3.14159265358979323846) / REAL(180.0);
    REAL c = std::cos(radians), s = std::sin(radians);
    // For row vectors, 90 degrees gives c near 0 and s = 1, taking (1, 0) to about (0, 1), which
    // is clockwise where y points down.
    REAL operation[6] = {c, s, -s, c, 0.0f, 0.0f};
    return Combine(matrix, operation, order);
}

GpStatus WINAPI GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY, GpMatrixOrder order)
{
    REAL operation[6] = {scaleX, 0.0f, 0.0f, scaleY, 0.0f, 0.0f};
    return Combine(matrix, operation, order);
}

GpStatus WINAPI GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY, GpMatrixOrder order)
{
    REAL operation[6] = {1.0f, 0.0f, 0.0f, 1.0f, offsetX, offsetY};
    return Combine(matrix, operation, order);
}

GpStatus WINAPI GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* pts, INT count)
{
    if (!platform::gdiplus::IsStarted()) return GdiplusNotInitialized;
    // A count of zero is an error, not an empty success.
    if (!matrix || !pts || count <= 0) return InvalidParameter;
    const REAL* m = matrix->m;
    for (INT i = 0; i < count; ++i) {
        // Both coordinates are read first because X is overwritten before the new Y is computed
        // from the old X.
        REAL x = pts[i].X, y = pts[i].Y;
        pts[i].X = x * m[0] + y * m[2] + m[4];
        pts[i].Y = x * m[1] + y * m[3] + m[5];
    }
    return Ok;
}

}  // namespace DllExports
}  // namespace Gdiplus
