// Opening providers, the replaceable provider, thread binding and the
// security token every call runs under.
#include "PrintTicketFixture.h"

#include <windows.h>

#include <thread>
#include <vector>

namespace printticket_test {
namespace {

TEST(ThreadToken, IsAPerThreadSlot)
{
    // An arbitrary value serves as the token, because the test only stores it and compares it.
    HANDLE token = reinterpret_cast<HANDLE>(0x1234);
    ASSERT_EQ(platform::CurrentThreadToken(), nullptr);
    ASSERT_TRUE(SetThreadToken(nullptr, token));
    EXPECT_EQ(platform::CurrentThreadToken(), token);
    // Starts as the token, so finding null after the join proves that the other thread really read
    // its own, empty slot.
    HANDLE seenElsewhere = token;
    std::thread([&] { seenElsewhere = platform::CurrentThreadToken(); }).join();
    EXPECT_EQ(seenElsewhere, nullptr);
    // A null token empties the slot. Other tests run on this same thread and may expect to start
    // without one.
    ASSERT_TRUE(SetThreadToken(nullptr, nullptr));
    EXPECT_EQ(platform::CurrentThreadToken(), nullptr);
}

TEST(ThreadToken, RefusesNoTokenAndOtherThreads)
{
    // A token is in place first, so the check at the end can show that the refused calls left it
    // alone.
    ASSERT_TRUE(SetThreadToken(nullptr, reinterpret_cast<HANDLE>(0x55)));
    // Clears the last error so that a code from an earlier call cannot satisfy the check below.
    SetLastError(0);
    EXPECT_FALSE(SetThreadToken(nullptr, INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    HANDLE thread = reinterpret_cast<HANDLE>(0x99);
    // Naming a thread is what gets refused here: the same null token with a null thread pointer is
    // accepted in the other test.
    EXPECT_FALSE(SetThreadToken(&thread, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(platform::CurrentThreadToken(), reinterpret_cast<HANDLE>(0x55)) << "a refused call changes nothing";
    SetThreadToken(nullptr, nullptr);
}

TEST(OpenProvider, Failures)
{
    // A non-null start value makes the null check below prove that a failed open clears the
    // caller's handle.
    HPTPROVIDER provider = reinterpret_cast<HPTPROVIDER>(0x1);
    EXPECT_EQ(PTOpenProvider(L"PT Nobody", 1, &provider), HRESULT_FROM_WIN32(ERROR_INVALID_PRINTER_NAME));
    EXPECT_EQ(provider, nullptr);
    EXPECT_EQ(PTOpenProvider(nullptr, 1, &provider), E_INVALIDARG);
    EXPECT_EQ(PTOpenProvider(L"", 1, &provider), E_INVALIDARG);
    EXPECT_EQ(PTOpenProvider(L"PT Nobody", 1, nullptr), E_POINTER);
    {
        // This printer exists and has a good description, which leaves version 0 as the only cause
        // of the failure. Each block's package is unregistered when the block ends.
        PrinterPackage package(DriverCapabilities(), L"PT Version");
        EXPECT_EQ(PTOpenProvider(L"PT Version", 0, &provider), E_INVALIDARG);
    }
    {
        // With an empty string PrinterPackage creates the folder but no capabilities.xml.
        PrinterPackage package("", L"PT No Description");
        EXPECT_EQ(PTOpenProvider(L"PT No Description", 1, &provider), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    }
    {
        // The file exists this time, but its root is not a PrintCapabilities element, so the error
        // is about format instead of a missing file.
        PrinterPackage package("<psf:PrintTicket/>", L"PT Broken Description");
        EXPECT_EQ(PTOpenProvider(L"PT Broken Description", 1, &provider), E_PRINTCAPABILITIES_FORMAT);
    }
    {
        // This description has the right root, namespaces and a paper size; the format error must
        // already come from opening, not from a later capabilities call.
        std::string noArea = std::string("<psf:PrintCapabilities version=\"1\" xmlns:psf=\"") + kFramework +
                             "\" xmlns:psk=\"" + kKeywords + "\"><psf:Feature name=\"psk:PageMediaSize\">" +
                             "<psf:Option name=\"psk:ISOA4\"/></psf:Feature></psf:PrintCapabilities>";
        PrinterPackage package(noArea, L"PT Description Without Areas");
        EXPECT_EQ(PTOpenProvider(L"PT Description Without Areas", 1, &provider), E_PRINTCAPABILITIES_FORMAT);
    }
}

// The parsed description is kept for the process; a changed file is read again.
TEST(OpenProvider, ReadsAChangedDescriptionAgain)
{
    PrinterPackage package(DriverCapabilities(), L"PT Changing Description");
    HPTPROVIDER provider = nullptr;
    // Broken after valid shows that an old parse is not served for a new file, valid after broken
    // that a failure is not kept, and the repeated valid round that rewriting the same content
    // does no harm.
    for (const bool valid : {true, false, true, true}) {
        package.Rewrite(valid ? DriverCapabilities() : "<psf:PrintTicket/>");
        const HRESULT hr = PTOpenProvider(L"PT Changing Description", 1, &provider);
        EXPECT_EQ(hr, valid ? S_OK : E_PRINTCAPABILITIES_FORMAT);
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(PTCloseProvider(provider), S_OK);
        }
    }
}

// Filters open their providers at once: one of them parses the description,
// the others wait for that parse and share its result, a failure included.
TEST(OpenProvider, ProvidersOpenedAtOnceShareOneParse)
{
    for (const bool valid : {true, false, true}) {
        SCOPED_TRACE(valid ? "valid description" : "broken description");
        // Each round registers the same printer name again with a new folder. The description is
        // rewritten before any thread starts, so all six threads see the same file.
        PrinterPackage package(DriverCapabilities(), L"PT Opened At Once");
        package.Rewrite(valid ? DriverCapabilities() : "<psf:PrintTicket/>");
        // E_FAIL is neither of the expected results, so a thread that stored nothing is noticed.
        // Each thread writes only its own elements and the vectors are never resized, which makes
        // a lock unnecessary.
        std::vector<HRESULT> results(6, E_FAIL);
        std::vector<std::string> answers(results.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < results.size(); ++i) {
            threads.emplace_back([&, i] {
                // A handle works only on the thread that opened it, so opening, asking and closing
                // all happen in here.
                HPTPROVIDER provider = nullptr;
                results[i] = PTOpenProvider(L"PT Opened At Once", 1, &provider);
                if (FAILED(results[i])) return;
                CComPtr<IStream> capabilities = MakeStream("");
                if (SUCCEEDED(PTGetPrintCapabilities(provider, nullptr, capabilities, nullptr)))
                    answers[i] = Content(capabilities);
                PTCloseProvider(provider);
            });
        }
        // All threads must be joined before the results are read.
        for (std::thread& thread : threads) thread.join();
        for (size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(results[i], valid ? S_OK : E_PRINTCAPABILITIES_FORMAT) << "thread " << i;
            EXPECT_EQ(answers[i], answers[0]) << "thread " << i;
        }
        // Six empty answers would pass the comparison above, so this requires text for a valid
        // description and none for a broken one.
        EXPECT_EQ(answers[0].empty(), !valid);
    }
}

// Answers are kept for the process by description and ticket: another
// session asking the same ticket gets the same answer, and a changed
// description its own.
TEST(OpenProvider, CapabilitiesFollowAChangedDescription)
{
    PrinterPackage package(DriverCapabilities(), L"PT Answer Kept");
    const std::string ticket = std::string("<psf:PrintTicket version=\"1\" xmlns:psf=\"") + kFramework + "\"/>";
    // Opens and closes a provider of its own on every call, so equal answers have been given
    // across sessions.
    auto ask = [&ticket] {
        HPTPROVIDER provider = nullptr;
        EXPECT_EQ(PTOpenProvider(L"PT Answer Kept", 1, &provider), S_OK);
        CComPtr<IStream> capabilities = MakeStream("");
        EXPECT_EQ(PTGetPrintCapabilities(provider, MakeStream(ticket), capabilities, nullptr), S_OK);
        PTCloseProvider(provider);
        return Content(capabilities);
    };
    const std::string first = ask();
    EXPECT_NE(first.find(">Paper Size<"), std::string::npos);
    EXPECT_EQ(ask(), first);
    std::string renamed = DriverCapabilities();
    // The searched text is 12 characters and its replacement 13, so the file differs in length as
    // well as in content. Only the first occurrence is replaced.
    renamed.replace(renamed.find(">Paper Size<"), 12, ">Sheet Sizes<");
    package.Rewrite(renamed);
    const std::string second = ask();
    // The ticket is the same as before, so an answer kept by ticket alone would still show the old
    // name.
    EXPECT_EQ(second.find(">Paper Size<"), std::string::npos);
    EXPECT_NE(second.find(">Sheet Sizes<"), std::string::npos);
}

using ProviderTest = PrintTicketTest;

TEST_F(ProviderTest, HandleIsBoundToItsThreadAndDeadAfterClose)
{
    CComPtr<IStream> ticket = MakeStream(Ticket(""));
    CComPtr<IStream> result = MakeStream("");
    HRESULT elsewhere = S_OK;
    // The handle is open and valid, just used on the wrong thread. That gives E_INVALIDARG, while
    // a closed handle gives E_HANDLE further down.
    std::thread([&] {
        elsewhere = PTMergeAndValidatePrintTicket(m_provider, ticket, nullptr, kPTJobScope, result, nullptr);
    }).join();
    EXPECT_EQ(elsewhere, E_INVALIDARG);
    std::thread([&] { elsewhere = PTCloseProvider(m_provider); }).join();
    EXPECT_EQ(elsewhere, E_INVALIDARG);
    // Succeeds only because the close refused on the other thread left the provider open.
    ASSERT_EQ(PTCloseProvider(m_provider), S_OK);
    EXPECT_EQ(PTCloseProvider(m_provider), E_HANDLE);
    EXPECT_EQ(PTMergeAndValidatePrintTicket(m_provider, ticket, nullptr, kPTJobScope, result, nullptr), E_HANDLE);
    // Keeps TearDown from closing the dead handle a second time.
    m_provider = nullptr;
}

TEST_F(ProviderTest, EveryCallRecordsTheTokenItRanUnder)
{
    HANDLE user = reinterpret_cast<HANDLE>(0xA11CE);
    // Drops earlier entries, among them the open made in SetUp, since opens are logged too;
    // otherwise the count of two below would not hold.
    platform::ClearPrintTicketCallLog();
    CComPtr<IStream> ticket = MakeStream(Ticket(""));
    CComPtr<IStream> result = MakeStream("");
    CComPtr<IStream> capabilities = MakeStream("");
    // The token is set around the merge only and removed before the capabilities call, so the two
    // entries must differ in it.
    ASSERT_TRUE(SetThreadToken(nullptr, user));
    PTMergeAndValidatePrintTicket(m_provider, ticket, nullptr, kPTJobScope, result, nullptr);
    ASSERT_TRUE(SetThreadToken(nullptr, nullptr));
    PTGetPrintCapabilities(m_provider, nullptr, capabilities, nullptr);
    auto calls = platform::PrintTicketCallLog();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].function, "PTMergeAndValidatePrintTicket");
    EXPECT_EQ(calls[0].token, user);
    EXPECT_EQ(calls[0].result, S_PT_NO_CONFLICT);
    // The entry also records the calling thread, which here is the test's own.
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
    EXPECT_EQ(calls[1].function, "PTGetPrintCapabilities");
    EXPECT_EQ(calls[1].token, nullptr) << "made without impersonation";
}

// Fails the chosen calls and passes the others to the default provider.
class FailingProvider : public platform::IPrintTicketProvider {
public:
    // Read on every call, so a test can change them while the provider is installed. Only failure
    // codes take effect; any success value passes the call through.
    HRESULT open = S_OK, merge = S_OK, capabilities = S_OK;

    HRESULT OpenProvider(PCWSTR name, DWORD version, HPTPROVIDER* provider) override
    {
        return FAILED(open) ? open : m_inner->OpenProvider(name, version, provider);
    }
    // Closing cannot be made to fail, so handles opened through the inner provider can still be
    // released.
    HRESULT CloseProvider(HPTPROVIDER provider) override { return m_inner->CloseProvider(provider); }
    HRESULT MergeAndValidatePrintTicket(HPTPROVIDER provider, IStream* base, IStream* delta, EPrintTicketScope scope,
                                        IStream* result, BSTR* message) override
    {
        return FAILED(merge) ? merge : m_inner->MergeAndValidatePrintTicket(provider, base, delta, scope, result, message);
    }
    HRESULT GetPrintCapabilities(HPTPROVIDER provider, IStream* ticket, IStream* out, BSTR* message) override
    {
        return FAILED(capabilities) ? capabilities : m_inner->GetPrintCapabilities(provider, ticket, out, message);
    }

private:
    // Forwarding goes straight to the default provider object. Going through the PT functions
    // would lead back here once this object is installed.
    std::shared_ptr<platform::IPrintTicketProvider> m_inner = platform::DefaultPrintTicketProvider();
};

TEST_F(ProviderTest, InjectedProviderFailsTheChosenCalls)
{
    auto failing = std::make_shared<FailingProvider>();
    failing->merge = E_OUTOFMEMORY;
    failing->capabilities = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    // Swapped in after SetUp opened m_provider, so that handle belongs to the default provider.
    // The previous provider is kept to be put back at the end.
    auto previous = platform::SetPrintTicketProvider(failing);
    platform::ClearPrintTicketCallLog();
    CComPtr<IStream> ticket = MakeStream(Ticket(""));
    CComPtr<IStream> result = MakeStream("");
    EXPECT_EQ(PTMergeAndValidatePrintTicket(m_provider, ticket, nullptr, kPTJobScope, result, nullptr), E_OUTOFMEMORY);
    EXPECT_EQ(PTGetPrintCapabilities(m_provider, ticket, result, nullptr), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    // Takes effect at once, because the installed provider is this same shared object.
    failing->open = E_ACCESSDENIED;
    HPTPROVIDER other = nullptr;
    EXPECT_EQ(PTOpenProvider(m_printerName.c_str(), 1, &other), E_ACCESSDENIED);
    auto calls = platform::PrintTicketCallLog();
    // Calls the provider failed are logged as well: merge, capabilities and open, in that order.
    // The log is read before the merge further down adds another entry.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].result, E_OUTOFMEMORY);
    EXPECT_EQ(calls[2].function, "PTOpenProvider");

    platform::SetPrintTicketProvider(nullptr);
    // The handle opened before the swap still works, as the failed calls never reached the default
    // provider.
    EXPECT_EQ(PTMergeAndValidatePrintTicket(m_provider, ticket, nullptr, kPTJobScope, result, nullptr),
              S_PT_NO_CONFLICT)
        << "a null provider restores the default";
    // Puts back whatever was installed before, so later tests are not affected.
    platform::SetPrintTicketProvider(previous);
}

}  // namespace
}  // namespace printticket_test
