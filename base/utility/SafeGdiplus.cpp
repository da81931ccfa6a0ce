#include "base/utility/SafeGdiplus.h"

#include <mutex>

namespace base {
namespace utility {

namespace {

// The process's GDI+ use: count, start-up token and status. Start-up and
// shut-down happen under the mutex with the count change, so that no object
// can see GDI+ half started or already shut down by another thread.
struct GdiplusUse {
    std::mutex mutex;
    LONG volatile count = 0;
    ULONG_PTR token = 0;
    Gdiplus::Status status = Gdiplus::GdiplusNotInitialized;
};

GdiplusUse& Use()
{
    static GdiplusUse use;
    return use;
}

}  // namespace

SafeGdiplus::SafeGdiplus()
{
    GdiplusUse& use = Use();
    std::lock_guard<std::mutex> lock(use.mutex);
    if (InterlockedIncrement(&use.count) == 1) {
        Gdiplus::GdiplusStartupInput input;
        use.status = Gdiplus::GdiplusStartup(&use.token, &input, nullptr);
    }
}

SafeGdiplus::~SafeGdiplus()
{
    GdiplusUse& use = Use();
    std::lock_guard<std::mutex> lock(use.mutex);
    if (InterlockedDecrement(&use.count) == 0) {
        if (use.status == Gdiplus::Ok) Gdiplus::GdiplusShutdown(use.token);
        use.token = 0;
        use.status = Gdiplus::GdiplusNotInitialized;
    }
}

Gdiplus::Status SafeGdiplus::GetStartupStatus()
{
    GdiplusUse& use = Use();
    std::lock_guard<std::mutex> lock(use.mutex);
    return use.status;
}

LONG SafeGdiplus::GetUseCount()
{
    GdiplusUse& use = Use();
    std::lock_guard<std::mutex> lock(use.mutex);
    return use.count;
}

}  // namespace utility
}  // namespace base
