#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace inkforge {

// The system as GetVersionExW reports it; known is false when it could not
// be asked.
struct SystemVersion {
    bool known = false;
    DWORD platformId = 0;
    DWORD major = 0;
    DWORD minor = 0;
    WORD servicePackMajor = 0;
};

SystemVersion ReadSystemVersion();

// The n-th (from 1) dotted field of a version text; 0 when missing.
unsigned int GetVersionField(const wchar_t* text, size_t length, int field);

// Whether the rasterization service can be used on the system: Windows 6.1
// and later, or 6.0 from service pack 2 with a service library whose product
// version is recent enough. The product version is asked for only on 6.0.
bool IsXpsRasterizationServiceUsable(const SystemVersion& system,
                                     const std::function<std::wstring()>& serviceProductVersion);

enum class Rasterizer { Service, ExternalProgram, None };

// The rasterization service where it can be used, else the driver's
// external program when the driver names one and it is there; None when
// neither can rasterize.
Rasterizer ChooseRasterizer(bool serviceUsable, const std::wstring& executablePath, bool programPresent);

// Whether the path names an existing regular file.
bool IsExternalProgramPresent(const std::wstring& executablePath);

// Why a job has no rasterizer, and what the driver package would need: its
// external program, the driver file with the extension .EXE in the driver
// folder, and how that program is run.
std::string NoRasterizerText(const std::wstring& driverDirectory, const std::wstring& executablePath);

}  // namespace inkforge
