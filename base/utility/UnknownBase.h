#pragma once

#include "base/logging/Log.h"

#include <objbase.h>

namespace base {
namespace utility {

// IUnknown for one interface I: answers IUnknown and I, counts references
// with interlocked operations and deletes itself at the last Release. The
// creator holds the first reference.
template <class I>
class UnknownBase : public I {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) {
            BASE_LOG_ERROR(2, E_POINTER, "invalid argument is specified in ppv.");
            return E_POINTER;
        }
        if (riid == IID_IUnknown || riid == __uuidof(I)) {
            *ppv = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        BASE_LOG_ERROR(2, E_NOINTERFACE, "QueryInterface cant provide the interface riid specified.");
        return E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&m_referenceCount)); }

    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG count = InterlockedDecrement(&m_referenceCount);
        if (count == 0) delete this;
        return ULONG(count);
    }

    virtual ~UnknownBase() = default;

protected:
    UnknownBase() = default;
    UnknownBase(const UnknownBase&) = delete;
    UnknownBase& operator=(const UnknownBase&) = delete;

private:
    LONG volatile m_referenceCount = 1;
};

}  // namespace utility
}  // namespace base
