/*
 * Serves COM with filters of type TFilter through IClassFactory. CreateInstance builds the object
 * and lets its own QueryInterface decide whether the requested interface exists. LockServer keeps
 * a count per factory and passes its changes from and to zero on to the count shared by the
 * module.
 */
#pragma once

#include "base/logging/Log.h"
#include "base/utility/UnknownBase.h"
#include "base/xps/filterpipeline/EntryPoint.h"
#include "base/xps/filterpipeline/ModuleLockCount.h"

#include <objbase.h>

namespace base {
namespace xps {
namespace filterpipeline {

// The class factory of one filter class: refuses aggregation, creates one
// filter per request and keeps the module loaded while it or a server lock
// lives.
template <class TFilter>
class XpsFilterFactoryBase : public utility::UnknownBase<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppvObject) override
    {
        if (outer) {
            BASE_LOG_ERROR(2, CLASS_E_NOAGGREGATION, "pUnkOuter is not null.");
            return CLASS_E_NOAGGREGATION;
        }
        if (!ppvObject) {
            BASE_LOG_ERROR(2, E_POINTER, "ppvObject is null.");
            return E_POINTER;
        }
        *ppvObject = nullptr;
        // Not a failure: progress is logged with code 0 through the same macro as the errors.
        BASE_LOG_ERROR(4, 0, "Instantiating filter");
        TFilter* filter = nullptr;
        try {
            // The constructor may throw; the caller's pointer is already null by then.
            filter = new TFilter();
        }
        BASE_ENTRY_POINT_CATCH_ALL
        HRESULT hr = filter->QueryInterface(riid, ppvObject);
        if (FAILED(hr)) BASE_LOG_ERROR(2, hr, "pFilter->QueryInterface");
        // Drops the reference held since construction. After success the caller keeps the one
        // QueryInterface added; after a failure nothing holds the filter.
        filter->Release();
        return hr;
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock) {
            // Nested locks count once for the module: two locks and two unlocks take this count
            // through 1, 2, 1, 0, and the module count changes at the first and the last step.
            if (InterlockedIncrement(&m_serverLockCount) == 1) InterlockedIncrement(&ModuleLockCount());
        } else {
            if (InterlockedDecrement(&m_serverLockCount) == 0) InterlockedDecrement(&ModuleLockCount());
        }
        return S_OK;
    }

private:
    ModuleLock m_moduleLock;
    LONG volatile m_serverLockCount = 0;
};

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base
