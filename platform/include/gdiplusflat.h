// The GDI+ flat matrix functions the driver uses, with the GDI+ names and
// signatures, in Gdiplus::DllExports as the SDK declares them (and brought to
// the global namespace for callers that use the flat names directly).
// Matrices are 2-D affine transforms of single-precision floats applied to row
// vectors: a point (x, y) maps to (x*m11 + y*m21 + dx, x*m12 + y*m22 + dy).
// MatrixOrderPrepend (the default of the GDI+ classes) applies the new
// operation before the existing transform, MatrixOrderAppend after it.
// Every function answers GdiplusNotInitialized while GDI+ is not started.
#pragma once

#include <windows.h>

namespace Gdiplus {

typedef float REAL;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
    ProfileNotFound = 21,
};
typedef Status GpStatus;

enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
typedef MatrixOrder GpMatrixOrder;

class PointF {
public:
    PointF() : X(0.0f), Y(0.0f) {}
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    REAL X;
    REAL Y;
};
typedef PointF GpPointF;

// Opaque matrix handle of the flat API.
class GpMatrix;

namespace DllExports {
extern "C" {
// A new identity matrix.
GpStatus WINAPI GdipCreateMatrix(GpMatrix** matrix);
GpStatus WINAPI GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** matrix);
GpStatus WINAPI GdipDeleteMatrix(GpMatrix* matrix);
GpStatus WINAPI GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
// matrixOut receives six floats: m11, m12, m21, m22, dx, dy.
GpStatus WINAPI GdipGetMatrixElements(const GpMatrix* matrix, REAL* matrixOut);
// matrix := matrix2 x matrix (prepend) or matrix x matrix2 (append).
GpStatus WINAPI GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* matrix2, GpMatrixOrder order);
// angle in degrees, clockwise on a y-down page.
GpStatus WINAPI GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order);
GpStatus WINAPI GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY, GpMatrixOrder order);
GpStatus WINAPI GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY, GpMatrixOrder order);
GpStatus WINAPI GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* pts, INT count);
}  // extern "C"
}  // namespace DllExports

}  // namespace Gdiplus

using Gdiplus::DllExports::GdipCreateMatrix;
using Gdiplus::DllExports::GdipCreateMatrix2;
using Gdiplus::DllExports::GdipDeleteMatrix;
using Gdiplus::DllExports::GdipGetMatrixElements;
using Gdiplus::DllExports::GdipMultiplyMatrix;
using Gdiplus::DllExports::GdipRotateMatrix;
using Gdiplus::DllExports::GdipScaleMatrix;
using Gdiplus::DllExports::GdipSetMatrixElements;
using Gdiplus::DllExports::GdipTransformMatrixPoints;
using Gdiplus::DllExports::GdipTranslateMatrix;
