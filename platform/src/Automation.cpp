// BSTR: a 32-bit byte count, the characters and a terminating NUL; the pointer
// handed out points at the characters.
#include <oleauto.h>

#include <cstdlib>
#include <cwchar>

namespace {

// The count sits directly before the characters, so text must be non-null and come from
// SysAllocStringLen; with another pointer this would read memory outside the block.
uint32_t* HeaderOf(BSTR text)
{
    return reinterpret_cast<uint32_t*>(text) - 1;
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // Keeps prefix, characters and terminator within 32 bits, so the byte count stored below
    // cannot wrap.
    if (length > (0xFFFFFFFFu - 8) / sizeof(OLECHAR)) return nullptr;
    size_t bytes = sizeof(uint32_t) + (size_t(length) + 1) * sizeof(OLECHAR);
    uint32_t* block = static_cast<uint32_t*>(std::malloc(bytes));
    if (!block) return nullptr;
    // Leaves out the terminator. Embedded NULs are counted, and an empty string stores 0 but still
    // owns a block.
    block[0] = uint32_t(length * sizeof(OLECHAR));
    BSTR result = reinterpret_cast<BSTR>(block + 1);
    if (text)
        std::wmemcpy(result, text, length);
    else
        std::wmemset(result, L'\0', length);
    result[length] = L'\0';
    return result;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text) return nullptr;
    return SysAllocStringLen(text, UINT(std::wcslen(text)));
}

void SysFreeString(BSTR text)
{
    if (text) std::free(HeaderOf(text));
}

UINT SysStringLen(BSTR text)
{
    return text ? UINT(*HeaderOf(text) / sizeof(OLECHAR)) : 0;
}

void VariantInit(VARIANT* variant)
{
    if (!variant) return;
    variant->vt = VT_EMPTY;
    variant->wReserved1 = variant->wReserved2 = variant->wReserved3 = 0;
    variant->ullVal = 0;
}

HRESULT VariantClear(VARIANT* variant)
{
    if (!variant) return E_INVALIDARG;
    // Strings and interface pointers are the types released here; other values are just reset to
    // VT_EMPTY.
    if (variant->vt == VT_BSTR) SysFreeString(variant->bstrVal);
    if (variant->vt == VT_UNKNOWN && variant->punkVal) variant->punkVal->Release();
    VariantInit(variant);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source)
{
    if (!destination || !source) return E_INVALIDARG;
    if (destination == source) return S_OK;
    // The new value is made ready before the destination is cleared: a failed string copy leaves
    // the destination untouched, and taking the interface reference first keeps an object alive
    // that both variants hold.
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
    }
    if (source->vt == VT_UNKNOWN && source->punkVal) source->punkVal->AddRef();
    VariantClear(destination);
    *destination = copy;
    return S_OK;
}
