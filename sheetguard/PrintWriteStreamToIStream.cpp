/*
 * Adapts a pipeline write stream to IStream by passing Write through and keeping a byte count and
 * timestamps of its own. Stat answers from those fields without asking the pipeline stream. The
 * object holds a reference to that stream from construction to destruction.
 */
#include "sheetguard/PrintWriteStreamToIStream.h"

#include "base/exception/HresultError.h"

#include <cwchar>

namespace sheetguard {

namespace {

const wchar_t StreamName[] = L"PrintWriteStream";
const DWORD LockWrite = 1;  // LOCK_WRITE

}  // namespace

PrintWriteStreamToIStream::PrintWriteStreamToIStream(IPrintWriteStream* stream) : m_pStream(stream)
{
    if (!stream) BASE_THROW_HR(E_POINTER);
    BASE_THROW_IF_FAILED(CoFileTimeNow(&m_modificationTime));
    BASE_THROW_IF_FAILED(CoFileTimeNow(&m_creationTime));
    BASE_THROW_IF_FAILED(CoFileTimeNow(&m_accessTime));
    // Taken last because a constructor that throws does not run the destructor, so an earlier
    // reference would never be released.
    m_pStream->AddRef();
}

PrintWriteStreamToIStream::~PrintWriteStreamToIStream()
{
    m_pStream->Release();
}

HRESULT PrintWriteStreamToIStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    // Both pointers are required, even for a write of zero bytes.
    if (!pv || !pcbWritten) return E_POINTER;
    HRESULT hr = CoFileTimeNow(&m_accessTime);
    if (FAILED(hr)) return hr;
    *pcbWritten = 0;
    if (cb == 0) return S_OK;
    hr = m_pStream->WriteBytes(pv, cb, pcbWritten);
    // Counted before the result is returned, so bytes accepted by a call that then failed are
    // included. The count was set to 0 above, so a call that leaves it alone adds nothing.
    m_written += *pcbWritten;
    return hr;
}

HRESULT PrintWriteStreamToIStream::Stat(STATSTG* statstg, DWORD flags)
{
    if (!statstg) return E_POINTER;
    *statstg = STATSTG();
    if (!(flags & STATFLAG_NONAME)) {
        size_t length = std::wcslen(StreamName) + 1;
        // The name goes to the caller, who frees it with CoTaskMemFree. The length includes the
        // terminator: 16 characters need room for 17. With STATFLAG_NONAME the pointer stays null
        // from the reset above.
        statstg->pwcsName = static_cast<LPWSTR>(CoTaskMemAlloc(length * sizeof(wchar_t)));
        if (!statstg->pwcsName) return E_OUTOFMEMORY;
        std::wcscpy(statstg->pwcsName, StreamName);
    }
    statstg->type = STGTY_STREAM;
    statstg->cbSize.QuadPart = m_written;
    // Stays at the construction time; Write moves only the access time.
    statstg->mtime = m_modificationTime;
    statstg->ctime = m_creationTime;
    statstg->atime = m_accessTime;
    statstg->grfMode = STGM_SHARE_DENY_WRITE;
    statstg->grfLocksSupported = LockWrite;
    return S_OK;
}

HRESULT PrintWriteStreamToIStream::Read(void*, ULONG, ULONG*) { return E_NOTIMPL; }
HRESULT PrintWriteStreamToIStream::Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) { return E_NOTIMPL; }
HRESULT PrintWriteStreamToIStream::SetSize(ULARGE_INTEGER) { return E_NOTIMPL; }
HRESULT PrintWriteStreamToIStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*)
{
    return E_NOTIMPL;
}
HRESULT PrintWriteStreamToIStream::Commit(DWORD) { return E_NOTIMPL; }
HRESULT PrintWriteStreamToIStream::Revert() { return E_NOTIMPL; }
HRESULT PrintWriteStreamToIStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT PrintWriteStreamToIStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT PrintWriteStreamToIStream::Clone(IStream**) { return E_NOTIMPL; }

}  // namespace sheetguard
