#pragma once

#include "base/exception/ErrorText.h"
#include "base/exception/HresultError.h"
#include "base/utility/DriverInfo.h"
#include "base/utility/UnknownBase.h"
#include "base/xps/filterpipeline/ModuleLockCount.h"

#include <filterpipeline.h>

#include <memory>
#include <stdexcept>

namespace base {
namespace xps {
namespace filterpipeline {

// The pipeline's view of a filter: keeps the three pipeline interfaces, builds
// the driver configuration, runs the filter's job with COM initialised on the
// pipeline thread, reports failures to the pipeline and relays cancellation.
class XpsFilterBase : public utility::UnknownBase<IPrintPipelineFilter> {
public:
    HRESULT STDMETHODCALLTYPE InitializeFilter(IInterFilterCommunicator* communicator,
                                               IPrintPipelinePropertyBag* propertyBag,
                                               IPrintPipelineManagerControl* managerControl) override;
    HRESULT STDMETHODCALLTYPE ShutdownOperation() override;
    HRESULT STDMETHODCALLTYPE StartOperation() override;
    ~XpsFilterBase() override;

    virtual utility::DriverInfo* GetDriverInfo();

protected:
    XpsFilterBase() = default;

    // The filter's job, its finish step (run also after a failed job) and its
    // cancel step (may arrive on another thread while the job runs).
    virtual void OnStartOperation() = 0;
    virtual void OnEndOperation() = 0;
    virtual void OnShutdownOperation() = 0;
    // Runs first in ShutdownOperation, before the filter's own cancel step;
    // the base of a filter keeps here what stops its own long steps.
    virtual void OnCancelRequested() {}

    void RequestPipelineShutdown(HRESULT hr);
    void RequestReader(void** reader);
    void RequestWriter(void** writer);

    // The previous filter's output as a T. An object that does not answer T is
    // released and the request fails with E_NOINTERFACE.
    template <class T>
    void GetReader(T** stream)
    {
        if (!stream) BASE_THROW(std::invalid_argument, "ppStream is null.");
        RequestReader(reinterpret_cast<void**>(stream));
        CheckDelivered(stream);
    }
    template <class T>
    void GetWriter(T** stream)
    {
        if (!stream) BASE_THROW(std::invalid_argument, "ppStream is null.");
        RequestWriter(reinterpret_cast<void**>(stream));
        CheckDelivered(stream);
    }

    IPrintPipelinePropertyBag* GetPropertyBag() const { return m_pPropertyBag; }

private:
    template <class T>
    void CheckDelivered(T** stream)
    {
        IUnknown* delivered = reinterpret_cast<IUnknown*>(*stream);
        if (!delivered) return;
        void* checked = nullptr;
        if (SUCCEEDED(delivered->QueryInterface(__uuidof(T), &checked)) && checked) {
            static_cast<IUnknown*>(checked)->Release();
            return;
        }
        *stream = nullptr;
        delivered->Release();
        BASE_THROW_HR(E_NOINTERFACE);
    }

    template <class I>
    static void Replace(I*& held, I* given)
    {
        if (held == given) return;
        given->AddRef();
        if (held) held->Release();
        held = given;
    }

    ModuleLock m_moduleLock;
    IInterFilterCommunicator* m_pCommunicator = nullptr;
    IPrintPipelinePropertyBag* m_pPropertyBag = nullptr;
    IPrintPipelineManagerControl* m_pManagerControl = nullptr;
    std::shared_ptr<utility::DriverInfo> m_pDriverInfo;
};

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base
