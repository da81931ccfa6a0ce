#pragma once

#include "base/logging/Log.h"
#include "base/xps/filterpipeline/ModuleLockCount.h"

#include <objbase.h>

#include <new>

namespace base {
namespace xps {
namespace filterpipeline {

// The module entry points for the one class a module serves.
template <class TFactory>
class DllEntryBase {
public:
    static HRESULT DllGetClassObject(REFCLSID moduleClsid, REFCLSID rclsid, REFIID riid, void** ppv)
    {
        if (!ppv) {
            BASE_LOG_ERROR(2, E_POINTER, "ppv is null.");
            return E_POINTER;
        }
        *ppv = nullptr;
        if (rclsid != moduleClsid) {
            BASE_LOG_ERROR(2, CLASS_E_CLASSNOTAVAILABLE, "invalid rclsid is specified.");
            return CLASS_E_CLASSNOTAVAILABLE;
        }
        BASE_LOG_ERROR(4, 0, "Instantiating class factory");
        TFactory* factory = new (std::nothrow) TFactory();
        if (!factory) {
            BASE_LOG_ERROR(2, E_OUTOFMEMORY, "pFactory is null.");
            return E_OUTOFMEMORY;
        }
        HRESULT hr = factory->QueryInterface(riid, ppv);
        if (FAILED(hr)) BASE_LOG_ERROR(2, hr, "QueryInterface failed.");
        factory->Release();
        return hr;
    }

    static HRESULT DllCanUnloadNow() { return ModuleLockCount() != 0 ? S_FALSE : S_OK; }
};

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base
