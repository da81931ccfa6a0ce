#pragma once

#include "base/utility/UnknownBase.h"

#include <filterpipeline.h>
#include <objbase.h>

namespace sheetguard {

// A write-only IStream over a pipeline write stream, for the DOM saving a
// PrintTicket into a new part. Only Write and Stat are supported.
class PrintWriteStreamToIStream : public base::utility::UnknownBase<IStream> {
public:
    explicit PrintWriteStreamToIStream(IPrintWriteStream* stream);
    ~PrintWriteStreamToIStream() override;

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER newSize) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                     ULARGE_INTEGER* pcbWritten) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* statstg, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override;

private:
    IPrintWriteStream* m_pStream;
    ULONGLONG m_written = 0;
    FILETIME m_modificationTime;
    FILETIME m_creationTime;
    FILETIME m_accessTime;  // refreshed by every Write
};

}  // namespace sheetguard
