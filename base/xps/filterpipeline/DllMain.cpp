#include "base/xps/filterpipeline/DllMain.h"

#include "base/logging/Log.h"
#include "base/logging/OutputDbgLogConsumer.h"

namespace {

// Trivially destructible: it outlives every other static of the module.
base::logging::OutputDbgLogConsumer g_moduleConsumer;

base::logging::OutputDbgLogConsumer& ModuleConsumer()
{
    return g_moduleConsumer;
}

}  // namespace

BOOL WINAPI DllMain(HMODULE module, DWORD reason, LPVOID)
{
    using base::logging::Log;
    try {
        switch (reason) {
        case DLL_PROCESS_ATTACH:
            DisableThreadLibraryCalls(module);
            Log::RegisterConsumer(&ModuleConsumer());
            BASE_LOG_ERROR(4, 0, "DLL_PROCESS_ATTACH");
            break;
        case DLL_PROCESS_DETACH:
            BASE_LOG_ERROR(4, 0, "DLL_PROCESS_DETACH");
            Log::UnregisterConsumer(&ModuleConsumer());
            break;
        default:
            break;
        }
    } catch (...) {
        // The loader must never see an exception.
    }
    return TRUE;
}
