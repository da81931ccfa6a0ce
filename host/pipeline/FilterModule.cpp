/*
 * Loads a filter module from disk, looks up its two COM entry points and creates filters through
 * its class factory. Load refuses a module that lacks either entry point, so the other methods
 * call both pointers without checking them.
 */
#include "host/pipeline/FilterModule.h"

#include <atlbase.h>
#include <dlfcn.h>

namespace host {
namespace pipeline {

std::unique_ptr<FilterModule> FilterModule::Load(const std::string& path, std::string* error)
{
    dlerror();
    // RTLD_NOW reports an unresolved symbol here instead of at a later call. RTLD_LOCAL keeps
    // modules that export the same entry point names apart.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        *error = reason ? reason : "cannot be loaded";
        return nullptr;
    }
    auto getClassObject = reinterpret_cast<GetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    auto canUnloadNow = reinterpret_cast<CanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
    if (!getClassObject || !canUnloadNow) {
        *error = "does not export DllGetClassObject and DllCanUnloadNow";
        dlclose(handle);
        return nullptr;
    }
    return std::unique_ptr<FilterModule>(new FilterModule(handle, getClassObject, canUnloadNow));
}

FilterModule::~FilterModule()
{
    // A module that still has objects in use stays mapped, because their code lives in it.
    if (CanUnloadNow()) dlclose(m_handle);
}

HRESULT FilterModule::CreateFilter(REFCLSID clsid, IPrintPipelineFilter** filter, std::string* step)
{
    *filter = nullptr;
    CComPtr<IClassFactory> factory;
    *step = "DllGetClassObject";
    HRESULT hr = m_getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    if (!factory) return E_POINTER;
    *step = "IClassFactory::CreateInstance";
    hr = factory->CreateInstance(nullptr, IID_IPrintPipelineFilter, reinterpret_cast<void**>(filter));
    // Success with a null filter becomes a failure, so callers can use the filter after any
    // success code.
    if (SUCCEEDED(hr) && !*filter) hr = E_POINTER;
    return hr;
}

bool FilterModule::CanUnloadNow()
{
    return m_canUnloadNow() == S_OK;
}

}  // namespace pipeline
}  // namespace host
