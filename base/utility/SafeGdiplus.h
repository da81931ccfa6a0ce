#pragma once

#include <gdiplus.h>

namespace base {
namespace utility {

// Keeps GDI+ started for the object's lifetime. The first live object of the
// process starts GDI+ (version 1, with its background thread), the last one
// shuts it down; the count changes by interlocked operations.
class SafeGdiplus {
public:
    SafeGdiplus();
    virtual ~SafeGdiplus();
    SafeGdiplus(const SafeGdiplus&) = delete;
    SafeGdiplus& operator=(const SafeGdiplus&) = delete;

    // The status of the process's start-up; GdiplusNotInitialized once the
    // last object has shut GDI+ down.
    static Gdiplus::Status GetStartupStatus();
    // The number of live objects.
    static LONG GetUseCount();
};

}  // namespace utility
}  // namespace base
