/*
 * Maps the Windows calls for temporary files and deletion onto POSIX ones, converting names
 * between wide strings and UTF-8 on the way. The usual sequence is to ask for the folder, have an
 * empty file created in it, and delete that file by name when done. Failures of creation and
 * deletion are reported through SetLastError.
 */
#include <fileapi.h>

#include <platform/Utf8.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

DWORD Win32ErrorOf(int error)
{
    switch (error) {
    // When a file is being created, ENOENT means that its folder is missing; DeleteFileW maps the
    // same error to a missing file instead.
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    default: return ERROR_INVALID_PARAMETER;
    }
}

}  // namespace

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer)
{
    const char* folder = std::getenv("TMPDIR");
    std::wstring path = platform::Utf8ToWide(folder && *folder ? folder : "/tmp");
    if (path.back() != L'/') path += L'/';
    // The needed size counts the NUL, the length returned on success does not: "/tmp/" needs 6 and
    // then returns 5.
    if (!buffer || bufferLength < path.size() + 1) return DWORD(path.size() + 1);
    std::wmemcpy(buffer, path.c_str(), path.size() + 1);
    return DWORD(path.size());
}

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName)
{
    if (!pathName || !tempFileName || unique != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring folder = pathName;
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    std::wstring prefix = prefixString ? std::wstring(prefixString).substr(0, 3) : std::wstring();
    std::string pattern = platform::WideToUtf8(folder + prefix) + "XXXXXX.tmp";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Replaces the six X in place and creates the file exclusively; 4 is the length of ".tmp". The
    // file stays after the close, for the caller to delete.
    int fd = mkstemps(name.data(), 4);
    if (fd < 0) {
        SetLastError(Win32ErrorOf(errno));
        return 0;
    }
    close(fd);
    std::wstring created = platform::Utf8ToWide(name.data());
    // The caller passes no buffer size, so MAX_PATH characters is the limit, and the file just
    // made is removed again.
    if (created.size() + 1 > MAX_PATH) {
        unlink(name.data());
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::wmemcpy(tempFileName, created.c_str(), created.size() + 1);
    return 1;
}

BOOL DeleteFileW(LPCWSTR fileName)
{
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (unlink(platform::WideToUtf8(fileName).c_str()) != 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : Win32ErrorOf(errno));
        return FALSE;
    }
    return TRUE;
}
