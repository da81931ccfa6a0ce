#include "base/io/PrintReadStreamToIStream.h"

#include "base/exception/HresultError.h"

#include <atlbase.h>

#include <cstring>

namespace base {
namespace io {

PrintReadStreamToIStream::PrintReadStreamToIStream(IPrintReadStream* stream) : m_pStream(stream)
{
    if (!stream) BASE_THROW_HR(E_POINTER);
    BASE_THROW_IF_FAILED(CoFileTimeNow(&m_modificationTime));
    m_creationTime = m_modificationTime;
    m_accessTime = m_modificationTime;
    m_pStream->AddRef();
}

PrintReadStreamToIStream::~PrintReadStreamToIStream()
{
    m_pStream->Release();
}

HRESULT PrintReadStreamToIStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (!pv || !pcbRead) return E_POINTER;
    HRESULT hr = CoFileTimeNow(&m_accessTime);
    if (FAILED(hr)) return hr;
    if (cb == 0) return S_OK;
    BOOL endOfFile = FALSE;
    return m_pStream->ReadBytes(pv, cb, pcbRead, &endOfFile);
}

HRESULT PrintReadStreamToIStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    ULONGLONG position = 0;
    HRESULT hr = m_pStream->Seek(move.QuadPart, origin, &position);
    if (SUCCEEDED(hr) && newPosition) newPosition->QuadPart = position;
    return hr;
}

HRESULT PrintReadStreamToIStream::Stat(STATSTG* statstg, DWORD flags)
{
    if (!statstg) return E_POINTER;
    std::memset(statstg, 0, sizeof *statstg);
    ULONGLONG size = 0;
    HRESULT hr = GetSize(&size);
    if (FAILED(hr)) return hr;
    statstg->cbSize.QuadPart = size;
    if (flags == STATFLAG_DEFAULT) {
        CComBSTR name(L"PrintReadStream");
        size_t bytes = (name.Length() + 1) * sizeof(WCHAR);
        statstg->pwcsName = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        if (statstg->pwcsName)
            std::memcpy(statstg->pwcsName, name.m_str, bytes);
        else
            hr = E_OUTOFMEMORY;
    }
    statstg->type = STGTY_STREAM;
    statstg->mtime = m_modificationTime;
    statstg->ctime = m_creationTime;
    statstg->atime = m_accessTime;
    statstg->grfMode = 0x20;
    statstg->grfLocksSupported = 1;
    statstg->grfStateBits = 0;
    return hr;
}

HRESULT PrintReadStreamToIStream::GetSize(ULONGLONG* size)
{
    if (m_size == 0) {
        ULONGLONG current = 0;
        ULONGLONG end = 0;
        HRESULT hr = m_pStream->Seek(0, STREAM_SEEK_CUR, &current);
        if (SUCCEEDED(hr)) hr = m_pStream->Seek(0, STREAM_SEEK_END, &end);
        if (SUCCEEDED(hr)) hr = m_pStream->Seek(LONGLONG(current), STREAM_SEEK_SET, &current);
        if (FAILED(hr)) return hr;
        m_size = end;
    }
    *size = m_size;
    return S_OK;
}

HRESULT PrintReadStreamToIStream::Write(const void*, ULONG, ULONG*)
{
    return E_NOTIMPL;
}
HRESULT PrintReadStreamToIStream::SetSize(ULARGE_INTEGER)
{
    return E_NOTIMPL;
}
HRESULT PrintReadStreamToIStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*)
{
    return E_NOTIMPL;
}
HRESULT PrintReadStreamToIStream::Commit(DWORD)
{
    return E_NOTIMPL;
}
HRESULT PrintReadStreamToIStream::Revert()
{
    return E_NOTIMPL;
}
HRESULT PrintReadStreamToIStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return E_NOTIMPL;
}
HRESULT PrintReadStreamToIStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return E_NOTIMPL;
}
HRESULT PrintReadStreamToIStream::Clone(IStream**)
{
    return E_NOTIMPL;
}

}  // namespace io
}  // namespace base
