// The PrintTicket API entry points: each records its call with the calling
// thread's token and forwards to the current provider.
#include "DefaultPrintTicketProvider.h"

#include <prntvpt.h>
#include <windows.h>

#include <mutex>

namespace platform {
namespace {

constexpr size_t kMaxLoggedCalls = 4096;

struct ApiState {
    std::mutex mutex;
    std::shared_ptr<IPrintTicketProvider> provider;
    std::vector<PrintTicketCall> calls;
};

ApiState& State()
{
    static ApiState state;
    return state;
}

std::shared_ptr<IPrintTicketProvider> CurrentProvider()
{
    ApiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.provider) state.provider = DefaultPrintTicketProvider();
    return state.provider;
}

HRESULT Record(const char* function, HANDLE token, HRESULT result)
{
    ApiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Bounded: a long job makes many calls and only tests read the log.
    if (state.calls.size() >= kMaxLoggedCalls) state.calls.erase(state.calls.begin());
    state.calls.push_back({function, token, std::this_thread::get_id(), result});
    return result;
}

}  // namespace

std::shared_ptr<IPrintTicketProvider> DefaultPrintTicketProvider()
{
    static auto provider = std::make_shared<printschema::DefaultPrintTicketProvider>();
    return provider;
}

std::shared_ptr<IPrintTicketProvider> SetPrintTicketProvider(std::shared_ptr<IPrintTicketProvider> provider)
{
    std::shared_ptr<IPrintTicketProvider> previous = CurrentProvider();
    ApiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.provider = provider ? std::move(provider) : DefaultPrintTicketProvider();
    return previous;
}

std::vector<PrintTicketCall> PrintTicketCallLog()
{
    ApiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.calls;
}

void ClearPrintTicketCallLog()
{
    ApiState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.calls.clear();
}

}  // namespace platform

HRESULT PTOpenProvider(PCWSTR printerName, DWORD maxVersion, HPTPROVIDER* provider)
{
    HANDLE token = platform::CurrentThreadToken();
    return platform::Record("PTOpenProvider", token,
                            platform::CurrentProvider()->OpenProvider(printerName, maxVersion, provider));
}

HRESULT PTCloseProvider(HPTPROVIDER provider)
{
    HANDLE token = platform::CurrentThreadToken();
    return platform::Record("PTCloseProvider", token, platform::CurrentProvider()->CloseProvider(provider));
}

HRESULT PTMergeAndValidatePrintTicket(HPTPROVIDER provider, IStream* baseTicket, IStream* deltaTicket,
                                      EPrintTicketScope scope, IStream* resultTicket, BSTR* errorMessage)
{
    HANDLE token = platform::CurrentThreadToken();
    HRESULT hr = platform::CurrentProvider()->MergeAndValidatePrintTicket(provider, baseTicket, deltaTicket, scope,
                                                                          resultTicket, errorMessage);
    return platform::Record("PTMergeAndValidatePrintTicket", token, hr);
}

HRESULT PTGetPrintCapabilities(HPTPROVIDER provider, IStream* printTicket, IStream* capabilities,
                               BSTR* errorMessage)
{
    HANDLE token = platform::CurrentThreadToken();
    HRESULT hr = platform::CurrentProvider()->GetPrintCapabilities(provider, printTicket, capabilities, errorMessage);
    return platform::Record("PTGetPrintCapabilities", token, hr);
}
