#pragma once

#include <winspool.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A private temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brix-test-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        m_path = mkdtemp(buffer.data());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path Write(const std::string& name, const std::string& content) const
    {
        std::filesystem::path file = m_path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    std::filesystem::path m_path;
};

// Registers a printer whose driver lives in the folder, with the given
// dependent files (names inside the folder).
inline HANDLE RegisterTestPrinter(const TempFolder& folder, const std::vector<std::wstring>& dependentFiles)
{
    platform::PrinterDriverRecord record;
    record.printerName = L"Test Printer";
    record.driverName = L"Test Driver";
    record.driverPath = (folder.Path() / "driver.so").wstring();
    record.dataFile = (folder.Path() / "data.gpd").wstring();
    for (const auto& name : dependentFiles) record.dependentFiles.push_back((folder.Path() / name).wstring());
    return platform::RegisterPrinter(record);
}
