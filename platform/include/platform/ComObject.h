// Reference counting and QueryInterface for the stand-ins' COM objects: the
// object implements Interface and answers its identifier, those of the base
// interfaces listed and IUnknown.
#pragma once

#include <objbase.h>

#include <atomic>
#include <new>

namespace platform {

template <class Interface, class... Bases>
class ComObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(Interface) || ((riid == __uuidof(Bases)) || ...)) {
            *ppv = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG count = --m_references;
        if (count == 0) delete this;
        return count;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> m_references{1};
};

// Hands a new object's first reference to *out (E_OUTOFMEMORY when none).
template <class Object, class Interface>
HRESULT HandOut(Object* object, Interface** out)
{
    *out = object;
    return object ? S_OK : E_OUTOFMEMORY;
}

// A held reference, released at the end of scope.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : m_p(p) {}
    Ref(const Ref& other) : m_p(other.m_p) { if (m_p) m_p->AddRef(); }
    Ref& operator=(const Ref& other)
    {
        if (other.m_p) other.m_p->AddRef();
        Reset();
        m_p = other.m_p;
        return *this;
    }
    ~Ref() { Reset(); }
    void Reset()
    {
        if (m_p) m_p->Release();
        m_p = nullptr;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T** Out()
    {
        Reset();
        return &m_p;
    }
    static Ref Share(T* p)
    {
        if (p) p->AddRef();
        return Ref(p);
    }

private:
    T* m_p = nullptr;
};

}  // namespace platform
