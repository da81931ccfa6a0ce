// The spooler calls the driver makes, over a process-wide printer registry that
// the pipeline host fills from a driver package folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

typedef struct _DRIVER_INFO_3W {
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath;
    LPWSTR pDataFile;
    LPWSTR pConfigFile;
    LPWSTR pHelpFile;
    LPWSTR pDependentFiles;  // NUL-separated paths ended by an empty one
    LPWSTR pMonitorName;
    LPWSTR pDefaultDataType;
} DRIVER_INFO_3W;

// Level 3 only. With a buffer too small (or none) it answers FALSE, sets
// ERROR_INSUFFICIENT_BUFFER and stores the size needed; an unknown handle
// answers FALSE with ERROR_INVALID_HANDLE and a needed size of 0. All strings
// are stored inside the caller's buffer after the record.
BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE driverInfo, DWORD bufferSize,
                       LPDWORD needed);

typedef struct _JOB_INFO_2W {
    DWORD JobId;
    LPWSTR pPrinterName;
    LPWSTR pMachineName;
    LPWSTR pUserName;
    LPWSTR pDocument;
    LPWSTR pNotifyName;
    LPWSTR pDatatype;
    LPWSTR pPrintProcessor;
    LPWSTR pParameters;
    LPWSTR pDriverName;
    void* pDevMode;
    LPWSTR pStatus;
    void* pSecurityDescriptor;
    DWORD Status;
    DWORD Priority;
    DWORD Position;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD TotalPages;
    DWORD Size;
    SYSTEMTIME Submitted;
    DWORD Time;
    DWORD PagesPrinted;
} JOB_INFO_2W;

// Level 2 only, with the same two-call size protocol as GetPrinterDriverW.
BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE jobInfo, DWORD bufferSize, LPDWORD needed);

namespace platform {

struct PrinterDriverRecord {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring driverPath;
    std::wstring dataFile;  // its folder is the driver directory
    std::wstring configFile;
    std::vector<std::wstring> dependentFiles;
};

struct PrintJobRecord {
    DWORD jobId = 0;
    std::wstring documentName;
    std::wstring userName;
};

// Registers a printer and returns its handle (never null).
HANDLE RegisterPrinter(const PrinterDriverRecord& record);
// Adds a job to a registered printer, for GetJobW.
void RegisterPrintJob(HANDLE printer, const PrintJobRecord& job);
void UnregisterPrinter(HANDLE printer);
// The driver record of the registered printer with that name (the first one
// registered when several share it); false when there is none.
bool FindPrinterByName(const std::wstring& printerName, PrinterDriverRecord& record);

}  // namespace platform
