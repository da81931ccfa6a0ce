/*
 * Creates uniquely named empty files in the system's temporary folder and deletes them by name;
 * nothing here tracks them, so the caller must keep the returned name and pass it back for
 * removal.
 */
#include "inkforge/rasterfilter/TemporaryFile.h"

#include <windows.h>
#include <fileapi.h>

#include <boost/format.hpp>

#include <filesystem>
#include <locale>
#include <stdexcept>
#include <system_error>

namespace inkforge {
namespace rasterfilter {

namespace {

std::string HexText(const char* format, DWORD error)
{
    // The classic locale keeps digit grouping of the global locale out of the number: error 1234
    // always prints as 4d2.
    boost::format text(format, std::locale::classic());
    return (text % error).str();
}

}  // namespace

std::wstring CreateTemporaryFile()
{
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error(HexText("GetTempPath failed. GetLastError = 0x%x", GetLastError()));
    wchar_t name[MAX_PATH + 1] = {};
    if (GetTempFileNameW(folder, L"", 0, name) == 0)
        throw std::runtime_error(HexText("GetTempFileName failed. GetLastError = 0x%x", GetLastError()));
    return name;
}

bool RemoveTemporaryFile(const std::wstring& name)
{
    std::error_code error;
    // For a missing file remove returns false but leaves error clear, so the result below is still
    // true.
    std::filesystem::remove(std::filesystem::path(name), error);
    return !error;
}

}  // namespace rasterfilter
}  // namespace inkforge
