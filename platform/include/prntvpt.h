// The PrintTicket API (prntvpt.dll) over libxml2: a provider opened for a
// printer merges and validates PrintTickets against the capabilities
// description of the printer's driver package and answers PrintCapabilities.
//
// The four functions forward to a replaceable provider so that tests can
// inject failures; every call is recorded with the security token of the
// calling thread (SetThreadToken in <windows.h>) so that tests can check
// which user each call ran for.
#pragma once

#include <objbase.h>
#include <oleauto.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

typedef struct HPTPROVIDER__* HPTPROVIDER;
typedef const WCHAR* PCWSTR;

#define PRINTTICKET_ISTREAM_APIS 1
#define S_PT_NO_CONFLICT ((HRESULT)0x00040001L)
#define S_PT_CONFLICT_RESOLVED ((HRESULT)0x00040002L)
#define E_PRINTTICKET_FORMAT ((HRESULT)0x80040003L)
#define E_PRINTCAPABILITIES_FORMAT ((HRESULT)0x80040004L)
#define E_DELTA_PRINTTICKET_FORMAT ((HRESULT)0x80040005L)
#define E_PRINTDEVICECAPABILITIES_FORMAT ((HRESULT)0x80040006L)

typedef enum { kPTPageScope = 0, kPTDocumentScope = 1, kPTJobScope = 2 } EPrintTicketScope;

// Opens a provider for the printer (registered through <winspool.h>); the
// driver package folder is the folder of the printer's data file and must
// hold the driver's capabilities description, "capabilities.xml". A handle
// is bound to the thread that opened it: calls from another thread answer
// E_INVALIDARG. maxVersion must be 1 or more.
HRESULT PTOpenProvider(PCWSTR printerName, DWORD maxVersion, HPTPROVIDER* provider);
HRESULT PTCloseProvider(HPTPROVIDER provider);

// Reads both tickets from their current positions, merges the delta (may be
// null) onto the base for the scope, validates the result against the
// capabilities and writes it at the result stream's position, which ends
// after the ticket. S_PT_NO_CONFLICT or S_PT_CONFLICT_RESOLVED on success;
// E_PRINTTICKET_FORMAT / E_DELTA_PRINTTICKET_FORMAT with a message in
// *errorMessage (null when both tickets are valid) for a malformed ticket.
// See platform/src/printticket/TicketValidator.h for what validation changes.
HRESULT PTMergeAndValidatePrintTicket(HPTPROVIDER provider, IStream* baseTicket, IStream* deltaTicket,
                                      EPrintTicketScope scope, IStream* resultTicket, BSTR* errorMessage);

// Writes the driver's PrintCapabilities for the ticket (may be null: the
// driver's defaults), with the root PageImageableSize of the ticket's
// PageMediaSize.
HRESULT PTGetPrintCapabilities(HPTPROVIDER provider, IStream* printTicket, IStream* capabilities,
                               BSTR* errorMessage);

namespace platform {

// What the four API functions forward to.
class IPrintTicketProvider {
public:
    virtual ~IPrintTicketProvider() = default;
    virtual HRESULT OpenProvider(PCWSTR printerName, DWORD maxVersion, HPTPROVIDER* provider) = 0;
    virtual HRESULT CloseProvider(HPTPROVIDER provider) = 0;
    virtual HRESULT MergeAndValidatePrintTicket(HPTPROVIDER provider, IStream* baseTicket, IStream* deltaTicket,
                                                EPrintTicketScope scope, IStream* resultTicket,
                                                BSTR* errorMessage) = 0;
    virtual HRESULT GetPrintCapabilities(HPTPROVIDER provider, IStream* printTicket, IStream* capabilities,
                                         BSTR* errorMessage) = 0;
};

// The provider that the process starts with (libxml2 over the driver's
// capabilities description). Injected providers may delegate to it.
std::shared_ptr<IPrintTicketProvider> DefaultPrintTicketProvider();

// Replaces the provider and returns the previous one; null restores the
// default provider.
std::shared_ptr<IPrintTicketProvider> SetPrintTicketProvider(std::shared_ptr<IPrintTicketProvider> provider);

// One call into the API as the API functions saw it.
struct PrintTicketCall {
    std::string function;  // "PTOpenProvider", "PTCloseProvider", ...
    HANDLE token;          // the calling thread's token during the call
    std::thread::id thread;
    HRESULT result;
};

// The calls made since the log was last cleared, oldest first (the last
// 4096 calls at most).
std::vector<PrintTicketCall> PrintTicketCallLog();
void ClearPrintTicketCallLog();

}  // namespace platform
