// The print filter driven as the pipeline drives it, over the real part model,
// PrintTicket stand-in and rasterization service, with small pages.
#include "../foundation/Fakes.h"
#include "../xps/FakeProvider.h"
#include "../xps/TicketFixtures.h"

#include "host/parts/Parts.h"
#include "inkforge/BrixXpsFilter.h"

#include <atlbase.h>
#include <xpsrassvc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const host::parts::XpsFlavour Xps = host::parts::XpsFlavour::Microsoft;

using Provider = fakes::Provider;

host::parts::Bytes BytesOf(const std::string& text)
{
    return std::make_shared<const std::string>(text);
}

IPartPrintTicket* TicketPart(const std::string& text)
{
    CComPtr<IUnknown> part;
    part.Attach(host::parts::CreateContentPart(host::parts::PartKind::PrintTicket, L"/Metadata/PT.xml",
                                               "application/vnd.ms-printing.printticket+xml", Xps, BytesOf(text)));
    IPartPrintTicket* ticket = nullptr;
    part->QueryInterface(__uuidof(IPartPrintTicket), reinterpret_cast<void**>(&ticket));
    return ticket;
}

// The smallest page the driver takes: 76.2 x 127 mm.
const std::string SmallMedia =
    "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:CustomMediaSize\">"
    "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeWidth\"/>"
    "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\">"
    "<psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeHeight\"/></psf:ScoredProperty></psf:Option></psf:Feature>"
    "<psf:ParameterInit name=\"psk:PageMediaSizeMediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">76200"
    "</psf:Value></psf:ParameterInit><psf:ParameterInit name=\"psk:PageMediaSizeMediaSizeHeight\">"
    "<psf:Value xsi:type=\"xsd:integer\">127000</psf:Value></psf:ParameterInit>";

std::string CopiesTicket(int copies, bool collated)
{
    return fixtures::Ticket(fixtures::Feature("JobCollateAllDocuments", collated ? "Collated" : "Uncollated") +
                            fixtures::Copies("JobCopiesAllDocuments", copies));
}

std::string PageMarkup(const char* colour)
{
    return std::string("<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"288\" Height=\"480\">"
                       "<Path Fill=\"") +
           colour + "\" Data=\"M 20,20 L 200,20 200,200 20,200 Z\"/></FixedPage>";
}

// The page numbers and blank flags of the Brix page records, in stream order.
struct PageRecord {
    unsigned number;
    bool blank;
};

std::vector<PageRecord> PageRecords(const std::string& stream)
{
    std::vector<PageRecord> records;
    const std::string start("\x43\x91\xA1", 3);
    for (size_t at = stream.find(start); at != std::string::npos; at = stream.find(start, at + 1)) {
        size_t number = stream.find(std::string("\x99\xA4", 2), at);
        size_t blank = stream.find(std::string("\x9B\xA1", 2), at);
        if (number == std::string::npos || blank == std::string::npos || number - at > 64) continue;
        unsigned value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | (unsigned char)stream[number + 2 + size_t(i)];
        records.push_back({value, stream[blank + 2] != 0});
    }
    return records;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class BrixXpsFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_printer = fixtures::RegisterDefaultPrinter(L"Print Filter Test");
        platform::RegisterPrintJob(m_printer, platform::PrintJobRecord{7, L"report.xps", L"alice"});
        m_provider.Attach(new Provider);
        m_writer.Attach(new fakes::WriteStream);
        m_communicator.Attach(new fakes::Communicator);
        m_communicator->m_pReader = static_cast<IXpsDocumentProvider*>(m_provider);
        m_communicator->m_pWriter = static_cast<IPrintWriteStream*>(m_writer);
        m_bag.Attach(new fakes::PropertyBag);
        m_bag->SetHandle(L"PrinterHandle", m_printer);
        m_bag->SetHandle(L"UserSecurityToken", reinterpret_cast<HANDLE>(0x42));
        m_bag->SetText(L"PrinterName", L"Print Filter Test");
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_UI4;
        value.ulVal = 7;
        m_bag->AddProperty(L"PrintJobId", &value);
        CComPtr<IPrintReadStreamFactory> ticket;
        host::parts::CreateReadStreamFactory(BytesOf(fixtures::Ticket(SmallMedia)), &ticket);
        m_bag->SetObject(L"PerUserPrintTicket", ticket);
        CComPtr<IXpsRasterizationFactory> rasterization;
        ASSERT_EQ(platform::CreateXpsRasterizationFactory(&rasterization), S_OK);
        m_bag->SetObject(L"MS_IXpsRasterizationFactory", rasterization);
        m_control.Attach(new fakes::ManagerControl);
    }
    void TearDown() override { platform::UnregisterPrinter(m_printer); }

    void AddSequence(const std::string& ticket)
    {
        IFixedDocumentSequence* sequence = host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps);
        if (!ticket.empty()) {
            CComPtr<IPartPrintTicket> part;
            part.Attach(TicketPart(ticket));
            sequence->SetPrintTicket(part);
        }
        m_provider->parts.push_back(sequence);
    }
    void AddDocument(int number)
    {
        m_provider->parts.push_back(
            host::parts::CreateFixedDocument(L"/Documents/" + std::to_wstring(number) + L"/FixedDoc.fdoc", Xps));
    }
    void AddPage(const std::wstring& name, const char* colour = "#FF2060C0")
    {
        m_provider->parts.push_back(host::parts::CreateContentPart(
            host::parts::PartKind::Page, name, "application/vnd.ms-package.xps-fixedpage+xml", Xps,
            BytesOf(PageMarkup(colour))));
    }
    HRESULT Run()
    {
        CComPtr<inkforge::BrixXpsFilter> filter;
        filter.Attach(new inkforge::BrixXpsFilter);
        EXPECT_EQ(filter->InitializeFilter(m_communicator, m_bag, m_control), S_OK);
        return filter->StartOperation();
    }

    HANDLE m_printer = nullptr;
    CComPtr<Provider> m_provider;
    CComPtr<fakes::WriteStream> m_writer;
    CComPtr<fakes::Communicator> m_communicator;
    CComPtr<fakes::PropertyBag> m_bag;
    CComPtr<fakes::ManagerControl> m_control;
};

TEST_F(BrixXpsFilterTest, CollatedCopiesReplayTheDocumentsPages)
{
    AddSequence(CopiesTicket(3, true));
    AddDocument(1);
    AddPage(L"/Documents/1/Pages/1.fpage");
    AddPage(L"/Documents/1/Pages/2.fpage", "#FFE03020");
    ASSERT_EQ(Run(), S_OK);
    std::vector<PageRecord> pages = PageRecords(m_writer->data);
    ASSERT_EQ(pages.size(), 6u);
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(pages[i].number, i + 1);
    EXPECT_EQ(CountOf(m_writer->data, "@PJL SET COPIES=1\r\n"), 1u);
    EXPECT_TRUE(m_writer->closed);
}

// Each document's copies stay in its own PJL job.
TEST_F(BrixXpsFilterTest, CollatedCopiesOfEveryDocumentStayInItsJob)
{
    AddSequence(CopiesTicket(2, true));
    AddDocument(1);
    AddPage(L"/Documents/1/Pages/1.fpage");
    AddDocument(2);
    AddPage(L"/Documents/2/Pages/1.fpage");
    ASSERT_EQ(Run(), S_OK);
    const std::string& stream = m_writer->data;
    size_t second = stream.find("@PJL ENTER LANGUAGE=BRIX", stream.find("@PJL ENTER LANGUAGE=BRIX") + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(PageRecords(stream.substr(0, second)).size(), 2u);
    EXPECT_EQ(PageRecords(stream.substr(second)).size(), 2u);
}

TEST_F(BrixXpsFilterTest, UncollatedCopiesAreLeftToThePrinter)
{
    AddSequence(CopiesTicket(3, false));
    AddDocument(1);
    AddPage(L"/Documents/1/Pages/1.fpage");
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(PageRecords(m_writer->data).size(), 1u);
    EXPECT_EQ(CountOf(m_writer->data, "@PJL SET COPIES=3\r\n"), 1u);
}

TEST_F(BrixXpsFilterTest, EveryDocumentIsAPjlJobAndPagesCountOn)
{
    AddSequence("");
    AddDocument(1);
    AddPage(L"/Documents/1/Pages/1.fpage");
    AddDocument(2);
    AddPage(L"/Documents/2/Pages/foldwright/BlankPage_page_1.fpage", "#FFFFFFFF");
    AddPage(L"/Documents/2/Pages/2.fpage");
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(CountOf(m_writer->data, "@PJL ENTER LANGUAGE=BRIX"), 2u);
    EXPECT_EQ(CountOf(m_writer->data, "@PJL EOJ"), 2u);
    std::vector<PageRecord> pages = PageRecords(m_writer->data);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].number, 2u);
    EXPECT_EQ(pages[2].number, 3u);
    EXPECT_FALSE(pages[0].blank);
    EXPECT_TRUE(pages[1].blank);
    EXPECT_FALSE(pages[2].blank);
}

TEST_F(BrixXpsFilterTest, PageBeforeAnyDocumentFailsAndStillClosesTheStream)
{
    fakes::CapturingConsumer log;
    AddSequence("");
    AddPage(L"/Documents/1/Pages/1.fpage");
    EXPECT_EQ(Run(), E_FAIL);
    EXPECT_TRUE(log.Contains("Raster filter is not initialized."));
    EXPECT_TRUE(m_writer->closed);
}

TEST(BrixXpsFilterVersion, FieldsOfAVersionText)
{
    const wchar_t* version = L"7.0.6002.18107";
    const std::pair<int, unsigned> cases[] = {{1, 7}, {2, 0}, {3, 6002}, {4, 18107}, {5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(inkforge::BrixXpsFilter::GetVersionField(version, wcslen(version), c.first), c.second) << c.first;
    EXPECT_TRUE(inkforge::BrixXpsFilter::IsXpsRasterizationServiceUsable());
}

}  // namespace
