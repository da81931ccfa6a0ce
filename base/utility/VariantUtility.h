#pragma once

#include <oleauto.h>

namespace base {
namespace utility {

// The handle a property value carries, whichever integer kind it was stored as.
inline HANDLE HandleFromVariant(const VARIANT& value)
{
    switch (value.vt) {
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT: return reinterpret_cast<HANDLE>(uintptr_t(value.ulVal));
    default: return reinterpret_cast<HANDLE>(uintptr_t(value.ullVal));
    }
}

// Clears a VARIANT when it goes out of scope.
class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&m_value); }
    ~ScopedVariant() { VariantClear(&m_value); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT* operator&() { return &m_value; }
    const VARIANT& Get() const { return m_value; }

private:
    VARIANT m_value;
};

}  // namespace utility
}  // namespace base
