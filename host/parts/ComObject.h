// Reference counting and QueryInterface for the host's own COM objects.
#pragma once

#include <objbase.h>

#include <atomic>

namespace host {
namespace parts {

// Implements IUnknown for an object that offers the interfaces I...; the
// derived class answers QueryInterface through Lookup.
template <class Primary, class... Others>
class ComObject : public Primary, public Others... {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = riid == IID_IUnknown ? static_cast<IUnknown*>(static_cast<Primary*>(this)) : Lookup(riid);
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;
    // The interface pointer for riid (not IUnknown), or null.
    virtual void* Lookup(REFIID riid) = 0;

private:
    std::atomic<ULONG> m_refs{1};
};

// Creates an object with its first reference owned by the returned pointer.
template <class T, class... Args>
T* NewObject(Args&&... args)
{
    return new T(std::forward<Args>(args)...);
}

}  // namespace parts
}  // namespace host
