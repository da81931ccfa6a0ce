#include "SheetguardTickets.h"

#include "base/exception/NotSupportedException.h"
#include "base/xps/printschema/PrintSchemaHandler.h"
#include "base/xps/printschema/PrintableMediaSizeData.h"
#include "sheetguard/FitScalingCalculator.h"
#include "sheetguard/PrintSchemaScope.h"
#include "sheetguard/PrintWriteStreamToIStream.h"
#include "sheetguard/PrintableMediaSizeSelector.h"
#include "sheetguard/TicketPart.h"

#include "../foundation/Fakes.h"

#include <gtest/gtest.h>
#include <winnls.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

using namespace base::xps::printschema;
using namespace sheetguardtest;

namespace {

class PrintableRangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        PrintSchemaHandler::SetPrivatePrefix(CComBSTR(L"ns0000"));
    }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(PrintableRangeTest, ReadsBoundsAndTurnsAnUnreadablePairIntoZeros)
{
    struct Case {
        const char* name;
        std::string properties;
        int minWidth, minHeight, maxWidth, maxHeight;
    };
    const Case cases[] = {
        {"all four", Integer("Property", "ns0000:MinWidth", 100000) + Integer("Property", "ns0000:MinHeight", 150000) +
                         Integer("Property", "ns0000:MaxWidth", 300000) + Integer("Property", "ns0000:MaxHeight", 450000),
         100000, 150000, 300000, 450000},
        {"minimum height missing", Integer("Property", "ns0000:MinWidth", 100000) +
                                       Integer("Property", "ns0000:MaxWidth", 300000) +
                                       Integer("Property", "ns0000:MaxHeight", 450000),
         0, 0, 300000, 450000},
        {"maximum width missing", Integer("Property", "ns0000:MinWidth", 0) + Integer("Property", "ns0000:MinHeight", 0) +
                                      Integer("Property", "ns0000:MaxHeight", 450000),
         0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintableMediaSizeData range(0, 0);
        range.SetMinimum(1, 1);
        range.SetMaximum(2, 2);
        range.ReadFrom(Load(Ticket(Feature("ns0000:DocumentPrintableMediaSize", "ns0000:PrintableMediaSize", c.properties))));
        EXPECT_EQ(range.GetScope(), Scope::Document);
        EXPECT_EQ(range.GetMinWidth(), c.minWidth);
        EXPECT_EQ(range.GetMinHeight(), c.minHeight);
        EXPECT_EQ(range.GetMaxWidth(), c.maxWidth);
        EXPECT_EQ(range.GetMaxHeight(), c.maxHeight);
    }
}

TEST_F(PrintableRangeTest, InvertedRangeIsRefused)
{
    PrintableMediaSizeData range(0, 0);
    try {
        range.ReadFrom(Load(Ticket(Range(200000, 0, 100000, 500000))));
        FAIL() << "an inverted range was accepted";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("printticket is in invalid state."), std::string::npos);
    }
}

TEST_F(PrintableRangeTest, WrittenRangeReadsBack)
{
    PrintableMediaSizeData range(2, 0);
    range.SetMinimum(100000, 150000);
    range.SetMaximum(300000, 450000);
    CComPtr<IXMLDOMDocument2> ticket = Load(Ticket(""));
    range.WriteTo(ticket, Scope::Job);
    std::string text = base::xml::XmlUtility::SaveToString(ticket);
    EXPECT_NE(text.find("ns0000:JobPrintableMediaSize"), std::string::npos);
    EXPECT_TRUE(InOrder(text, {"MinWidth", "MinHeight", "MaxWidth", "MaxHeight"})) << text;
    PrintableMediaSizeData reread;
    reread.ReadFrom(ticket);
    EXPECT_EQ(reread.GetScope(), Scope::Job);
    EXPECT_EQ(reread.GetMinWidth(), 100000);
    EXPECT_EQ(reread.GetMinHeight(), 150000);
    EXPECT_EQ(reread.GetMaxWidth(), 300000);
    EXPECT_EQ(reread.GetMaxHeight(), 450000);
    EXPECT_THROW(reread.GetFeatureIdOfScope(Scope::None), base::exception::NotSupportedException);
}

TEST(FitScalingTest, MapsOneImageableAreaOntoTheOther)
{
    ImageableRect a{5000, 5000, 205000, 292000}, b{5000, 5000, 143000, 205000};
    int offsetWidth = 0, offsetHeight = 0;
    float scale = 0;
    ASSERT_TRUE(sheetguard::FitScalingCalculator::Calculate(a, b, &offsetWidth, &offsetHeight, &scale));
    EXPECT_FLOAT_EQ(scale, 0.69f);
    EXPECT_EQ(offsetWidth, -2246);
    EXPECT_EQ(offsetHeight, -2246);
    EXPECT_EQ(sheetguard::RoundHalfAway(100.0f * scale), 69);
}

TEST(FitScalingTest, EmptyAreaGivesNoScaling)
{
    ImageableRect empty, b{5000, 5000, 143000, 205000};
    int offsetWidth = 7, offsetHeight = 7;
    float scale = 7;
    EXPECT_FALSE(sheetguard::FitScalingCalculator::Calculate(empty, b, &offsetWidth, &offsetHeight, &scale));
    EXPECT_FALSE(sheetguard::FitScalingCalculator::Calculate(b, empty, &offsetWidth, &offsetHeight, &scale));
    EXPECT_EQ(offsetWidth, 7);
    EXPECT_EQ(scale, 7);
}

TEST(RoundingTest, HalfAwayFromZero)
{
    EXPECT_EQ(sheetguard::RoundHalfAway(2.5f), 3);
    EXPECT_EQ(sheetguard::RoundHalfAway(-2.5f), -3);
    EXPECT_EQ(sheetguard::RoundHalfAway(-2.4f), -2);
}

TEST(OrientationTurnTest, QuarterTurnsCycleThroughTheFourOptions)
{
    OrientationData orientation(0, OrientationSchema::Landscape);
    const int expected[] = {OrientationSchema::Portrait, OrientationSchema::ReverseLandscape,
                            OrientationSchema::ReversePortrait, OrientationSchema::Landscape};
    for (int option : expected) {
        sheetguard::RotateOrientation(orientation);
        EXPECT_EQ(orientation.GetOptionId(), option);
    }
    orientation.SetOptionId(7);
    EXPECT_THROW(sheetguard::RotateOrientation(orientation), std::logic_error);
}

TEST(PrintTicketScopeTest, FeatureScopesMapToTheApiScopes)
{
    EXPECT_EQ(sheetguard::ToPrintTicketScope(Scope::Job), kPTJobScope);
    EXPECT_EQ(sheetguard::ToPrintTicketScope(Scope::Document), kPTDocumentScope);
    EXPECT_EQ(sheetguard::ToPrintTicketScope(Scope::Page), kPTPageScope);
    EXPECT_THROW(sheetguard::ToPrintTicketScope(Scope::None), std::logic_error);
}

// Sets the locale variables for one test and puts them back.
class LocaleEnvironment {
public:
    explicit LocaleEnvironment(const char* measurement)
    {
        for (const char* name : Names()) {
            const char* value = std::getenv(name);
            if (value) m_saved.emplace_back(name, value);
            unsetenv(name);
        }
        if (measurement) setenv("LC_MEASUREMENT", measurement, 1);
    }
    ~LocaleEnvironment()
    {
        for (const char* name : Names()) unsetenv(name);
        for (auto& saved : m_saved) setenv(saved.first.c_str(), saved.second.c_str(), 1);
    }

private:
    static std::vector<const char*> Names() { return {"LC_ALL", "LC_MEASUREMENT", "LC_PAPER", "LANG"}; }
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST(MeasurementLocaleTest, UnitedStatesMeasuresInInches)
{
    struct Case {
        const char* locale;
        bool metric;
    };
    const Case cases[] = {{"en_US.UTF-8", false}, {"de_DE.UTF-8", true}, {"en_GB", true}, {"C", true}, {nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale ? c.locale : "(unset)");
        LocaleEnvironment environment(c.locale);
        EXPECT_EQ(sheetguard::IsMetricLocale(), c.metric);
    }
}

TEST(MeasurementLocaleTest, LengthQueryAndShortBuffer)
{
    LocaleEnvironment environment("en_US.UTF-8");
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, nullptr, 0), 2);
    wchar_t buffer[2] = {L'x', L'x'};
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, buffer, 2), 2);
    EXPECT_EQ(std::wstring(buffer), L"1");
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, buffer, 1), 0);
}

TEST(TicketPartNameTest, NewNameIsInTheOldFolderWithTheNextCounterValue)
{
    std::wstring first = sheetguard::TicketPart::NextUri(L"/Documents/1/Metadata/Page1_PT.xml");
    int n = CounterInName(first, "/Documents/1/Metadata/pagevalidator_", "_Page1_PT.xml");
    ASSERT_GE(n, 0) << std::string(first.begin(), first.end());
    EXPECT_EQ(sheetguard::TicketPart::NextUri(L".xml"), L"pagevalidator_" + std::to_wstring(n + 1) + L"_.xml");
    EXPECT_EQ(sheetguard::TicketPart::NextUri(L"/Doc_PT.xml"), L"/pagevalidator_" + std::to_wstring(n + 2) + L"_Doc_PT.xml");
}

TEST(PrintWriteStreamTest, WritesThroughAndReportsItsSize)
{
    CComPtr<fakes::WriteStream> target;
    target.Attach(new fakes::WriteStream);
    CComPtr<sheetguard::PrintWriteStreamToIStream> stream;
    stream.Attach(new sheetguard::PrintWriteStreamToIStream(target));
    ULONG written = 9;
    EXPECT_EQ(stream->Write("", 0, &written), S_OK);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(stream->Write("ticket", 6, &written), S_OK);
    EXPECT_EQ(written, 6u);
    EXPECT_EQ(target->data, "ticket");
    EXPECT_EQ(stream->Write(nullptr, 1, &written), E_POINTER);

    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.cbSize.QuadPart, 6u);
    EXPECT_EQ(stat.type, DWORD(STGTY_STREAM));
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    ASSERT_NE(stat.pwcsName, nullptr);
    EXPECT_EQ(std::wstring(stat.pwcsName), L"PrintWriteStream");
    CoTaskMemFree(stat.pwcsName);
    EXPECT_EQ(stream->Stat(nullptr, 0), E_POINTER);
    LARGE_INTEGER zero{};
    EXPECT_EQ(stream->Seek(zero, 0, nullptr), E_NOTIMPL);
}

}  // namespace
