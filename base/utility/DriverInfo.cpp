#include "base/utility/DriverInfo.h"

#include "base/exception/ErrorText.h"
#include "base/logging/Log.h"

#include <winspool.h>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/split.hpp>

#include <cwctype>
#include <vector>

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

bool IsDrive(const std::wstring& part)
{
    return part.size() == 2 && part[1] == L':' && std::iswalpha(part[0]);
}

// The parts of a path written with either separator, below the folder it is
// read against: a root or a drive counts as that folder, "." as nothing and
// ".." as the parent part. False when the path climbs out of the folder.
bool PartsBelowFolder(const std::wstring& path, std::vector<std::wstring>* pParts)
{
    std::vector<std::wstring> parts;
    boost::algorithm::split(parts, path, [](wchar_t c) { return c == L'/' || c == L'\\'; });
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::wstring& part = parts[i];
        if (part.empty() || part == L"." || (i == 0 && IsDrive(part))) continue;
        if (part != L"..") {
            pParts->push_back(part);
        } else if (pParts->empty()) {
            return false;
        } else {
            pParts->pop_back();
        }
    }
    return true;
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
    if (ticket.empty()) return;
    // The file is the driver's: any value is read inside the driver folder.
    std::vector<std::wstring> parts;
    if (!PartsBelowFolder(ticket, &parts) || parts.empty()) {
        BASE_LOG_ERROR(2, 0, "The default PrintTicket path leaves the driver folder.");
        return;
    }
    std::filesystem::path path(m_driverDirectory);
    for (const std::wstring& part : parts) path /= part;
    m_defaultPrintTicketPath = path.wstring();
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
