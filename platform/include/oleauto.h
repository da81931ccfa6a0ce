// Automation strings and variants: BSTR (length-prefixed wide strings) and the
// VARIANT kinds the driver passes through property bags and the DOM.
#pragma once

#include <objbase.h>

typedef WCHAR OLECHAR;
typedef OLECHAR* BSTR;
typedef const OLECHAR* LPCOLESTR;
typedef short VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_BOOL = 11,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_HANDLE = 26,
    VT_INT_PTR = 37,
    VT_UINT_PTR = 38,
    VT_BYREF = 0x4000,
};
typedef unsigned short VARTYPE;

typedef struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        ULONGLONG ullVal;
        LONG lVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        short iVal;
        BYTE bVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        HANDLE byref;
        INT_PTR intptrVal;
        UINT_PTR uintptrVal;
    };
} VARIANT;
typedef VARIANT VARIANTARG;

void VariantInit(VARIANT* variant);
// Frees a BSTR, releases an IUnknown, leaves VT_EMPTY.
HRESULT VariantClear(VARIANT* variant);
// Deep copy: a new BSTR, an AddRef for an IUnknown.
HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);
