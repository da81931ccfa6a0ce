#include "base/utility/DriverInfo.h"

#include "base/exception/ErrorText.h"
#include "base/logging/Log.h"

#include <winspool.h>

#include <boost/algorithm/string/predicate.hpp>

#include <filesystem>
#include <stdexcept>

namespace base {
namespace utility {

namespace {

const DRIVER_INFO_3W* Record(const std::shared_ptr<BYTE>& buffer)
{
    return reinterpret_cast<const DRIVER_INFO_3W*>(buffer.get());
}

std::wstring ExtensionOf(const wchar_t* path)
{
    std::wstring name = std::filesystem::path(path).filename().wstring();
    size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

}  // namespace

const wchar_t* const DriverInfo::DefaultLogOutputPattern = L"c:\\temp\\log%d.xps";

DriverInfo::DriverInfo(HANDLE printerHandle)
{
    LoadDriverInfo(printerHandle);
    ReadDriverDirectory();
    FindDependentFiles();
    ReadDefaultPrintTicketPath();
    ReadNamespacePrefix();
    ReadLogOutputFormat();
}

const std::wstring& DriverInfo::GetDriverDirectory() const
{
    return m_driverDirectory;
}

const std::wstring& DriverInfo::GetDefaultPrintTicketPath() const
{
    return m_defaultPrintTicketPath;
}

const std::wstring& DriverInfo::GetExecutablePath() const
{
    return m_executablePath;
}

const wchar_t* DriverInfo::GetNamespacePrefix() const
{
    return m_namespacePrefix.c_str();
}

const boost::wformat& DriverInfo::GetLogOutputFormat() const
{
    return m_logOutputFormat;
}

std::wstring DriverInfo::ReadIniString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                                       const std::wstring& iniPath)
{
    wchar_t buffer[260] = {};
    GetPrivateProfileStringW(section, key, defaultValue ? defaultValue : L"", buffer, 260, iniPath.c_str());
    return buffer;
}

void DriverInfo::LoadDriverInfo(HANDLE printerHandle)
{
    DWORD needed = 0;
    GetPrinterDriverW(printerHandle, nullptr, 3, nullptr, 0, &needed);
    if (needed == 0) BASE_THROW(std::runtime_error, "GetPrinterDriver was failed.");
    std::shared_ptr<BYTE> buffer(new BYTE[needed], std::default_delete<BYTE[]>());
    if (!GetPrinterDriverW(printerHandle, nullptr, 3, buffer.get(), needed, &needed))
        BASE_THROW(std::runtime_error, "GetPrinterDriver was failed.");
    m_pDriverInfo = buffer;
}

void DriverInfo::ReadDriverDirectory()
{
    const wchar_t* dataFile = Record(m_pDriverInfo)->pDataFile;
    if (dataFile) m_driverDirectory = std::filesystem::path(dataFile).parent_path().wstring();
}

void DriverInfo::FindDependentFiles()
{
    for (const wchar_t* path = Record(m_pDriverInfo)->pDependentFiles; path && *path; path += wcslen(path) + 1) {
        std::wstring extension = ExtensionOf(path);
        if (boost::algorithm::iequals(extension, L".INI")) m_iniPath = path;
        if (boost::algorithm::iequals(extension, L".EXE")) m_executablePath = path;
        if (!m_iniPath.empty() && !m_executablePath.empty()) break;
    }
    if (m_iniPath.empty()) BASE_LOG_ERROR(3, 0, "ini file couldnt find in driver info.");
}

void DriverInfo::ReadDefaultPrintTicketPath()
{
    if (m_iniPath.empty() || m_driverDirectory.empty()) return;
    std::wstring ticket = ReadIniString(L"FileInfo", L"Pt", L"", m_iniPath);
    if (!ticket.empty()) m_defaultPrintTicketPath = (std::filesystem::path(m_driverDirectory) / ticket).wstring();
}

void DriverInfo::ReadNamespacePrefix()
{
    if (!m_iniPath.empty()) m_namespacePrefix = ReadIniString(L"Config", L"Ns", L"ns0000", m_iniPath);
}

void DriverInfo::ReadLogOutputFormat()
{
    std::wstring pattern = m_iniPath.empty() ? DefaultLogOutputPattern
                                             : ReadIniString(L"Debug", L"LogOutput", L"", m_iniPath);
    m_logOutputFormat = boost::wformat(pattern);
}

}  // namespace utility
}  // namespace base
