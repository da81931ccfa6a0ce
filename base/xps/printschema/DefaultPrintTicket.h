#pragma once

#include "base/utility/DriverInfo.h"

#include <msxml6.h>

#include <string>

namespace base {
namespace xps {
namespace printschema {

// The driver's default PrintTicket: the file the .INI names, or the built-in
// text when there is no such file or it does not load. The caller owns the
// returned reference.
IXMLDOMDocument2* LoadDefaultPrintTicket(const utility::DriverInfo& driverInfo);
IXMLDOMDocument2* LoadDefaultPrintTicket(const std::wstring& path);
IXMLDOMDocument2* LoadBuiltInPrintTicket();

extern const wchar_t* const BuiltInPrintTicketText;

}  // namespace printschema
}  // namespace xps
}  // namespace base
