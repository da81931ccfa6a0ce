#include "base/io/PrintReadStreamToSeqStream.h"

#include "base/exception/HresultError.h"

namespace base {
namespace io {

PrintReadStreamToSeqStream::PrintReadStreamToSeqStream(IPrintReadStream* stream) : m_pStream(stream)
{
    if (!stream) BASE_THROW_HR(E_POINTER);
    m_pStream->AddRef();
}

PrintReadStreamToSeqStream::~PrintReadStreamToSeqStream()
{
    m_pStream->Release();
}

HRESULT PrintReadStreamToSeqStream::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(ISequentialStream)) {
        *ppv = static_cast<ISequentialStream*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG PrintReadStreamToSeqStream::AddRef()
{
    return ULONG(InterlockedIncrement(&m_referenceCount));
}

ULONG PrintReadStreamToSeqStream::Release()
{
    LONG count = InterlockedDecrement(&m_referenceCount);
    if (count == 0) delete this;
    return ULONG(count);
}

HRESULT PrintReadStreamToSeqStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    BOOL endOfFile = FALSE;
    ULONG read = 0;
    HRESULT hr = m_pStream->ReadBytes(pv, cb, &read, &endOfFile);
    if (pcbRead) *pcbRead = read;
    return hr;
}

HRESULT PrintReadStreamToSeqStream::Write(const void*, ULONG, ULONG*)
{
    return E_NOTIMPL;
}

}  // namespace io
}  // namespace base
