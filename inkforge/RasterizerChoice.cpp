/*
 * Finds out which rasterizer can turn pages into bitmaps and words the message for when there is
 * none. The system version and the service's product version decide whether the service is usable,
 * and a file check covers the external program. ChooseRasterizer takes both findings as flags, so
 * the functions share no state.
 */
#include "inkforge/RasterizerChoice.h"

#include <platform/Utf8.h>

#include <sys/stat.h>

namespace inkforge {

SystemVersion ReadSystemVersion()
{
    OSVERSIONINFOEXW version = {};
    // GetVersionExW recognises the extended structure, which carries the service pack fields, by
    // this size, so it must be set before the call.
    version.dwOSVersionInfoSize = sizeof version;
    SystemVersion system;
    if (!GetVersionExW(&version)) return system;
    system.known = true;
    system.platformId = version.dwPlatformId;
    system.major = version.dwMajorVersion;
    system.minor = version.dwMinorVersion;
    system.servicePackMajor = version.wServicePackMajor;
    return system;
}

// Fields count from 1: in "7.0.6002.18107" field 3 is 6002. Other characters are skipped, and a
// missing field or null text gives 0.
unsigned int GetVersionField(const wchar_t* text, size_t length, int field)
{
    unsigned int value = 0;
    int current = 1;
    for (size_t i = 0; text && i < length; ++i) {
        if (text[i] == L'.')
            ++current;
        else if (current == field && text[i] >= L'0' && text[i] <= L'9')
            value = value * 10 + unsigned(text[i] - L'0');
    }
    return value;
}

bool IsXpsRasterizationServiceUsable(const SystemVersion& system,
                                     const std::function<std::wstring()>& serviceProductVersion)
{
    if (!system.known || system.platformId != VER_PLATFORM_WIN32_NT) return false;
    if (system.major >= 7 || (system.major == 6 && system.minor >= 1)) return true;
    if (system.major < 6 || system.servicePackMajor < 2) return false;
    // Reached just for version 6.0 with service pack 2 or later, so the product version is not
    // looked up elsewhere.
    const std::wstring product = serviceProductVersion();
    // Each field must reach its own minimum: 7.0.6002.18107 passes, 7.0.6002.18106 does not.
    return GetVersionField(product.c_str(), product.size(), 1) >= 7 &&
           GetVersionField(product.c_str(), product.size(), 3) >= 6002 &&
           GetVersionField(product.c_str(), product.size(), 4) >= 18107;
}

// The service wins when both are available.
Rasterizer ChooseRasterizer(bool serviceUsable, const std::wstring& executablePath, bool programPresent)
{
    if (serviceUsable) return Rasterizer::Service;
    if (!executablePath.empty() && programPresent) return Rasterizer::ExternalProgram;
    return Rasterizer::None;
}

bool IsExternalProgramPresent(const std::wstring& executablePath)
{
    if (executablePath.empty()) return false;
    struct stat info;
    // A directory with that name does not count as the program.
    return stat(platform::WideToUtf8(executablePath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string NoRasterizerText(const std::wstring& driverDirectory, const std::wstring& executablePath)
{
    std::string text =
        "No rasterizer: the rasterization service cannot be used on this system (it needs Windows 6.1 or later, or "
        "6.0 from service pack 2) and the driver's external rasterizer program is missing: ";
    // An empty path means there is no program name to report, so the text names the searched
    // folder instead.
    if (executablePath.empty())
        text += "the driver package has no file with the extension .EXE in its folder \"" +
                platform::WideToUtf8(driverDirectory) + "\"";
    else
        text += "\"" + platform::WideToUtf8(executablePath) + "\" is not there";
    text += ". That program is run once per page as \"<program> /save <spooled XPS file> <page index> <bitmap file> "
            "600\" and writes the page as a bitmap file at 600 dpi.";
    return text;
}

}  // namespace inkforge
