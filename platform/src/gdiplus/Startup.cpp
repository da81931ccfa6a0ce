// GDI+ start-up tokens: each successful start-up gets its own token, and the
// flat functions work while any token is live.
#include <gdiplus.h>

#include "GdiplusState.h"

#include <mutex>
#include <set>

namespace platform {
namespace gdiplus {

namespace {

std::mutex& TokenMutex()
{
    // A function-local static is built on first use, so calls made during another file's static
    // initialisation find it ready.
    static std::mutex mutex;
    return mutex;
}

// Returns a bare reference; callers hold TokenMutex while using it, as they do for LastToken.
std::set<ULONG_PTR>& LiveTokens()
{
    static std::set<ULONG_PTR> tokens;
    return tokens;
}

ULONG_PTR& LastToken()
{
    static ULONG_PTR last = 0;
    return last;
}

Gdiplus::Status WINAPI NoHook(ULONG_PTR* token)
{
    if (token) *token = 0;
    return Gdiplus::Ok;
}

void WINAPI NoUnhook(ULONG_PTR) {}

}  // namespace

bool IsStarted()
{
    std::lock_guard<std::mutex> lock(TokenMutex());
    return !LiveTokens().empty();
}

}  // namespace gdiplus
}  // namespace platform

namespace Gdiplus {

Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    using namespace platform::gdiplus;
    if (!token || !input) return InvalidParameter;
    if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
    if (input->SuppressBackgroundThread) {
        if (!output) return InvalidParameter;
        output->NotificationHook = NoHook;
        output->NotificationUnhook = NoUnhook;
    }
    std::lock_guard<std::mutex> lock(TokenMutex());
    // Incrementing first makes the first token 1, and a token is not handed out again after its
    // shutdown. Refused start-ups return above and use up no number.
    ULONG_PTR next = ++LastToken();
    LiveTokens().insert(next);
    *token = next;
    return Ok;
}

void WINAPI GdiplusShutdown(ULONG_PTR token)
{
    using namespace platform::gdiplus;
    std::lock_guard<std::mutex> lock(TokenMutex());
    // Erasing an unknown token does nothing. With tokens 1 and 2 live, shutting down 1 leaves GDI+
    // started until 2 goes too.
    LiveTokens().erase(token);
}

}  // namespace Gdiplus
