#pragma once

#include <windows.h>

#include <boost/format.hpp>

#include <memory>
#include <string>

namespace base {
namespace utility {

// The driver's static configuration: its folder, its .INI file and external
// program among the dependent files, and the settings of the .INI file.
class DriverInfo {
public:
    explicit DriverInfo(HANDLE printerHandle);
    virtual ~DriverInfo() = default;

    virtual const std::wstring& GetDriverDirectory() const;
    virtual const std::wstring& GetDefaultPrintTicketPath() const;
    virtual const std::wstring& GetExecutablePath() const;
    // Never null; empty when the driver has no .INI file.
    virtual const wchar_t* GetNamespacePrefix() const;
    virtual const boost::wformat& GetLogOutputFormat() const;

    // The pattern used when the driver has no .INI file.
    static const wchar_t* const DefaultLogOutputPattern;

    // GetPrivateProfileStringW with a 260-character buffer.
    static std::wstring ReadIniString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                                      const std::wstring& iniPath);

private:
    void LoadDriverInfo(HANDLE printerHandle);
    void ReadDriverDirectory();
    void FindDependentFiles();
    void ReadDefaultPrintTicketPath();
    void ReadNamespacePrefix();
    void ReadLogOutputFormat();

    std::shared_ptr<BYTE> m_pDriverInfo;
    std::wstring m_driverDirectory;
    std::wstring m_iniPath;
    std::wstring m_defaultPrintTicketPath;
    std::wstring m_executablePath;
    boost::wformat m_logOutputFormat;
    std::wstring m_namespacePrefix;
};

}  // namespace utility
}  // namespace base
