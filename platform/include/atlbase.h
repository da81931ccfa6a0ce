// The ATL helpers the driver uses: CAtlException, CComBSTR and CComPtr.
#pragma once

#include <oleauto.h>

#include <memory>
#include <utility>

// Carries an HRESULT as a C++ exception. The implicit conversion lets a handler return the caught
// object directly from a COM method.
class CAtlException {
public:
    explicit CAtlException(HRESULT hr = E_FAIL) : m_hr(hr) {}
    operator HRESULT() const { return m_hr; }
    HRESULT m_hr;
};

[[noreturn]] inline void AtlThrow(HRESULT hr)
{
    throw CAtlException(hr);
}

// Owns one BSTR. A failed allocation of a non-null text throws CAtlException
// with E_OUTOFMEMORY.
class CComBSTR {
public:
    CComBSTR() = default;
    CComBSTR(const OLECHAR* text) : m_str(Allocate(text)) {}
    CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}
    CComBSTR(CComBSTR&& other) noexcept : m_str(other.Detach()) {}
    ~CComBSTR() { SysFreeString(m_str); }
    CComBSTR& operator=(const CComBSTR& other)
    {
        // operator& is overloaded to give the address of the inner pointer, so std::addressof is
        // needed to compare the objects themselves.
        if (this != std::addressof(other)) Attach(other.Copy());
        return *this;
    }
    CComBSTR& operator=(CComBSTR&& other) noexcept
    {
        if (this != std::addressof(other)) Attach(other.Detach());
        return *this;
    }
    CComBSTR& operator=(const OLECHAR* text)
    {
        // The copy is made before Attach frees the old text, so a throw leaves the old text in
        // place and assigning from the object's own buffer works.
        Attach(Allocate(text));
        return *this;
    }
    operator BSTR() const { return m_str; }
    // For out parameters. The held text is not freed first, so the object must be empty or the old
    // BSTR leaks.
    BSTR* operator&() { return &m_str; }
    unsigned int Length() const { return SysStringLen(m_str); }
    // Copies by stored length, so embedded NULs survive: a BSTR of a, NUL, b keeps length 3, while
    // Allocate would stop at the NUL and give 1.
    BSTR Copy() const { return m_str ? SysAllocStringLen(m_str, SysStringLen(m_str)) : nullptr; }
    void Attach(BSTR text)
    {
        // Takes ownership of text; the test keeps a BSTR that is already held from being freed and
        // then stored.
        if (text != m_str) SysFreeString(m_str);
        m_str = text;
    }
    BSTR Detach()
    {
        BSTR text = m_str;
        m_str = nullptr;
        return text;
    }
    void Empty() { Attach(nullptr); }

    BSTR m_str = nullptr;

private:
    static BSTR Allocate(const OLECHAR* text)
    {
        if (!text) return nullptr;
        BSTR copy = SysAllocString(text);
        if (!copy) AtlThrow(E_OUTOFMEMORY);
        return copy;
    }
};

// Holds one reference to a COM interface.
template <class T>
class CComPtr {
public:
    CComPtr() = default;
    CComPtr(T* p) : p(p)
    {
        if (p) p->AddRef();
    }
    CComPtr(const CComPtr& other) : CComPtr(other.p) {}
    CComPtr(CComPtr&& other) noexcept : p(other.Detach()) {}
    ~CComPtr() { Release(); }
    CComPtr& operator=(T* other)
    {
        // AddRef comes before Release so that assigning the pointer already held cannot drop its
        // last reference.
        if (other) other->AddRef();
        Release();
        p = other;
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) { return *this = other.p; }
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        // Without this test a self-move would release the reference and end up holding null.
        if (this != std::addressof(other)) {
            Release();
            p = other.Detach();
        }
        return *this;
    }
    operator T*() const { return p; }
    T* operator->() const { return p; }
    // For out parameters that deliver an owned reference. Nothing is released here, so call
    // Release first if the pointer is in use.
    T** operator&() { return &p; }
    explicit operator bool() const { return p != nullptr; }
    void Release()
    {
        T* old = p;
        // Cleared before the call, so code that runs during the object's destruction and looks at
        // this holder finds null.
        p = nullptr;
        if (old) old->Release();
    }
    void Attach(T* other)
    {
        Release();
        p = other;
    }
    T* Detach()
    {
        T* old = p;
        p = nullptr;
        return old;
    }
    template <class Q>
    HRESULT QueryInterface(Q** out) const
    {
        // Needs a non-null p. The interface id comes from the type of out, and on success the
        // caller owns the new reference.
        return p->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(out));
    }

    T* p = nullptr;
};
