// One filter module loaded with dlopen, reached through its two entry points.
#pragma once

#include <filterpipeline.h>

#include <memory>
#include <string>

namespace host {
namespace pipeline {

class FilterModule {
public:
    // Loads the module file; null with the reason in error when it cannot be
    // loaded or lacks DllGetClassObject or DllCanUnloadNow.
    static std::unique_ptr<FilterModule> Load(const std::string& path, std::string* error);
    // Unloads the module only when it says it can be unloaded.
    ~FilterModule();
    FilterModule(const FilterModule&) = delete;
    FilterModule& operator=(const FilterModule&) = delete;

    // DllGetClassObject for IClassFactory, then CreateInstance for
    // IPrintPipelineFilter; what fails says which step.
    HRESULT CreateFilter(REFCLSID clsid, IPrintPipelineFilter** filter, std::string* step);
    bool CanUnloadNow();

private:
    typedef HRESULT (*GetClassObjectFunction)(REFCLSID, REFIID, LPVOID*);
    typedef HRESULT (*CanUnloadNowFunction)();
    FilterModule(void* handle, GetClassObjectFunction getClassObject, CanUnloadNowFunction canUnloadNow)
        : m_handle(handle), m_getClassObject(getClassObject), m_canUnloadNow(canUnloadNow)
    {
    }

    void* m_handle;
    GetClassObjectFunction m_getClassObject;
    CanUnloadNowFunction m_canUnloadNow;
};

}  // namespace pipeline
}  // namespace host
