#pragma once

#include <filterpipeline.h>
#include <objbase.h>

namespace base {
namespace io {

// An ISequentialStream over a pipeline read stream (part tickets, page markup
// for the SAX reader). Answers only ISequentialStream and IUnknown.
class PrintReadStreamToSeqStream : public ISequentialStream {
public:
    explicit PrintReadStreamToSeqStream(IPrintReadStream* stream);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;

private:
    virtual ~PrintReadStreamToSeqStream();

    LONG volatile m_referenceCount = 1;
    IPrintReadStream* m_pStream;
};

}  // namespace io
}  // namespace base
