#pragma once

#include "base/utility/UnknownBase.h"

#include <objbase.h>

#include <ostream>

namespace base {
namespace io {

// An IStream that writes into a standard output stream (not owned); only Write
// is supported, every other operation answers E_FAIL.
template <class CharT, class Traits = std::char_traits<CharT>>
class StlWriteStreamBase : public utility::UnknownBase<IStream> {
public:
    explicit StlWriteStreamBase(std::basic_ostream<CharT, Traits>* stream) : m_pStream(stream) {}

    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        m_pStream->write(static_cast<const CharT*>(pv), std::streamsize(cb / sizeof(CharT)));
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_FAIL; }

private:
    std::basic_ostream<CharT, Traits>* m_pStream;
};

}  // namespace io
}  // namespace base
