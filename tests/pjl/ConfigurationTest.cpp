/*
 * Checks how print ticket settings, the print job and the host's address become the values held by
 * the Brix and PJL configurations. FakeTicketParams stands in for a ticket: a test changes its
 * fields, passes it to SetUp and reads the result from the getters. The PJL tests share a fixture
 * that registers a printer, a job and a host address, and removes the printer and address
 * afterwards. The last test joins the configuration to the PJL filter and compares the complete
 * job text.
 */
#include "PrintStreamFakes.h"

#include "base/exception/NotSupportedException.h"
#include "base/net/ComputerName.h"
#include "base/print/JobInfo.h"
#include "base/xml/XmlUtility.h"
#include "inkforge/BrixConfiguration.h"
#include "inkforge/PjlConfiguration.h"
#include "inkforge/PrintTicketParams.h"
#include "inkforge/rasterfilter/PjlRasterFilter.h"

#include <arpa/inet.h>
#include <atlbase.h>
#include <objbase.h>
#include <winspool.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace ps = base::xps::printschema;

// Ticket settings set directly by a test instead of read from a ticket.
class FakeTicketParams : public inkforge::PrintTicketParams {
public:
    // The getters return references to the fields below, so a change made before SetUp is what the
    // configuration reads.
    const ps::OutputColorData& GetOutputColorData() const override { return outputColor; }
    const ps::ResolutionData& GetResolutionData() const override { return resolution; }
    const ps::InputBinData& GetInputBinData() const override { return inputBin; }
    const ps::BrixTypeData& GetBrixTypeData() const override { return brixType; }
    const ps::BrixVersionData& GetBrixVersionData() const override { return brixVersion; }
    const ps::OptionalPjlJobAttributesData& GetOptionalPjlJobAttributesData() const override { return attributes; }
    const ps::BitsPerPixelData& GetBitsPerPixelData() const override { return bitsPerPixel; }
    const ps::PaperSizeMismatchSettingData& GetPaperSizeMismatchSettingData() const override { return mismatch; }
    bool IsCollated() const override { return collated; }
    int GetCopies() const override { return copies; }
    std::wstring GetPjlPaperType() const override { return paperType; }

    // The defaults describe an ordinary colour job at 600 dpi, so a test sets only the options it
    // is about.
    ps::OutputColorData outputColor{0, ps::OutputColorSchema::Color};
    ps::ResolutionData resolution{0, ps::ResolutionSchema::DPI600};
    ps::InputBinData inputBin{0, ps::InputBinSchema::AutoSelect};
    ps::BrixTypeData brixType{0, ps::BrixTypeSchema::Type6};
    ps::BrixVersionData brixVersion{0, ps::BrixVersionSchema::Version1};
    // Starts without any attribute lists; tests that look at them fill them in.
    ps::OptionalPjlJobAttributesData attributes;
    ps::BitsPerPixelData bitsPerPixel{0, ps::BitsPerPixelSchema::Bits8};
    ps::PaperSizeMismatchSettingData mismatch{0, ps::PaperSizeMismatchSettingSchema::Error};
    bool collated = false;
    int copies = 1;
    std::wstring paperType = L"NORMAL";
};

TEST(BrixConfiguration, StartsAtTypeSixVersionOne)
{
    // SetUp is not called, so these are the values the object is built with. Input bin 1 is the
    // one the page record writes as tray code 0, automatic.
    inkforge::BrixConfiguration configuration;
    EXPECT_EQ(configuration.GetBrixType(), 6);
    EXPECT_EQ(configuration.GetBrixVersion(), 1);
    EXPECT_EQ(configuration.GetInputBin(), 1);
    EXPECT_EQ(configuration.GetPaperSizeMismatchSetting(), 0);
    EXPECT_EQ(configuration.GetAttr93Value(), 0);
    EXPECT_EQ(configuration.GetAttrA1Value(), 0);
    EXPECT_EQ(configuration.GetAttr97Values().first, 0);
    EXPECT_EQ(configuration.GetAttr97Values().second, 0);
}

TEST(BrixConfiguration, TicketOptionsToRecordValues)
{
    struct Case {
        int typeOption, versionOption, binOption, mismatchOption;
        int type, version, tray, mismatch;
    };
    using T = ps::BrixTypeSchema;
    using B = ps::InputBinSchema;
    // Version options count from 0 while the versions count from 1, so option 0 gives version 1.
    // Trays are shifted by one, Tray1 to 2 and Tray5 to 6, because Manual takes 0 and Cassette
    // takes 1.
    const std::vector<Case> cases{
        {T::Type1, 0, B::Manual, 0, 1, 1, 0, 0},
        {T::Type7, 1, B::Tray1, 1, 7, 2, 2, 1},
        {T::Type9, 0, B::Tray5, 0, 9, 1, 6, 0},
        {T::Type3, 0, B::Cassette, 0, 3, 1, 1, 0},
    };
    for (const Case& c : cases) {
        FakeTicketParams params;
        params.brixType.SetOptionId(c.typeOption);
        params.brixVersion.SetOptionId(c.versionOption);
        params.inputBin.SetOptionId(c.binOption);
        params.mismatch.SetOptionId(c.mismatchOption);
        inkforge::BrixConfiguration configuration;
        configuration.SetUp(params);
        EXPECT_EQ(configuration.GetBrixType(), c.type);
        EXPECT_EQ(configuration.GetBrixVersion(), c.version);
        EXPECT_EQ(configuration.GetInputBin(), c.tray);
        EXPECT_EQ(configuration.GetPaperSizeMismatchSetting(), c.mismatch);
    }
}

TEST(BrixConfiguration, UnexpectedOptionsKeepEarlierSteps)
{
    struct Case {
        void (*change)(FakeTicketParams&);
        const char* message;
        int type;  // the Brix type the configuration holds afterwards
    };
    // SetUp stores the type first and does not roll back. The ticket asks for type 2: a refused
    // type leaves the initial 6, while a refused version, bin or mismatch setting leaves the 2
    // that was already stored.
    const std::vector<Case> cases{
        {[](FakeTicketParams& p) { p.brixType.SetOptionId(8); }, "Unexpected brix type was specified.", 6},
        {[](FakeTicketParams& p) { p.brixVersion.SetOptionId(2); }, "Unexpected brix version was specified.", 2},
        {[](FakeTicketParams& p) { p.inputBin.SetOptionId(ps::InputBinSchema::AutoTray); },
         "Unexpected input bin was specified.", 2},
        {[](FakeTicketParams& p) { p.mismatch.SetOptionId(2); },
         "Unexpected PaperSizeMismatchSetting was specified.", 2},
    };
    for (const Case& c : cases) {
        FakeTicketParams params;
        // Set before the case's change, which in the first case has to replace it with 8.
        params.brixType.SetOptionId(ps::BrixTypeSchema::Type2);
        c.change(params);
        inkforge::BrixConfiguration configuration;
        try {
            configuration.SetUp(params);
            ADD_FAILURE() << c.message;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(configuration.GetBrixType(), c.type) << c.message;
    }
}

// A registered job and a computer name that resolves, so that no resolver
// is asked.
class PjlConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::PrinterDriverRecord record;
        record.printerName = L"PJL Printer";
        record.driverName = L"PJL Driver";
        m_printer = platform::RegisterPrinter(record);
        platform::PrintJobRecord job;
        job.jobId = 12;
        job.documentName = L"Quarterly report";
        job.userName = L"alice";
        platform::RegisterPrintJob(m_printer, job);
        // The address is registered under the name the helper returns for this machine, so the
        // tests do not depend on what the machine is called.
        m_computer = base::net::GetComputerNameText();
        in_addr address;
        inet_pton(AF_INET, "10.20.30.40", &address);
        // Stays in network byte order, as inet_pton fills it in; the configuration must return the
        // same number unconverted.
        m_address = address.s_addr;
        platform::RegisterHostAddresses(m_computer, {m_address});
    }
    void TearDown() override
    {
        // The registrations live outside the fixture object and would otherwise carry over into
        // later tests.
        platform::UnregisterHostAddresses(m_computer);
        platform::UnregisterPrinter(m_printer);
    }

    HANDLE m_printer = nullptr;
    std::wstring m_computer;
    uint32_t m_address = 0;
    FakeTicketParams m_params;
    inkforge::PjlConfiguration m_configuration;
};

TEST_F(PjlConfigurationTest, ValuesBeforeTheFirstTicket)
{
    // The getters can be called before SetUp: the texts are empty rather than null and the host
    // address is zero.
    EXPECT_EQ(m_configuration.GetCopies(), 1);
    EXPECT_EQ(m_configuration.GetCollateType(), 0);
    EXPECT_EQ(m_configuration.GetResolution(), 600);
    EXPECT_EQ(m_configuration.GetTrayIndex(), 1);
    EXPECT_EQ(m_configuration.GetHostAddress(), 0u);
    EXPECT_STREQ(m_configuration.GetDocumentName(), L"");
    EXPECT_STREQ(m_configuration.GetPaperType(), L"");
    EXPECT_TRUE(m_configuration.GetOptionalJobAttributes().empty());
}

TEST_F(PjlConfigurationTest, ReadsTheJobTheHostAndTheTicket)
{
    m_params.copies = 3;
    m_params.inputBin.SetOptionId(ps::InputBinSchema::Tray2);
    m_params.paperType = L"THICK";
    m_params.bitsPerPixel.SetOptionId(ps::BitsPerPixelSchema::Bits1);
    m_params.resolution.SetOptionId(ps::ResolutionSchema::DPI1200);
    // The JobInfo is a temporary that ends with this statement, so the names read below must be
    // held by the configuration itself.
    m_configuration.SetUp(base::print::JobInfo(m_printer, 12), m_params);
    EXPECT_STREQ(m_configuration.GetDocumentName(), L"Quarterly report");
    EXPECT_STREQ(m_configuration.GetLoginUserName(), L"alice");
    EXPECT_STREQ(m_configuration.GetJobOwnerName(), L"alice");
    EXPECT_STREQ(m_configuration.GetJobOwnerPassword(), L"");
    EXPECT_EQ(m_configuration.GetComputerName(), m_computer);
    EXPECT_EQ(m_configuration.GetHostAddress(), m_address);
    EXPECT_EQ(m_configuration.GetCopies(), 3);
    // Several copies alone do not turn collation on; it follows the ticket's own flag, as the
    // second SetUp shows.
    EXPECT_EQ(m_configuration.GetCollateType(), 0);
    // The same shift as in the Brix configuration: Tray2 is index 3.
    EXPECT_EQ(m_configuration.GetTrayIndex(), 3);
    EXPECT_STREQ(m_configuration.GetPaperType(), L"THICK");
    EXPECT_EQ(m_configuration.GetBitsPerPixel(), 1);
    EXPECT_EQ(m_configuration.GetResolution(), 1200);
    EXPECT_EQ(m_configuration.GetEnterLanguage(), 0);
    EXPECT_EQ(m_configuration.GetStringCodeSet(), 0);
    m_params.collated = true;
    // A second SetUp on the same object replaces the earlier value.
    m_configuration.SetUp(base::print::JobInfo(m_printer, 12), m_params);
    EXPECT_EQ(m_configuration.GetCollateType(), 1);
}

TEST_F(PjlConfigurationTest, OptionalItemsAreRefused)
{
    // These refuse without any ticket having been read, so the refusal does not depend on
    // settings. The attribute list is the one optional item that answers, and it may be empty.
    EXPECT_THROW(m_configuration.GetLetterHeadDuplex(), base::exception::NotSupportedException);
    EXPECT_THROW(m_configuration.GetTrappingMode(), base::exception::NotSupportedException);
    EXPECT_THROW(m_configuration.GetEdgeEnhanceMode(), base::exception::NotSupportedException);
    EXPECT_THROW(m_configuration.GetObjectDftValues(), base::exception::NotSupportedException);
    EXPECT_THROW(m_configuration.GetOptionalSetCommands(), base::exception::NotSupportedException);
    EXPECT_NO_THROW(m_configuration.GetOptionalJobAttributes());
}

TEST_F(PjlConfigurationTest, ColourModeChoosesTheAttributeList)
{
    // The lists differ in length and first entry, so a wrong choice shows at once. Monochrome
    // shares mode 2 and the grayscale list, and the third list is not picked by any of the three
    // modes.
    m_params.attributes.SetColorList({L"@C1=1", L"@C2=2", L"@C3=3", L"@C4=4", L"@C5=5"});
    m_params.attributes.SetGrayscaleList({L"@G1=1", L"@G2=2"});
    m_params.attributes.SetNoneList({L"@N=1"});
    struct Case {
        int option;
        int colorMode;
        size_t attributes;
        const wchar_t* first;
    };
    const std::vector<Case> cases{
        {ps::OutputColorSchema::Color, 1, 5, L"@C1=1"},
        {ps::OutputColorSchema::Grayscale, 2, 2, L"@G1=1"},
        {ps::OutputColorSchema::Monochrome, 2, 2, L"@G1=1"},
    };
    for (const Case& c : cases) {
        m_params.outputColor.SetOptionId(c.option);
        m_configuration.SetUp(base::print::JobInfo(m_printer, 12), m_params);
        EXPECT_EQ(m_configuration.GetColorMode(), c.colorMode);
        std::vector<std::wstring> attributes = m_configuration.GetOptionalJobAttributes();
        // Stops the test before the first entry is read from a list that might be empty.
        ASSERT_EQ(attributes.size(), c.attributes);
        EXPECT_EQ(attributes[0], c.first);
    }
    // An option outside the three modes makes SetUp throw instead of falling back to one of them.
    m_params.outputColor.SetOptionId(3);
    EXPECT_THROW(m_configuration.SetUp(base::print::JobInfo(m_printer, 12), m_params), std::runtime_error);
}

TEST_F(PjlConfigurationTest, AutoTrayIsRefused)
{
    m_params.inputBin.SetOptionId(ps::InputBinSchema::AutoTray);
    // The Brix configuration turns down the same bin, so neither half of the output accepts
    // AutoTray.
    EXPECT_THROW(m_configuration.SetUp(base::print::JobInfo(m_printer, 12), m_params), std::logic_error);
}

TEST_F(PjlConfigurationTest, UnresolvedHostLeavesTheAddressZero)
{
    // Replaces the fixture's entry with an empty address list. Failing to find the host must not
    // stop the job: the address becomes 0 and the job's names are still read.
    platform::RegisterHostAddresses(m_computer, {});
    EXPECT_NO_THROW(m_configuration.SetUp(base::print::JobInfo(m_printer, 12), m_params));
    EXPECT_EQ(m_configuration.GetHostAddress(), 0u);
    EXPECT_STREQ(m_configuration.GetDocumentName(), L"Quarterly report");
}

TEST_F(PjlConfigurationTest, ResolutionIsTheLargerOfItsTwoValues)
{
    // The XML document read below is a COM object, so COM has to be started on this thread first.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const char* ticket =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
        " xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\""
        " xmlns:ns0000=\"http://schemas.brixdriver.local/2010/printing/printschemakeywords\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
        " version=\"1\">"
        "<psf:Feature name=\"psk:PageResolution\"><psf:Option name=\"ns0000:DPI600\">"
        "<psf:ScoredProperty name=\"psk:ResolutionX\"><psf:Value xsi:type=\"xsd:integer\">600</psf:Value>"
        "</psf:ScoredProperty>"
        "<psf:ScoredProperty name=\"psk:ResolutionY\"><psf:Value xsi:type=\"xsd:integer\">1200</psf:Value>"
        "</psf:ScoredProperty>"
        "</psf:Option></psf:Feature></psf:PrintTicket>";
    {
        // The inner block releases the document before CoUninitialize runs. Afterwards only the
        // numbers already copied out of the ticket are needed.
        CComPtr<IXMLDOMDocument2> document;
        std::string text(ticket);
        // The ticket is plain ASCII, so widening it character by character is enough.
        base::xml::XmlUtility::LoadXml(std::wstring(text.begin(), text.end()).c_str(), &document);
        ASSERT_TRUE(document);
        m_params.resolution.ReadFrom(document);
        // Confirms that the two values really differ, since otherwise the final check could not
        // tell the larger one from the other. The option's name says 600, yet 1200 must win.
        ASSERT_EQ(m_params.resolution.GetResolutionX(), 600);
        ASSERT_EQ(m_params.resolution.GetResolutionY(), 1200);
    }
    CoUninitialize();
    m_configuration.SetUp(base::print::JobInfo(m_printer, 12), m_params);
    EXPECT_EQ(m_configuration.GetResolution(), 1200);
}

// A last link that writes nothing.
class NullFilter : public inkforge::rasterfilter::IRasterFilter {
public:
    // Each operation answers true, so a false result in the test below can only come from the PJL
    // filter, and the output holds that filter's text alone.
    bool StartDocument() override { return true; }
    bool StartPage(base::imaging::IRasterInformation*, inkforge::rasterfilter::IPageConfiguration*) override
    {
        return true;
    }
    bool WriteRasterBlock(base::imaging::IRasterImage*) override { return true; }
    bool EndPage() override { return true; }
    bool EndDocument() override { return true; }
};

// The header this printer gets: the configuration refuses every optional
// item but the attribute list.
TEST_F(PjlConfigurationTest, HeaderOfThisPrinter)
{
    m_params.outputColor.SetOptionId(ps::OutputColorSchema::Grayscale);
    // Both lists are filled, but the grayscale mode must bring out only this one, in its given
    // order.
    m_params.attributes.SetGrayscaleList({L"@IMGP=GRAY", L"@TONE=2"});
    m_params.attributes.SetColorList({L"@IMGP=COLOR"});
    m_params.inputBin.SetOptionId(ps::InputBinSchema::Tray2);
    m_params.paperType = L"RECYCLE";
    m_params.copies = 2;
    m_configuration.SetUp(base::print::JobInfo(m_printer, 12), m_params);

    std::ostringstream out;
    NullFilter next;
    // The clock is fixed so that the date and time lines can be compared. 2 January 2027 is
    // written month first, as 01/02/2027.
    pjltest::FixedClockPjlRasterFilter pjl(&next, out, m_configuration, pjltest::MakeTime(2027, 1, 2, 23, 59, 58));
    ASSERT_TRUE(pjl.StartDocument());
    ASSERT_TRUE(pjl.EndDocument());
    // The expected text holds the name as narrow characters, converted one by one, which suits an
    // ASCII computer name.
    std::string computer(m_computer.begin(), m_computer.end());
    const std::string a = "@PJL SET JOBATTR=\"";
    // The copies go into COPIES while QTY stays 1, as the ticket is not collated. An empty
    // password still gets its line, the paper type appears twice, and tray index 3 is written as
    // INTRAY2. The refused optional items leave no line and do not stop the header. No page is
    // sent, so the closing escape sequence follows ENTER LANGUAGE directly.
    const std::string expected = std::string("\x1B%-12345X@PJL JOB MODE=PRINTER\r\n") +
                                 "@PJL SET STRINGCODESET=UTF8\r\n"
                                 "@PJL COMMENT DATE=01/02/2027\r\n"
                                 "@PJL COMMENT TIME=23:59:58\r\n"
                                 "@PJL COMMENT DNAME=Quarterly report\r\n" +
                                 a + "@LUNA=alice\"\r\n" + a + "@JOAU=alice\"\r\n" + a + "@JOEP=\"\r\n" + a +
                                 "@CNAM=" + (computer.empty() ? "UnknownHost" : computer) + "\"\r\n" +
                                 "@PJL SET QTY=1\r\n"
                                 "@PJL SET COPIES=2\r\n"
                                 "@PJL SET RENDERMODE=GRAYSCALE\r\n"
                                 "@PJL SET RESOLUTION=600\r\n"
                                 "@PJL SET BITSPERPIXEL=8\r\n" +
                                 a + "@DRDM=RASTER\"\r\n" + a + "@TRCH=OFF\"\r\n" + a + "@INPT=INTRAY2\"\r\n" + a +
                                 "@APSP=RECYCLE\"\r\n" + a + "@MSIP=RECYCLE\"\r\n" + a + "@SPSE=AUTO\"\r\n" +
                                 "@PJL SET OUTBIN=NORMAL\r\n" + a + "@PODR=NORMAL\"\r\n" + a + "@IMGP=GRAY\"\r\n" +
                                 a + "@TONE=2\"\r\n" +
                                 "@PJL ENTER LANGUAGE=BRIX\r\n"
                                 "\x1B%-12345X@PJL EOJ\r\n";
    EXPECT_EQ(out.str(), expected);
}

}  // namespace
