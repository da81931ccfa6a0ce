// Version resources: the system folder holds one file with a version, the
// rasterization service's DLL, which reports the stand-in service's version.
#include <windows.h>

#include <cstring>
#include <cwctype>
#include <string>

namespace {

// This path leads what GetSystemDirectoryW returns, and IsServiceDll builds the one known file
// name from it, so a caller that appends the DLL's name to that folder gets a match.
const wchar_t kSystemDirectory[] = L"C:\\Windows\\system32";
const wchar_t kServiceDll[] = L"\\XpsRasterService.dll";
const wchar_t kProductVersionKey[] = L"\\StringFileInfo\\040904b0\\ProductVersion";
const wchar_t kProductVersion[] = L"7.0.6002.18107";
constexpr uint32_t kBlockMagic = 0x56455253;  // "VERS"

// Layout that GetFileVersionInfoW writes into the caller's buffer and VerQueryValueW reads back.
// sizeof counts the terminator, so the array has 15 elements for the 14 characters of the version.
struct VersionBlock {
    uint32_t magic;
    wchar_t productVersion[sizeof(kProductVersion) / sizeof(wchar_t)];
};

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    // Equal lengths let one index run over both strings.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

bool IsServiceDll(LPCWSTR fileName)
{
    return fileName && EqualNoCase(fileName, std::wstring(kSystemDirectory) + kServiceDll);
}

}  // namespace

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size)
{
    const UINT length = UINT(std::wcslen(kSystemDirectory));
    // length leaves out the terminator. The folder has 19 characters, so a size of 19 returns 20,
    // the room needed, and writes nothing, while a size of 20 copies and returns 19.
    if (!buffer || size <= length) return length + 1;
    std::wmemcpy(buffer, kSystemDirectory, length + 1);
    return length;
}

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle)
{
    if (handle) *handle = 0;
    if (!IsServiceDll(fileName)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return DWORD(sizeof(VersionBlock));
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD length, LPVOID data)
{
    // An unknown file and a null or short buffer share this exit, so the name is tested again to
    // choose the error code.
    if (!IsServiceDll(fileName) || !data || length < sizeof(VersionBlock)) {
        SetLastError(IsServiceDll(fileName) ? ERROR_INSUFFICIENT_BUFFER : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    VersionBlock block;
    block.magic = kBlockMagic;
    std::wmemcpy(block.productVersion, kProductVersion, sizeof(kProductVersion) / sizeof(wchar_t));
    // Copying bytes from a local asks no alignment of data.
    std::memcpy(data, &block, sizeof(block));
    return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length)
{
    const VersionBlock* version = static_cast<const VersionBlock*>(block);
    // The result points into the caller's own block and lasts only as long as that buffer. Its
    // length is in characters with the terminator, 15 here.
    if (!version || version->magic != kBlockMagic || !subBlock || !buffer || !length ||
        !EqualNoCase(subBlock, kProductVersionKey)) {
        return FALSE;
    }
    *buffer = const_cast<wchar_t*>(version->productVersion);
    *length = UINT(std::wcslen(version->productVersion) + 1);
    return TRUE;
}
