#include <windows.h>

namespace {
thread_local HANDLE t_token = nullptr;
}

BOOL SetThreadToken(PHANDLE thread, HANDLE token)
{
    if (thread) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (token == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    t_token = token;
    return TRUE;
}

namespace platform {

HANDLE CurrentThreadToken()
{
    return t_token;
}

}  // namespace platform
