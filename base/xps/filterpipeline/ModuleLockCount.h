#pragma once

#include <windows.h>

namespace base {
namespace xps {
namespace filterpipeline {

// The module's count of live factories, server locks and filters; changed only
// by interlocked operations. DllCanUnloadNow answers S_OK when it is 0.
LONG volatile& ModuleLockCount();

// Raises the module lock count for the lifetime of the object; every filter
// and factory holds one.
class ModuleLock {
public:
    ModuleLock() { InterlockedIncrement(&ModuleLockCount()); }
    ModuleLock(const ModuleLock&) : ModuleLock() {}
    ModuleLock& operator=(const ModuleLock&) = default;
    ~ModuleLock() { InterlockedDecrement(&ModuleLockCount()); }
};

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base
