#pragma once

#include "base/xps/filterpipeline/DllEntryBase.h"

#include <windows.h>

// The module's DllMain: registers the module's debugger-output consumer with
// the log at process attach and removes it at detach.
BOOL WINAPI DllMain(HMODULE module, DWORD reason, LPVOID reserved);

// Defines the exported entry points of a filter module serving one class, and
// runs DllMain's attach and detach as the module is loaded and unloaded.
#define BASE_DEFINE_FILTER_MODULE(FactoryClass, clsidText)                                                  \
    namespace {                                                                                              \
    constexpr CLSID ModuleClsid = ::platform::GuidFromString(clsidText);                                    \
    __attribute__((constructor)) void ModuleAttach() { DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr); }     \
    __attribute__((destructor)) void ModuleDetach() { DllMain(nullptr, DLL_PROCESS_DETACH, nullptr); }      \
    }                                                                                                        \
    extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, \
                                                                                  void** ppv)                 \
    {                                                                                                        \
        return ::base::xps::filterpipeline::DllEntryBase<FactoryClass>::DllGetClassObject(ModuleClsid, rclsid, \
                                                                                            riid, ppv);       \
    }                                                                                                        \
    extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()                               \
    {                                                                                                        \
        return ::base::xps::filterpipeline::DllEntryBase<FactoryClass>::DllCanUnloadNow();                    \
    }
