/*
 * Holds one process-wide observer callback in an atomic and passes it messages of level 2 or
 * lower; with none set, messages are dropped.
 */
#include <platform/Diagnostics.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<DiagnosticObserver> g_observer{nullptr};

}  // namespace

void SetDiagnosticObserver(DiagnosticObserver observer)
{
    g_observer = observer;
}

void NoteDiagnostic(int level, const std::string& text)
{
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // replaces the observer in between.
    DiagnosticObserver observer = g_observer;
    if (observer && level <= 2) observer(level, text);
}

}  // namespace platform
