// GDI+ start-up and shut-down, and the flat matrix functions (gdiplusflat.h).
// Start-ups are counted: the flat functions work while at least one start-up
// has not been shut down.
#pragma once

#include <gdiplusflat.h>

namespace Gdiplus {

typedef void(WINAPI* DebugEventProc)(int level, char* message);
typedef Status(WINAPI* NotificationHookProc)(ULONG_PTR* token);
typedef void(WINAPI* NotificationUnhookProc)(ULONG_PTR token);

struct GdiplusStartupInput {
    uint32_t GdiplusVersion;
    DebugEventProc DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;

    GdiplusStartupInput(DebugEventProc debugEventCallback = nullptr, BOOL suppressBackgroundThread = FALSE,
                        BOOL suppressExternalCodecs = FALSE)
        : GdiplusVersion(1),
          DebugEventCallback(debugEventCallback),
          SuppressBackgroundThread(suppressBackgroundThread),
          SuppressExternalCodecs(suppressExternalCodecs)
    {
    }
};

struct GdiplusStartupOutput {
    NotificationHookProc NotificationHook;
    NotificationUnhookProc NotificationUnhook;
};

extern "C" {
// Version 1 only (else UnsupportedGdiplusVersion); output is required when
// SuppressBackgroundThread is set (else InvalidParameter), and then receives
// hooks that do nothing. token receives a non-zero value.
Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
// Ends the start-up of token; an unknown or zero token is ignored.
void WINAPI GdiplusShutdown(ULONG_PTR token);
}

}  // namespace Gdiplus

using Gdiplus::GdiplusShutdown;
using Gdiplus::GdiplusStartup;
