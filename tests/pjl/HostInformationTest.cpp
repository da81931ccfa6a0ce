/*
 * Checks range tests on wide strings, the formatting of IPv4 addresses, name lookup through a
 * Winsock wrapper, and job details read from the spooler. The lookup and job cases first register
 * names, printers and jobs with the platform layer, and their fixtures withdraw the names and the
 * printer afterwards, so that one test's entries don't reach the next. The Winsock startup count
 * belongs to the whole process, so the lookup tests compare it with a value read beforehand
 * instead of with zero.
 */
#include "base/net/ComputerName.h"
#include "base/net/IPAddress.h"
#include "base/net/WsaWrapper.h"
#include "base/net/WsaWrapperException.h"
#include "base/print/JobInfo.h"
#include "base/utility/StringValidator.h"

#include <winsock2.h>
#include <winspool.h>
#include <ws2tcpip.h>

#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using base::utility::Range;
using base::utility::StringValidator;

// The result is in network byte order, as inet_pton stores it, so it compares directly with s_addr
// and GetValue(). The text must be a well-formed dotted quad.
uint32_t Address(const char* dotted)
{
    in_addr address;
    inet_pton(AF_INET, dotted, &address);
    return address.s_addr;
}

// The bound is inclusive: U+00FE is 254 and passes, U+00FF is 255 and fails. Empty text is false
// although it holds no character outside the range.
TEST(StringValidator, IsAllInRangeFromBlankToTheBound)
{
    struct Case {
        const wchar_t* text;
        bool expected;
    };
    const std::vector<Case> cases{
        {L"PRINTHOST-01", true}, {L"host\u00fe", true}, {L"host\u00ff", false},
        {L"host\tname", false},  {L"", false},          {L" ", true},
    };
    for (const Case& c : cases) EXPECT_EQ(StringValidator::IsAllInRange(c.text, 254), c.expected) << c.text;
}

TEST(StringValidator, IsAllInRangesNeedsEveryCharacterInSomeRange)
{
    const std::vector<Range> printable{Range(32, 126), Range(161, 65535)};
    struct Case {
        const wchar_t* text;
        bool expected;
    };
    // The failures sit just beside the ranges: U+007F is 127, while U+0085 and U+00A0 (160) fall
    // in the gap before 161. U+10000 is 65536, one past the end, which holds only where wchar_t
    // has 32 bits; as two UTF-16 surrogates both halves would lie inside the second range.
    const std::vector<Case> cases{
        {L"Quarterly report.docx", true}, {L"tab\there", false}, {L"del\u007f", false},
        {L"nbsp\u00a0", false},           {L"c1\u0085", false},  {L"\u00a1\uffff", true},
        {L"astral\U00010000", false},     {L"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(StringValidator::IsAllInRanges(c.text, printable), c.expected) << c.text;
    // Without ranges there is no restriction, so even a tab passes, and so does the empty text
    // that a filled list turns down.
    EXPECT_TRUE(StringValidator::IsAllInRanges(L"\t", {}));
    EXPECT_TRUE(StringValidator::IsAllInRanges(L"", {}));
}

TEST(StringValidator, NullTextIsRefused)
{
    // An empty range list lets text through, so the exception here shows that null is refused
    // regardless of the ranges.
    EXPECT_THROW(StringValidator::IsAllInRanges(nullptr, {}), std::invalid_argument);
    EXPECT_THROW(StringValidator::IsAllInRange(nullptr, 254), std::invalid_argument);
}

TEST(StringValidator, TruncateText32KeepsTheFirst32Characters)
{
    // The 40 characters all differ, so a cut at the wrong end or length would show. The text of
    // exactly 32 is the boundary case that must come back whole.
    const std::wstring forty(L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN");
    EXPECT_EQ(base::utility::TruncateText32(forty), forty.substr(0, 32));
    EXPECT_EQ(base::utility::TruncateText32(L"short"), L"short");
    EXPECT_EQ(base::utility::TruncateText32(std::wstring(32, L'x')), std::wstring(32, L'x'));
}

TEST(IPAddressText, OctetsInOrderByRadix)
{
    base::net::IPAddress address(Address("192.168.0.5"));
    struct Case {
        int radix;
        wchar_t separator;
        std::wstring text;
    };
    const std::vector<Case> cases{
        {10, L'.', L"192.168.0.5"}, {10, L'\0', L"19216805"}, {16, L':', L"c0:a8:0:5"},
        {17, L'\0', L"C0A805"},     {17, L'-', L"C0-A8-0-5"},
    };
    for (const Case& c : cases) EXPECT_EQ(address.ToString(c.radix, c.separator), c.text) << c.radix;
    EXPECT_EQ(address.GetValue(), Address("192.168.0.5"));
    EXPECT_THROW(address.ToString(8, L'.'), std::invalid_argument);
}

// Host names answered from the stand-in's table, so that no resolver is asked.
class HostTableTest : public ::testing::Test {
protected:
    // Runs even when a fatal assertion has ended the test early, so no name stays behind in the
    // table.
    void TearDown() override
    {
        for (const std::wstring& name : m_names) platform::UnregisterHostAddresses(name);
    }
    // Tests enter names through this method because TearDown withdraws just those collected here.
    // An empty address list makes a name whose lookup fails.
    void Register(const std::wstring& name, const std::vector<uint32_t>& addresses)
    {
        platform::RegisterHostAddresses(name, addresses);
        m_names.push_back(name);
    }

private:
    std::vector<std::wstring> m_names;
};

TEST_F(HostTableTest, WrapperResolvesTheFirstIPv4Address)
{
    Register(L"printhost", {Address("10.1.2.3"), Address("10.9.9.9")});
    int before = platform::WinsockStartupCount();
    {
        // The block ends the wrapper's life before the last count is read, which shows that its
        // destructor undoes the startup.
        base::net::WsaWrapper wsa;
        EXPECT_EQ(platform::WinsockStartupCount(), before + 1);
        // The name is asked for in another letter case than it was registered in and still has to
        // match.
        const sockaddr_in& address = wsa.GetAddrInfo(L"PrintHost");
        EXPECT_EQ(address.sin_family, AF_INET);
        EXPECT_EQ(address.sin_addr.s_addr, Address("10.1.2.3"));
    }
    EXPECT_EQ(platform::WinsockStartupCount(), before);
}

TEST_F(HostTableTest, WrapperFailures)
{
    Register(L"nowhere", {});
    base::net::WsaWrapper wsa;
    // Caught by hand because both the message and the error code are examined.
    try {
        wsa.GetAddrInfo(L"nowhere");
        ADD_FAILURE() << "an unknown host resolved";
    } catch (const base::net::WsaWrapperException& e) {
        EXPECT_STREQ(e.what(), "getaddrinfo is faild.");
        EXPECT_EQ(e.GetErrorCode(), WSAHOST_NOT_FOUND);
    }
    EXPECT_THROW(wsa.GetAddrInfo(nullptr), std::invalid_argument);
}

TEST(WsaWrapperException, NullMessageIsRefused)
{
    EXPECT_THROW(base::net::WsaWrapperException(nullptr, 1), std::invalid_argument);
    base::net::WsaWrapperException e("WSAStartup is faild.", WSASYSNOTREADY);
    EXPECT_STREQ(e.what(), "WSAStartup is faild.");
    EXPECT_EQ(e.GetErrorCode(), WSASYSNOTREADY);
}

TEST(Winsock, StartupProtocol)
{
    WSADATA data;
    // MAKEWORD takes the major version in the low byte, so this asks for version 0.9. The refusal
    // must not count as a startup.
    EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
    PADDRINFOW list = nullptr;
    // A lookup is refused for want of a startup only while nothing else in the process holds one,
    // so the check is skipped otherwise.
    if (platform::WinsockStartupCount() == 0) {
        EXPECT_EQ(GetAddrInfoW(L"localhost", nullptr, nullptr, &list), WSANOTINITIALISED);
    }
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    ADDRINFOW hints = {};
    hints.ai_family = AF_INET;
    ASSERT_EQ(GetAddrInfoW(L"127.0.0.1", nullptr, &hints, &list), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ai_family, AF_INET);
    EXPECT_EQ(reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr.s_addr, Address("127.0.0.1"));
    // The list is released while Winsock is still started; the cleanup then balances the single
    // successful startup.
    FreeAddrInfoW(list);
    EXPECT_EQ(WSACleanup(), 0);
}

TEST(ComputerName, IsTheSystemsName)
{
    // Room for the longest NetBIOS name, 15 characters, and its terminator.
    wchar_t buffer[16] = {};
    DWORD size = 16;
    ASSERT_TRUE(GetComputerNameW(buffer, &size));
    EXPECT_EQ(base::net::GetComputerNameText(), std::wstring(buffer));
}

TEST_F(HostTableTest, LocalHostIsTheComputerNamesAddress)
{
    Register(base::net::GetComputerNameText(), {Address("192.168.0.5")});
    int before = platform::WinsockStartupCount();
    std::unique_ptr<base::net::IPAddress> address = base::net::IPAddress::GetLocalHost();
    ASSERT_TRUE(address);
    EXPECT_EQ(address->GetValue(), Address("192.168.0.5"));
    EXPECT_EQ(address->ToString(10, L'.'), L"192.168.0.5");
    EXPECT_EQ(platform::WinsockStartupCount(), before);
}

// The startup count must also return to its old value when the exception leaves GetLocalHost.
TEST_F(HostTableTest, LocalHostWithoutAddressFails)
{
    Register(base::net::GetComputerNameText(), {});
    int before = platform::WinsockStartupCount();
    EXPECT_THROW(base::net::IPAddress::GetLocalHost(), base::net::WsaWrapperException);
    EXPECT_EQ(platform::WinsockStartupCount(), before);
}

// A printer with jobs registered in the spooler stand-in.
class JobInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::PrinterDriverRecord record;
        record.printerName = L"JobInfo Printer";
        record.driverName = L"JobInfo Driver";
        m_printer = platform::RegisterPrinter(record);
    }
    void TearDown() override { platform::UnregisterPrinter(m_printer); }
    void AddJob(DWORD id, const std::wstring& document, const std::wstring& user)
    {
        platform::PrintJobRecord job;
        job.jobId = id;
        job.documentName = document;
        job.userName = user;
        platform::RegisterPrintJob(m_printer, job);
    }

    // Set by SetUp and given back by TearDown; AddJob attaches its jobs to this printer.
    HANDLE m_printer = nullptr;
};

TEST_F(JobInfoTest, ReadsTheRegisteredJob)
{
    AddJob(7, L"Quarterly \u00e9t\u00e9 report", L"alice");
    // Empty names are valid content and must read back as empty instead of failing.
    AddJob(8, L"", L"");
    base::print::JobInfo job(m_printer, 7);
    EXPECT_EQ(job.GetDocumentName(), L"Quarterly \u00e9t\u00e9 report");
    EXPECT_EQ(job.GetUserName(), L"alice");
    base::print::JobInfo empty(m_printer, 8);
    EXPECT_EQ(empty.GetDocumentName(), L"");
    EXPECT_EQ(empty.GetUserName(), L"");
}

TEST_F(JobInfoTest, UnknownJobOrPrinterFails)
{
    AddJob(7, L"doc", L"alice");
    try {
        base::print::JobInfo job(m_printer, 99);
        ADD_FAILURE() << "an unknown job was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("GetJob failed."), std::string::npos);
    }
    // The address of a local variable serves as a handle that is not null but was never given out
    // for a printer.
    int unknownPrinter = 0;
    EXPECT_THROW(base::print::JobInfo(&unknownPrinter, 7), std::runtime_error);
}

}  // namespace
