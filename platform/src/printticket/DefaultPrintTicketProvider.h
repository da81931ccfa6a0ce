// The PrintTicket provider over the driver package's capabilities description.
#pragma once

#include "PrintSchemaDocument.h"

#include <prntvpt.h>

#include <map>
#include <mutex>

namespace platform {
namespace printschema {

// The driver's capabilities description in the driver package folder.
extern const char* const kCapabilitiesFileName;

// Checks a description beyond the framework: every PageMediaSize option with
// a fixed MediaSizeWidth carries a complete psk:PageImageableSize, and the
// first (default) option is one of these. False with a message otherwise.
bool CheckDescription(const Document& description, std::string& error);

class DefaultPrintTicketProvider : public IPrintTicketProvider {
public:
    HRESULT OpenProvider(PCWSTR printerName, DWORD maxVersion, HPTPROVIDER* provider) override;
    HRESULT CloseProvider(HPTPROVIDER provider) override;
    HRESULT MergeAndValidatePrintTicket(HPTPROVIDER provider, IStream* baseTicket, IStream* deltaTicket,
                                        EPrintTicketScope scope, IStream* resultTicket,
                                        BSTR* errorMessage) override;
    HRESULT GetPrintCapabilities(HPTPROVIDER provider, IStream* printTicket, IStream* capabilities,
                                 BSTR* errorMessage) override;

private:
    struct Session {
        std::thread::id thread;
        Document capabilities;
    };

    // The session of a handle opened on this thread: E_HANDLE for an unknown
    // handle, E_INVALIDARG for one opened on another thread.
    HRESULT Find(HPTPROVIDER provider, std::shared_ptr<const Session>& session);

    std::mutex m_mutex;
    std::map<HPTPROVIDER, std::shared_ptr<const Session>> m_sessions;
    uintptr_t m_nextHandle = 0x7000;
};

}  // namespace printschema
}  // namespace platform
