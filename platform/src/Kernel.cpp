/*
 * Provides the last-error value, clock readings, computer name and system version that Windows
 * code expects, built on POSIX calls and the environment. The last error is kept per thread and is
 * set here only on failure, so it should be read only after a call has reported one.
 */
#include <windows.h>

#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {
thread_local DWORD t_lastError = 0;
// 100-ns intervals between 1601-01-01 and 1970-01-01.
const ULONGLONG UnixEpochAsFileTime = 116444736000000000ULL;
}  // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

BOOL DisableThreadLibraryCalls(HMODULE)
{
    return TRUE;
}

void GetLocalTime(SYSTEMTIME* out)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    // struct tm counts years from 1900 and months from 0, whereas SYSTEMTIME holds the full year
    // and months from 1.
    out->wYear = WORD(local.tm_year + 1900);
    out->wMonth = WORD(local.tm_mon + 1);
    out->wDayOfWeek = WORD(local.tm_wday);
    out->wDay = WORD(local.tm_mday);
    out->wHour = WORD(local.tm_hour);
    out->wMinute = WORD(local.tm_min);
    out->wSecond = WORD(local.tm_sec);
    out->wMilliseconds = WORD(now.tv_nsec / 1000000);
}

void GetSystemTimeAsFileTime(FILETIME* out)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // Seconds and nanoseconds both become 100-ns ticks: 1.5 s after the Unix epoch adds 15000000.
    // The sum is then split into two 32-bit halves.
    ULONGLONG ticks = UnixEpochAsFileTime + ULONGLONG(now.tv_sec) * 10000000ULL + ULONGLONG(now.tv_nsec) / 100;
    out->dwLowDateTime = DWORD(ticks);
    out->dwHighDateTime = DWORD(ticks >> 32);
}

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char host[256] = {};
    // The last byte is kept out of the call and stays zero, so even a truncated name is
    // terminated.
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    // NetBIOS names are the first label, upper case, at most 15 characters.
    std::wstring name;
    // A host called "printserver-basement" becomes "PRINTSERVER-BAS".
    for (const char* p = host; *p && *p != '.' && name.size() < MAX_COMPUTERNAME_LENGTH; ++p)
        name.push_back(wchar_t(std::towupper((unsigned char)*p)));
    // On failure the size counts the NUL, on success it does not.
    if (!buffer || *size < name.size() + 1) {
        *size = DWORD(name.size() + 1);
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    std::wmemcpy(buffer, name.c_str(), name.size() + 1);
    *size = DWORD(name.size());
    return TRUE;
}

BOOL GetVersionExW(OSVERSIONINFOW* info)
{
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The memset below wipes the size field as well, so it is saved and put back.
    DWORD size = info->dwOSVersionInfoSize;
    std::memset(info, 0, sizeof *info);
    info->dwOSVersionInfoSize = size;
    info->dwMajorVersion = 10;
    info->dwMinorVersion = 0;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    if (const char* asked = std::getenv("BRIX_SYSTEM_VERSION"); asked && *asked) {
        unsigned major = 0, minor = 0, servicePack = 0;
        int fields = std::sscanf(asked, "%u.%u.%u", &major, &minor, &servicePack);
        // "6.1" gives 6.1 without a service pack and "6.1.1" gives service pack 1; "6" alone is
        // ignored and 10.0 stays.
        if (fields >= 2) {
            info->dwMajorVersion = major;
            info->dwMinorVersion = minor;
            info->wServicePackMajor = WORD(fields == 3 ? servicePack : 0);
        }
    }
    return TRUE;
}
