#pragma once

#include "base/utility/UnknownBase.h"

#include <filterpipeline.h>
#include <objbase.h>

namespace base {
namespace io {

// An IStream over a pipeline read stream, for readers that want IStream
// (the DOM loading the per-user ticket). Writing is not supported.
class PrintReadStreamToIStream : public utility::UnknownBase<IStream> {
public:
    explicit PrintReadStreamToIStream(IPrintReadStream* stream);
    ~PrintReadStreamToIStream() override;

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
    HRESULT GetSize(ULONGLONG* size);

    IPrintReadStream* m_pStream;
    ULONGLONG m_size = 0;
    FILETIME m_modificationTime;
    FILETIME m_creationTime;
    FILETIME m_accessTime;
};

}  // namespace io
}  // namespace base
