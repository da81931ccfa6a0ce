#include "base/xps/FixedPageSaxConvertor.h"

#include "base/exception/ErrorText.h"
#include "base/io/PrintReadStreamToSeqStream.h"
#include "base/xps/io/OutPrintStreamBase.h"

#include <oleauto.h>

#include <memory>
#include <new>

namespace base {
namespace xps {

namespace {

// A held interface reference, released at the end of scope.
template <class T>
class Held {
public:
    explicit Held(T* p = nullptr) : m_p(p) {}
    ~Held() { Reset(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    void Reset()
    {
        if (m_p) m_p->Release();
        m_p = nullptr;
    }
    T* Get() const { return m_p; }
    T** Out()
    {
        Reset();
        return &m_p;
    }

private:
    T* m_p;
};

// The "PrintReadStreamToSeqStream failed." error: of the kind of
// std::bad_alloc, with its own text.
class SeqStreamAllocationError : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "PrintReadStreamToSeqStream failed."; }
};

}  // namespace

void FixedPageSaxConvertor::Convert()
{
    // Declared in the order that releases the handler and the reader first,
    // then the output, then the part streams: the output outlives the handler.
    Held<IPrintWriteStream> target;
    Held<IPrintReadStream> source;
    std::unique_ptr<io::OutPrintStreamBase<char>> output;
    Held<ISAXXMLReader> reader;
    Held<ISAXContentHandler> handler;

    BASE_THROW_IF_FAILED(CoCreateInstance(CLSID_SAXXMLReader60, nullptr, CLSCTX_ALL, __uuidof(ISAXXMLReader),
                                          reinterpret_cast<void**>(reader.Out())));
    *target.Out() = GetTargetStream();
    output.reset(new io::OutPrintStreamBase<char>(target.Get()));
    *handler.Out() = CreateContentHandler(output.get());
    BASE_THROW_IF_FAILED(reader.Get()->putContentHandler(handler.Get()));
    *source.Out() = GetSourceStream();
    ISequentialStream* sequential = new (std::nothrow) base::io::PrintReadStreamToSeqStream(source.Get());
    if (!sequential) throw SeqStreamAllocationError();
    VARIANT input;
    VariantInit(&input);
    input.vt = VT_UNKNOWN;
    input.punkVal = sequential;
    HRESULT hr = S_OK;
    try {
        hr = reader.Get()->parse(input);
    } catch (...) {
        VariantClear(&input);
        throw;
    }
    VariantClear(&input);
    if (FAILED(hr)) BASE_THROW_HR(hr);
    target.Get()->Close();
    ULONGLONG position = 0;
    source.Get()->Seek(0, STREAM_SEEK_SET, &position);
}

}  // namespace xps
}  // namespace base
