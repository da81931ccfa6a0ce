#include <winspool.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct Printer {
    PrinterDriverRecord driver;
    std::map<DWORD, PrintJobRecord> jobs;
};

struct Registry {
    std::mutex mutex;
    std::map<uintptr_t, std::shared_ptr<Printer>> printers;
    uintptr_t next = 0x1000;
};

Registry& Printers()
{
    static Registry registry;
    return registry;
}

std::shared_ptr<Printer> FindPrinter(HANDLE handle)
{
    Registry& registry = Printers();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.printers.find(reinterpret_cast<uintptr_t>(handle));
    return found == registry.printers.end() ? nullptr : found->second;
}

// Lays out a record followed by its strings in one caller buffer.
class RecordWriter {
public:
    RecordWriter(size_t recordSize, LPBYTE buffer, DWORD size) : m_offset(recordSize), m_buffer(buffer), m_size(size) {}

    // Copies the texts (each NUL-terminated, plus one final NUL when it is a
    // list) and returns where they landed, or null while only measuring.
    LPWSTR Put(const std::vector<std::wstring>& texts, bool list)
    {
        size_t count = 0;
        for (const auto& text : texts) count += text.size() + 1;
        if (list) count += 1;
        size_t start = m_offset;
        m_offset += count * sizeof(WCHAR);
        if (!Fits()) return nullptr;
        LPWSTR out = reinterpret_cast<LPWSTR>(m_buffer + start);
        LPWSTR p = out;
        for (const auto& text : texts) {
            std::wmemcpy(p, text.c_str(), text.size() + 1);
            p += text.size() + 1;
        }
        if (list) *p = L'\0';
        return out;
    }
    LPWSTR Put(const std::wstring& text) { return Put(std::vector<std::wstring>{text}, false); }
    bool Fits() const { return m_buffer && m_offset <= m_size; }
    DWORD Needed() const { return (DWORD)m_offset; }

private:
    size_t m_offset;
    LPBYTE m_buffer;
    DWORD m_size;
};

BOOL Answer(RecordWriter& writer, LPDWORD needed)
{
    if (needed) *needed = writer.Needed();
    if (!writer.Fits()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}

BOOL Refuse(DWORD error, LPDWORD needed)
{
    if (needed) *needed = 0;
    SetLastError(error);
    return FALSE;
}

}  // namespace

HANDLE RegisterPrinter(const PrinterDriverRecord& record)
{
    Registry& registry = Printers();
    std::lock_guard<std::mutex> lock(registry.mutex);
    uintptr_t handle = registry.next++;
    auto printer = std::make_shared<Printer>();
    printer->driver = record;
    registry.printers[handle] = printer;
    return reinterpret_cast<HANDLE>(handle);
}

void RegisterPrintJob(HANDLE handle, const PrintJobRecord& job)
{
    std::shared_ptr<Printer> printer = FindPrinter(handle);
    if (!printer) return;
    Registry& registry = Printers();
    std::lock_guard<std::mutex> lock(registry.mutex);
    printer->jobs[job.jobId] = job;
}

void UnregisterPrinter(HANDLE handle)
{
    Registry& registry = Printers();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.printers.erase(reinterpret_cast<uintptr_t>(handle));
}

bool FindPrinterByName(const std::wstring& printerName, PrinterDriverRecord& record)
{
    Registry& registry = Printers();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const auto& entry : registry.printers) {
        if (entry.second->driver.printerName == printerName) {
            record = entry.second->driver;
            return true;
        }
    }
    return false;
}

}  // namespace platform

BOOL GetPrinterDriverW(HANDLE handle, LPWSTR, DWORD level, LPBYTE driverInfo, DWORD bufferSize, LPDWORD needed)
{
    std::shared_ptr<platform::Printer> printer = platform::FindPrinter(handle);
    if (!printer) return platform::Refuse(ERROR_INVALID_HANDLE, needed);
    if (level != 3) return platform::Refuse(ERROR_INVALID_PARAMETER, needed);
    const platform::PrinterDriverRecord& record = printer->driver;
    platform::RecordWriter writer(sizeof(DRIVER_INFO_3W), driverInfo, bufferSize);
    DRIVER_INFO_3W info = {};
    info.cVersion = 3;
    info.pName = writer.Put(record.driverName);
    info.pEnvironment = writer.Put(L"Linux x86_64");
    info.pDriverPath = writer.Put(record.driverPath);
    info.pDataFile = writer.Put(record.dataFile);
    info.pConfigFile = writer.Put(record.configFile);
    info.pHelpFile = nullptr;
    info.pDependentFiles = writer.Put(record.dependentFiles, true);
    info.pMonitorName = nullptr;
    info.pDefaultDataType = writer.Put(L"XPS_PASS");
    if (!platform::Answer(writer, needed)) return FALSE;
    std::memcpy(driverInfo, &info, sizeof info);
    return TRUE;
}

BOOL GetJobW(HANDLE handle, DWORD jobId, DWORD level, LPBYTE jobInfo, DWORD bufferSize, LPDWORD needed)
{
    std::shared_ptr<platform::Printer> printer = platform::FindPrinter(handle);
    if (!printer) return platform::Refuse(ERROR_INVALID_HANDLE, needed);
    if (level != 2) return platform::Refuse(ERROR_INVALID_PARAMETER, needed);
    auto found = printer->jobs.find(jobId);
    if (found == printer->jobs.end()) return platform::Refuse(ERROR_INVALID_PARAMETER, needed);
    platform::RecordWriter writer(sizeof(JOB_INFO_2W), jobInfo, bufferSize);
    JOB_INFO_2W info = {};
    info.JobId = jobId;
    info.pPrinterName = writer.Put(printer->driver.printerName);
    info.pUserName = writer.Put(found->second.userName);
    info.pDocument = writer.Put(found->second.documentName);
    info.pDriverName = writer.Put(printer->driver.driverName);
    info.pDatatype = writer.Put(L"XPS_PASS");
    if (!platform::Answer(writer, needed)) return FALSE;
    std::memcpy(jobInfo, &info, sizeof info);
    return TRUE;
}
