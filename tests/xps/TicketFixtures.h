// PrintTickets and a registered printer for the ticket tests.
#pragma once

#include "../foundation/TempFolder.h"

#include <winspool.h>

#include <string>

namespace fixtures {

inline std::string Ticket(const std::string& features, const std::string& psf = "psf", const std::string& psk = "psk")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + psf + ":PrintTicket xmlns:" + psf +
           "=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" xmlns:" + psk +
           "=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "version=\"1\">" +
           features + "</" + psf + ":PrintTicket>";
}

inline std::string Feature(const std::string& feature, const std::string& option, const std::string& psf = "psf",
                           const std::string& psk = "psk")
{
    return "<" + psf + ":Feature name=\"" + psk + ":" + feature + "\"><" + psf + ":Option name=\"" + psk + ":" + option +
           "\"/></" + psf + ":Feature>";
}

inline std::string Copies(const std::string& parameter, int count)
{
    return "<psf:ParameterInit name=\"psk:" + parameter + "\"><psf:Value xsi:type=\"xsd:integer\">" +
           std::to_string(count) + "</psf:Value></psf:ParameterInit>";
}

// A printer whose driver package is the embedded default one.
inline HANDLE RegisterDefaultPrinter(const std::wstring& name)
{
    std::wstring folder = std::wstring(BRIX_SOURCE_DIR_W) + L"/driver/default";
    platform::PrinterDriverRecord record;
    record.printerName = name;
    record.driverName = L"Brix";
    record.driverPath = folder + L"/libinkforge.so";
    record.dataFile = folder + L"/capabilities.xml";
    record.dependentFiles = {folder + L"/brix.ini"};
    return platform::RegisterPrinter(record);
}

}  // namespace fixtures
