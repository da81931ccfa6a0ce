#include "Fakes.h"
#include "TempFolder.h"

#include "base/utility/DriverInfo.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

using base::utility::DriverInfo;

namespace {

TEST(DriverInfo, ReadsTheIniFileAmongTheDependentFiles)
{
    TempFolder folder;
    folder.Write("Driver.Ini",
                 "; comment\n[config]\n  NS =  \"bx01\"  \n[FileInfo]\nPt=tickets/default.xml\n"
                 "[DEBUG]\nLogOutput='/tmp/brx%d.xps'\n");
    HANDLE printer = RegisterTestPrinter(folder, {L"readme.ini.txt", L"Driver.Ini", L"tool.Exe"});
    DriverInfo info(printer);
    EXPECT_EQ(info.GetDriverDirectory(), folder.Path().wstring());
    EXPECT_STREQ(info.GetNamespacePrefix(), L"bx01");
    EXPECT_EQ(info.GetDefaultPrintTicketPath(), (folder.Path() / "tickets/default.xml").wstring());
    EXPECT_EQ(info.GetExecutablePath(), (folder.Path() / "tool.Exe").wstring());
    EXPECT_EQ((boost::wformat(info.GetLogOutputFormat()) % 3).str(), L"/tmp/brx3.xps");
    platform::UnregisterPrinter(printer);
}

// The default ticket is the driver's own file: whatever root or drive the
// value names, it is read inside the driver folder, and never outside it.
TEST(DriverInfo, DefaultTicketPathStaysInTheDriverFolder)
{
    struct Case {
        const char* value;
        const char* inside;  // below the folder; null: refused
    } cases[] = {
        {"default.xml", "default.xml"},
        {"/etc/ticket.xml", "etc/ticket.xml"},
        {"C:\\drivers\\brix\\ticket.xml", "drivers/brix/ticket.xml"},
        {"./a/../b/./t.xml", "b/t.xml"},
        {"../t.xml", nullptr},
        {"a/../../t.xml", nullptr},
        {"\\..\\..\\t.xml", nullptr},
        {"/", nullptr},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.Write("d.ini", std::string("[FileInfo]\nPt=") + c.value + "\n");
        HANDLE printer = RegisterTestPrinter(folder, {L"d.ini"});
        fakes::CapturingConsumer log;
        DriverInfo info(printer);
        if (c.inside) {
            EXPECT_EQ(info.GetDefaultPrintTicketPath(), (folder.Path() / c.inside).wstring()) << c.value;
            EXPECT_TRUE(log.entries.empty()) << c.value;
        } else {
            EXPECT_TRUE(info.GetDefaultPrintTicketPath().empty()) << c.value;
            EXPECT_TRUE(log.Contains("The default PrintTicket path leaves the driver folder.")) << c.value;
        }
        platform::UnregisterPrinter(printer);
    }
}

TEST(DriverInfo, MissingKeysTakeTheirDefaults)
{
    TempFolder folder;
    folder.Write("a.INI", "[Other]\nx=1\n");
    folder.Write("b.ini", "[FileInfo]\nPt=\n");
    HANDLE printer = RegisterTestPrinter(folder, {L"a.INI", L"b.ini"});
    DriverInfo info(printer);
    EXPECT_STREQ(info.GetNamespacePrefix(), L"ns0000");
    EXPECT_TRUE(info.GetDefaultPrintTicketPath().empty());
    EXPECT_TRUE(info.GetExecutablePath().empty());
    EXPECT_EQ(info.GetLogOutputFormat().str(), L"");
    platform::UnregisterPrinter(printer);
}

TEST(DriverInfo, DriverWithoutIniWarnsAndUsesTheBuiltInPattern)
{
    fakes::CapturingConsumer log;
    TempFolder folder;
    HANDLE printer = RegisterTestPrinter(folder, {L"notes.ini2", L"program.exe"});
    DriverInfo info(printer);
    EXPECT_STREQ(info.GetNamespacePrefix(), L"");
    EXPECT_TRUE(info.GetDefaultPrintTicketPath().empty());
    EXPECT_EQ((boost::wformat(info.GetLogOutputFormat()) % 1).str(), L"c:\\temp\\log1.xps");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].first, 3);
    EXPECT_NE(log.entries[0].second.find("ini file couldnt find in driver info."), std::string::npos);
    platform::UnregisterPrinter(printer);
}

TEST(DriverInfo, NamedButMissingIniGivesTheKeyDefaults)
{
    TempFolder folder;
    HANDLE printer = RegisterTestPrinter(folder, {L"absent.ini"});
    DriverInfo info(printer);
    EXPECT_STREQ(info.GetNamespacePrefix(), L"ns0000");
    EXPECT_EQ(info.GetLogOutputFormat().str(), L"");
    platform::UnregisterPrinter(printer);
}

TEST(DriverInfo, LongValuesAreCutTo259Characters)
{
    TempFolder folder;
    folder.Write("d.ini", "[Config]\nNs=" + std::string(300, 'p') + "\n");
    HANDLE printer = RegisterTestPrinter(folder, {L"d.ini"});
    DriverInfo info(printer);
    EXPECT_EQ(std::wstring(info.GetNamespacePrefix()), std::wstring(259, L'p'));
    platform::UnregisterPrinter(printer);
}

TEST(DriverInfo, UnknownPrinterFails)
{
    fakes::CapturingConsumer log;
    EXPECT_THROW(DriverInfo(reinterpret_cast<HANDLE>(0x7)), std::runtime_error);
    EXPECT_TRUE(log.Contains("GetPrinterDriver was failed."));
}

TEST(DriverInfo, MalformedPatternFailsConstruction)
{
    TempFolder folder;
    folder.Write("d.ini", "[Debug]\nLogOutput=log%\n");
    HANDLE printer = RegisterTestPrinter(folder, {L"d.ini"});
    EXPECT_ANY_THROW(DriverInfo info(printer));
    platform::UnregisterPrinter(printer);
}

TEST(GetPrinterDriver, TwoCallSizeProtocol)
{
    TempFolder folder;
    HANDLE printer = RegisterTestPrinter(folder, {L"a.ini", L"b.exe"});
    DWORD needed = 0;
    EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_GT(needed, sizeof(DRIVER_INFO_3W));
    std::vector<BYTE> small(needed - 1);
    EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 3, small.data(), DWORD(small.size()), &needed));
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed));
    auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
    EXPECT_EQ(std::wstring(info->pDataFile), (folder.Path() / "data.gpd").wstring());
    const wchar_t* second = info->pDependentFiles + wcslen(info->pDependentFiles) + 1;
    EXPECT_EQ(std::wstring(second), (folder.Path() / "b.exe").wstring());
    EXPECT_EQ(*(second + wcslen(second) + 1), L'\0');
    platform::UnregisterPrinter(printer);
}

}  // namespace
