// The print filter driven as the pipeline drives it, over the real part model,
// PrintTicket stand-in and rasterization service (or the external program's
// stand-in), with small pages; the printer stream is read record by record.
#include "../foundation/Fakes.h"
#include "../xps/FakeProvider.h"
#include "../xps/TicketFixtures.h"
#include "PrinterStream.h"

#include "host/parts/Parts.h"
#include "inkforge/BrixXpsFilter.h"

#include <atlbase.h>
#include <xpsrassvc.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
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

std::string DocumentCopiesTicket(int copies, bool collated)
{
    return fixtures::Ticket(fixtures::Feature("DocumentCollate", collated ? "Collated" : "Uncollated") +
                            fixtures::Copies("DocumentCopiesAllPages", copies));
}

std::string JobCopiesTicket(int copies)
{
    return fixtures::Ticket(fixtures::Copies("JobCopiesAllDocuments", copies));
}

std::string DocumentCollateTicket(bool collated)
{
    return fixtures::Ticket(fixtures::Feature("DocumentCollate", collated ? "Collated" : "Uncollated"));
}

std::string DuplexFeature(bool twoSided)
{
    return fixtures::Feature("JobDuplexAllDocumentsContiguously", twoSided ? "TwoSidedLongEdge" : "OneSided");
}

// A page with a coloured square; a null colour gives a page without content,
// as the layout filter's blank pages are.
std::string PageMarkup(const char* colour)
{
    std::string page = "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"288\" Height=\"480\">";
    if (colour) page += std::string("<Path Fill=\"") + colour + "\" Data=\"M 20,20 L 200,20 200,200 20,200 Z\"/>";
    return page + "</FixedPage>";
}

// The stream with its PJL date and time lines left out.
std::string WithoutDateAndTime(const std::string& stream)
{
    std::string result;
    for (size_t at = 0; at < stream.size();) {
        size_t end = stream.find("\r\n", at);
        end = end == std::string::npos ? stream.size() : end + 2;
        const std::string line = stream.substr(at, end - at);
        if (line.compare(0, 4, "@PJL") != 0 || (line.find("DATE") == std::string::npos && line.find("TIME") == std::string::npos))
            result += line;
        at = end;
    }
    return result;
}

using printerstream::HeaderOf;
using printerstream::PageRecord;
using printerstream::PrinterJob;
using printerstream::ReadJobs;

std::vector<PageRecord> PageRecords(const std::string& stream)
{
    std::vector<PageRecord> records;
    for (const PrinterJob& job : ReadJobs(stream)) records.insert(records.end(), job.pages.begin(), job.pages.end());
    return records;
}

// The sides of the records, "F" front, "B" back, "S" one-sided, with "b"
// for a blank back and "f" for a blank front.
std::string Sides(const std::vector<PageRecord>& pages)
{
    std::string sides;
    for (const PageRecord& page : pages) sides += "SFB"[page.side > 2 ? 0 : page.side] + (page.blank ? 32 : 0);
    return sides;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A printer port that takes the first limit bytes and refuses the rest.
class LimitedWriteStream : public fakes::WriteStream {
public:
    explicit LimitedWriteStream(size_t limit) : m_limit(limit) {}
    HRESULT STDMETHODCALLTYPE WriteBytes(const void* buffer, ULONG size, ULONG* written) override
    {
        if (data.size() + size > m_limit) return E_FAIL;
        return fakes::WriteStream::WriteBytes(buffer, size, written);
    }

private:
    size_t m_limit;
};

// Sets an environment variable for the length of a scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

const std::string kFakeProgram = FAKE_XPSTORASTER;

class BrixXpsFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_temporaryFolder);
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

    // The external program's path: an old system, the driver's program (the
    // stand-in told what to do) and a spool copy as the spool copy filter
    // publishes it.
    void UseExternalProgram(const std::string& command)
    {
        m_oldSystem.reset();
        m_command.reset();
        m_oldSystem = std::make_unique<ScopedEnvironment>("BRIX_SYSTEM_VERSION", "6.0.1");
        m_command = std::make_unique<ScopedEnvironment>("FAKE_XPSTORASTER_COMMAND", command);
        const std::filesystem::path driver = m_folder.Path() / "driver";
        std::filesystem::create_directories(driver);
        std::filesystem::copy_file(kFakeProgram, driver / "xpstoraster.exe");
        platform::UnregisterPrinter(m_printer);
        const std::wstring folder = std::wstring(BRIX_SOURCE_DIR_W) + L"/driver/default";
        platform::PrinterDriverRecord record;
        record.printerName = L"Print Filter Test";
        record.driverName = L"Brix";
        record.driverPath = folder + L"/libinkforge.so";
        record.dataFile = folder + L"/capabilities.xml";
        record.dependentFiles = {folder + L"/brix.ini", (driver / "xpstoraster.exe").wstring()};
        m_printer = platform::RegisterPrinter(record);
        platform::RegisterPrintJob(m_printer, platform::PrintJobRecord{7, L"report.xps", L"alice"});
        m_bag->SetHandle(L"PrinterHandle", m_printer);
        m_spool = m_temporaryFolder / "brx1.tmp";
        std::ofstream(m_spool) << "a spooled job\n";
        m_bag->SetText(L"BX_TemporaryXpsFilename", m_spool.wstring().c_str());
    }
    // What the external program was run for, one page index a run.
    std::string ProgramRuns() const
    {
        std::ifstream log(m_temporaryFolder / "brx1.bmp.log");
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }
    // The files left in the temporary folder, but the program stand-in's own
    // records of its runs.
    std::vector<std::string> TemporaryFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_temporaryFolder)) {
            const std::string name = entry.path().filename().string();
            const std::string extension = entry.path().extension().string();
            if (extension != ".args" && extension != ".pid" && extension != ".log") names.push_back(name);
        }
        return names;
    }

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
    void AddDocument(int number, const std::string& ticket = "")
    {
        IFixedDocument* document =
            host::parts::CreateFixedDocument(L"/Documents/" + std::to_wstring(number) + L"/FixedDoc.fdoc", Xps);
        if (!ticket.empty()) {
            CComPtr<IPartPrintTicket> part;
            part.Attach(TicketPart(ticket));
            document->SetPrintTicket(part);
        }
        m_provider->parts.push_back(document);
    }
    // A document of pages in the colours given; null is a blank page as the
    // layout filter inserts it.
    void AddDocumentOf(int number, const std::vector<const char*>& colours, const std::string& ticket = "")
    {
        AddDocument(number, ticket);
        for (size_t i = 0; i < colours.size(); ++i) {
            const std::wstring folder = L"/Documents/" + std::to_wstring(number) + L"/Pages/";
            AddPage(folder + (colours[i] ? L"" : L"foldwright/BlankPage_page_") + std::to_wstring(i + 1) + L".fpage",
                    colours[i]);
        }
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
    // Runs the job on a thread of its own and cancels it, as the pipeline
    // does from another thread, once ready() holds; answers the job's result
    // and how long it took to end after the cancel.
    HRESULT RunAndCancel(const std::function<bool()>& ready, std::chrono::milliseconds* ending)
    {
        CComPtr<inkforge::BrixXpsFilter> filter;
        filter.Attach(new inkforge::BrixXpsFilter);
        EXPECT_EQ(filter->InitializeFilter(m_communicator, m_bag, m_control), S_OK);
        HRESULT result = E_UNEXPECTED;
        std::thread job([&] { result = filter->StartOperation(); });
        for (int i = 0; i < 600 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto cancelled = std::chrono::steady_clock::now();
        EXPECT_EQ(filter->ShutdownOperation(), S_OK);
        job.join();
        *ending = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - cancelled);
        return result;
    }
    void SetWriteLimit(size_t limit)
    {
        m_writer.Attach(new LimitedWriteStream(limit));
        m_communicator->m_pWriter = static_cast<IPrintWriteStream*>(m_writer);
    }

    HANDLE m_printer = nullptr;
    CComPtr<Provider> m_provider;
    CComPtr<fakes::WriteStream> m_writer;
    CComPtr<fakes::Communicator> m_communicator;
    CComPtr<fakes::PropertyBag> m_bag;
    CComPtr<fakes::ManagerControl> m_control;
    TempFolder m_folder;
    std::filesystem::path m_temporaryFolder = m_folder.Path() / "tmp";
    ScopedEnvironment m_temporaryPath{"TMPDIR", m_temporaryFolder.string()};
    std::unique_ptr<ScopedEnvironment> m_oldSystem;
    std::unique_ptr<ScopedEnvironment> m_command;
    std::filesystem::path m_spool;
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

// A collated copy of the job is the whole job: the documents come in job
// order once per copy, each in a PJL job of its own settings, the later
// copies the first one's records with the page numbers running on. A
// document's own copies stay inside its PJL job.
TEST_F(BrixXpsFilterTest, TheJobsCollatedCopiesComeInJobOrder)
{
    const char* colours[] = {"#FF2060C0", "#FFE03020", "#FF30A040"};
    struct Case {
        const char* name;
        std::vector<std::string> tickets;  // per document
        std::vector<int> order;            // the documents of the PJL jobs, from 1
        std::vector<size_t> records;       // page records per PJL job
    } cases[] = {
        // Document 3, without a ticket, prints in colour as the job says
        // (from the default), not in document 2's grey.
        {"three documents, three copies",
         {"", fixtures::Ticket(fixtures::Feature("PageOutputColor", "Grayscale")), ""},
         {1, 2, 3, 1, 2, 3, 1, 2, 3},
         {2, 1, 2, 2, 1, 2, 2, 1, 2}},
        {"a document of its own copies among them",
         {"", DocumentCopiesTicket(2, true), ""},
         {1, 2, 3, 1, 3, 1, 3},
         {2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_provider->parts.clear();
        m_writer->data.clear();
        AddSequence(CopiesTicket(3, true));
        for (int d = 0; d < 3; ++d)
            AddDocumentOf(d + 1, std::vector<const char*>(d == 1 ? 1 : 2, colours[d]), c.tickets[size_t(d)]);
        ASSERT_EQ(Run(), S_OK);
        std::vector<PrinterJob> jobs = ReadJobs(WithoutDateAndTime(m_writer->data));
        ASSERT_EQ(jobs.size(), c.order.size());
        EXPECT_EQ(CountOf(m_writer->data, "@PJL EOJ\r\n"), c.order.size());
        unsigned number = 0;
        for (size_t j = 0; j < jobs.size(); ++j) {
            const PrinterJob& first = jobs[size_t(c.order[j] - 1)];
            EXPECT_EQ(jobs[j].pages.size(), c.records[j]) << "PJL job " << j + 1;
            // The document's own header, date and time aside: grey for
            // document 2 of the first case only.
            EXPECT_EQ(HeaderOf(jobs[j]), HeaderOf(first)) << "PJL job " << j + 1;
            const bool grey = c.tickets[1].find("Grayscale") != std::string::npos && c.order[j] == 2;
            EXPECT_EQ(CountOf(jobs[j].header, "RENDERMODE=GRAYSCALE"), grey ? 1u : 0u) << "PJL job " << j + 1;
            EXPECT_EQ(CountOf(jobs[j].header, "@PJL SET COPIES=1\r\n"), 1u);
            for (size_t p = 0; p < jobs[j].pages.size(); ++p) {
                EXPECT_EQ(jobs[j].pages[p].number, ++number);
                // All but the page number: the first copy's record.
                EXPECT_EQ(jobs[j].pages[p].bytes.substr(37), first.pages[p].bytes.substr(37)) << "PJL job " << j + 1;
            }
        }
    }
}

// The job's copies of a two-sided job: each document's PJL job, first copy
// and replayed, ends on a full sheet and starts on a front side.
TEST_F(BrixXpsFilterTest, TheJobsTwoSidedCopiesKeepTheirSheets)
{
    AddSequence(fixtures::Ticket(fixtures::Feature("JobCollateAllDocuments", "Collated") +
                                 fixtures::Copies("JobCopiesAllDocuments", 2) + DuplexFeature(true)));
    AddDocumentOf(1, {"#FF2060C0"});
    AddDocumentOf(2, {"#FF2060C0", "#FFE03020", "#FF30A040"});
    ASSERT_EQ(Run(), S_OK);
    std::vector<PrinterJob> jobs = ReadJobs(m_writer->data);
    ASSERT_EQ(jobs.size(), 4u);
    const char* sides[] = {"Fb", "FBFb", "Fb", "FBFb"};
    unsigned number = 0;
    for (size_t j = 0; j < jobs.size(); ++j) {
        EXPECT_EQ(Sides(jobs[j].pages), sides[j]) << "PJL job " << j + 1;
        for (const PageRecord& page : jobs[j].pages) EXPECT_EQ(page.number, ++number);
    }
}

// A document that reaches the print filter without pages (the layout
// filter's booklet puts every sheet into the last document) sends no PJL
// job; a document whose only page is a layout blank left out neither.
TEST_F(BrixXpsFilterTest, DocumentsWithoutPagesSendNoPjlJob)
{
    const char* colour = "#FF2060C0";
    const struct {
        const char* name;
        std::string jobTicket;
        std::vector<std::vector<const char*>> documents;
        size_t jobs;
        size_t records;
    } cases[] = {
        {"booklet sheets in the last document", "", {{}, {}, {}, {colour, colour}}, 1, 2},
        {"empty documents between", "", {{colour}, {}, {colour}, {}}, 2, 2},
        {"a layout blank on a front, two-sided", fixtures::Ticket(DuplexFeature(true)), {{colour, colour}, {nullptr}},
         1, 2},
        {"the job's copies", CopiesTicket(2, true), {{}, {colour}, {}}, 2, 2},
        {"the job's copies, the last document's", CopiesTicket(2, true), {{}, {}, {colour}}, 1, 2},
        {"no page at all", "", {{}, {}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_provider->parts.clear();
        m_writer->data.clear();
        AddSequence(c.jobTicket);
        for (size_t d = 0; d < c.documents.size(); ++d) AddDocumentOf(int(d + 1), c.documents[d]);
        ASSERT_EQ(Run(), S_OK);
        EXPECT_EQ(ReadJobs(m_writer->data).size(), c.jobs);
        EXPECT_EQ(CountOf(m_writer->data, "@PJL ENTER LANGUAGE=BRIX"), c.jobs);
        EXPECT_EQ(CountOf(m_writer->data, "@PJL EOJ"), c.jobs);
        EXPECT_EQ(PageRecords(m_writer->data).size(), c.records);
        EXPECT_TRUE(m_writer->closed);
    }
}

// A two-sided document after a one-sided one of an odd page count starts on
// a front side: its first page skips a page number.
TEST_F(BrixXpsFilterTest, TwoSidedDocumentAfterOneSidedStartsOnAFront)
{
    AddSequence("");
    AddDocumentOf(1, {"#FF2060C0"}, fixtures::Ticket(fixtures::Feature("DocumentDuplex", "OneSided")));
    AddDocumentOf(2, {"#FF2060C0", "#FFE03020", "#FF30A040"},
                  fixtures::Ticket(fixtures::Feature("DocumentDuplex", "TwoSidedLongEdge")));
    ASSERT_EQ(Run(), S_OK);
    std::vector<PrinterJob> jobs = ReadJobs(m_writer->data);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(Sides(jobs[0].pages), "S");
    EXPECT_EQ(Sides(jobs[1].pages), "FBFb");
    EXPECT_EQ(jobs[1].pages[0].number, 3u);
}

// A slow printer port that counts the page ends that reached it, readable
// from another thread.
class CountingWriteStream : public fakes::WriteStream {
public:
    HRESULT STDMETHODCALLTYPE WriteBytes(const void* buffer, ULONG size, ULONG* written) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        const HRESULT hr = fakes::WriteStream::WriteBytes(buffer, size, written);
        // The Brix writer writes each tag on its own.
        if (size == 1 && static_cast<const char*>(buffer)[0] == '\x44') ++pageEnds;
        return hr;
    }
    std::atomic<size_t> pageEnds{0};
};

// A job cancelled while it prints ends its printer stream after the last
// whole page record: the open PJL job gets its job end and trailer, so a
// printer reading the stream finishes it; no PJL job is left open.
TEST_F(BrixXpsFilterTest, CancelEndsThePjlJobAfterTheLastWholePage)
{
    CComPtr<CountingWriteStream> port;
    port.Attach(new CountingWriteStream);
    m_writer = port;
    m_communicator->m_pWriter = static_cast<IPrintWriteStream*>(m_writer);
    for (const bool replaying : {false, true}) {
        SCOPED_TRACE(replaying ? "while the job's copies are written again" : "while pages are rasterized");
        for (IUnknown* part : m_provider->parts) part->Release();
        m_provider->parts.clear();
        port->data.clear();
        port->pageEnds = 0;
        AddSequence(replaying ? CopiesTicket(999, true) : "");
        AddDocumentOf(1, std::vector<const char*>(2, "#FF2060C0"));
        AddDocumentOf(2, std::vector<const char*>(replaying ? 2 : 400, "#FFE03020"));
        std::chrono::milliseconds ending{0};
        const HRESULT result = RunAndCancel([&] { return port->pageEnds >= 4; }, &ending);
        EXPECT_TRUE(FAILED(result));
        const std::string& stream = port->data;
        std::vector<PrinterJob> jobs = ReadJobs(stream);
        ASSERT_GE(jobs.size(), 1u);
        size_t records = 0;
        for (const PrinterJob& job : jobs) records += job.pages.size();
        EXPECT_GE(records, 3u);
        EXPECT_LT(records, replaying ? 3996u : 402u);
        EXPECT_EQ(CountOf(stream, "@PJL ENTER LANGUAGE=BRIX"), jobs.size());
        EXPECT_EQ(CountOf(stream, "@PJL EOJ\r\n"), jobs.size());
        const std::string end = std::string("\x42\x1b%-12345X@PJL EOJ\r\n");
        ASSERT_GE(stream.size(), end.size());
        EXPECT_EQ(stream.substr(stream.size() - end.size()), end);
        EXPECT_TRUE(port->closed);
    }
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

// Each document prints the copies and collation its own merged ticket asks
// for, whatever an earlier document asked for. The job's collation holds in
// every document (the broadest scope's feature is read), and the narrowest
// copy count wins.
TEST_F(BrixXpsFilterTest, CollationFollowsEachDocumentsTicket)
{
    struct Document {
        std::string ticket;
        int pages;
        size_t records;      // page records in its PJL job
        const char* copies;  // its PJL copy count line
    };
    struct Case {
        const char* name;
        std::string jobTicket;
        std::vector<Document> documents;
    } cases[] = {
        {"uncollated copies after collated ones",
         JobCopiesTicket(3),
         {{DocumentCollateTicket(true), 2, 6, "@PJL SET COPIES=1\r\n"},
          {DocumentCopiesTicket(2, false), 2, 2, "@PJL SET COPIES=2\r\n"}}},
        {"one copy after collated ones",
         JobCopiesTicket(2),
         {{DocumentCollateTicket(true), 1, 2, "@PJL SET COPIES=1\r\n"},
          {DocumentCopiesTicket(1, false), 1, 1, "@PJL SET COPIES=1\r\n"}}},
        {"collated copies between uncollated ones",
         JobCopiesTicket(2),
         {{DocumentCollateTicket(false), 1, 1, "@PJL SET COPIES=2\r\n"},
          {DocumentCopiesTicket(3, true), 2, 6, "@PJL SET COPIES=1\r\n"},
          {DocumentCollateTicket(false), 1, 1, "@PJL SET COPIES=2\r\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_provider->parts.clear();
        m_writer->data.clear();
        AddSequence(c.jobTicket);
        for (size_t d = 0; d < c.documents.size(); ++d)
            AddDocumentOf(int(d + 1), std::vector<const char*>(size_t(c.documents[d].pages), "#FF2060C0"),
                          c.documents[d].ticket);
        ASSERT_EQ(Run(), S_OK);
        std::vector<PrinterJob> jobs = ReadJobs(m_writer->data);
        ASSERT_EQ(jobs.size(), c.documents.size());
        unsigned number = 0;
        for (size_t d = 0; d < jobs.size(); ++d) {
            EXPECT_EQ(jobs[d].pages.size(), c.documents[d].records) << "document " << d + 1;
            EXPECT_EQ(CountOf(jobs[d].header, c.documents[d].copies), 1u) << "document " << d + 1;
            for (const PageRecord& page : jobs[d].pages) EXPECT_EQ(page.number, ++number);
        }
    }
}

// Every copy of a two-sided document starts on a front side: a copy of an
// odd page count ends with a blank back.
TEST_F(BrixXpsFilterTest, CollatedTwoSidedCopiesStartOnAFrontSide)
{
    const struct {
        int pages;
        const char* sides;
    } cases[] = {{1, "FbFb"}, {2, "FBFB"}, {3, "FBFbFBFb"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        m_provider->parts.clear();
        m_writer->data.clear();
        AddSequence(fixtures::Ticket(fixtures::Feature("JobCollateAllDocuments", "Collated") +
                                     fixtures::Copies("JobCopiesAllDocuments", 2) + DuplexFeature(true)));
        AddDocumentOf(1, std::vector<const char*>(size_t(c.pages), "#FF2060C0"));
        ASSERT_EQ(Run(), S_OK);
        std::vector<PageRecord> pages = PageRecords(m_writer->data);
        EXPECT_EQ(Sides(pages), c.sides);
        for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].number, i + 1);
    }
}

// In a two-sided job each document starts on a front side and ends on a full
// sheet, the last one too, and a blank page of the layout filter that would
// itself take a front side is not printed.
TEST_F(BrixXpsFilterTest, TwoSidedDocumentsStartOnAFrontSide)
{
    const char* colour = "#FF2060C0";
    const struct {
        const char* name;
        bool twoSided;
        std::vector<std::vector<const char*>> documents;
        std::vector<const char*> sides;  // per document
    } cases[] = {
        {"odd document first", true, {{colour}, {colour, colour}}, {"Fb", "FB"}},
        {"three documents", true, {{colour, colour, colour}, {colour}, {colour}}, {"FBFb", "Fb", "Fb"}},
        // the layout filter's blank where its own count said a back side
        {"layout blank kept on a back", true, {{colour, colour, colour, nullptr}}, {"FBFb"}},
        {"layout blank on a front left out", true, {{colour, colour, colour}, {nullptr, colour}}, {"FBFb", "Fb"}},
        {"one-sided", false, {{colour}, {colour, colour}}, {"S", "SS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_provider->parts.clear();
        m_writer->data.clear();
        AddSequence(fixtures::Ticket(DuplexFeature(c.twoSided)));
        for (size_t d = 0; d < c.documents.size(); ++d) AddDocumentOf(int(d + 1), c.documents[d]);
        ASSERT_EQ(Run(), S_OK);
        std::vector<PrinterJob> jobs = ReadJobs(m_writer->data);
        ASSERT_EQ(jobs.size(), c.sides.size());
        unsigned number = 0;
        for (size_t d = 0; d < jobs.size(); ++d) {
            EXPECT_EQ(Sides(jobs[d].pages), c.sides[d]) << "document " << d + 1;
            for (const PageRecord& page : jobs[d].pages) EXPECT_EQ(page.number, ++number);
        }
    }
}

// Replayed copies are the bytes that rendering every copy again gives: the
// same job with its pages repeated (and the layout filter's blank backs where
// a two-sided copy needs one) writes the same stream.
TEST_F(BrixXpsFilterTest, ReplayedCopiesAreTheBytesOfRenderingAgain)
{
    const char* a = "#FF2060C0";
    const char* b = "#FFE03020";
    const char* c = "#FF30A040";
    const struct {
        const char* name;
        bool twoSided;
        int copies;
        std::vector<const char*> pages;
        std::vector<const char*> rendered;
    } cases[] = {
        {"one-sided", false, 2, {a, b}, {a, b, a, b}},
        {"two-sided, odd", true, 2, {a, b, c}, {a, b, c, nullptr, a, b, c, nullptr}},
        {"two-sided, one page", true, 3, {a}, {a, nullptr, a, nullptr, a, nullptr}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string streams[2];
        for (int rendered = 0; rendered < 2; ++rendered) {
            m_provider->parts.clear();
            m_writer->data.clear();
            AddSequence(fixtures::Ticket(fixtures::Feature("JobCollateAllDocuments", "Collated") +
                                         fixtures::Copies("JobCopiesAllDocuments", rendered ? 1 : k.copies) +
                                         DuplexFeature(k.twoSided)));
            AddDocumentOf(1, rendered ? k.rendered : k.pages);
            ASSERT_EQ(Run(), S_OK);
            streams[rendered] = WithoutDateAndTime(m_writer->data);
        }
        EXPECT_EQ(PageRecords(streams[0]).size(), k.rendered.size());
        EXPECT_TRUE(streams[0] == streams[1]);
    }
}

// The external program renders each page once, however many copies.
TEST_F(BrixXpsFilterTest, CollatedCopiesRunTheExternalProgramOncePerPage)
{
    UseExternalProgram("bmp 240 400");
    AddSequence(CopiesTicket(5, true));
    AddDocumentOf(1, {"#FF2060C0", "#FFE03020"});
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(ProgramRuns(), "0\n1\n");
    std::vector<PageRecord> pages = PageRecords(m_writer->data);
    ASSERT_EQ(pages.size(), 10u);
    EXPECT_EQ(pages[9].number, 10u);
    EXPECT_EQ(pages[8].bytes.substr(37), pages[0].bytes.substr(37));  // all but the numbers
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>());
}

// A job whose printer port fails, early or at the end of a document, leaves
// no temporary file: not the spool copy, the bitmap or the kept records.
TEST_F(BrixXpsFilterTest, AFailedWriteLeavesNoTemporaryFile)
{
    UseExternalProgram("bmp 240 400");
    const auto addJob = [this] {
        AddSequence(CopiesTicket(2, true));
        AddDocumentOf(1, {"#FF2060C0"});
        AddDocumentOf(2, {"#FFE03020"});
    };
    addJob();
    ASSERT_EQ(Run(), S_OK);
    const size_t whole = m_writer->data.size();
    for (size_t limit : {size_t(0), whole / 2, whole - 1}) {
        SCOPED_TRACE(limit);
        std::ofstream(m_spool) << "a spooled job\n";
        SetWriteLimit(limit);
        addJob();
        EXPECT_TRUE(FAILED(Run()));
        EXPECT_TRUE(m_writer->closed);
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>());
    }
}

// Cancelling while the external program runs on ends the job within the
// grace time, as cancelled, with the program gone and no file left; a
// program that ignores the request to stop is killed.
TEST_F(BrixXpsFilterTest, CancelEndsAProgramThatNeverEnds)
{
    for (const char* command : {"sleep", "hang"}) {
        SCOPED_TRACE(command);
        m_provider->parts.clear();
        UseExternalProgram(command);
        AddSequence("");
        AddDocumentOf(1, {"#FF2060C0"});
        const std::filesystem::path pidFile = m_temporaryFolder / "brx1.bmp.pid";
        std::filesystem::remove(pidFile);
        std::chrono::milliseconds ending{};
        HRESULT result = RunAndCancel([&] { return std::filesystem::exists(pidFile); }, &ending);
        EXPECT_EQ(result, HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED));
        EXPECT_LT(ending.count(), long(inkforge::kXpsToRasterCancelGraceMilliseconds + 2000));
        std::ifstream text(pidFile);
        pid_t pid = 0;
        ASSERT_TRUE(text >> pid);
        EXPECT_NE(kill(pid, 0), 0);
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>());
        EXPECT_EQ(m_writer->data.find("\x43\x91\xA1"), std::string::npos);  // no page record
        EXPECT_TRUE(m_writer->closed);
        platform::UnregisterPrinter(m_printer);
        m_printer = fixtures::RegisterDefaultPrinter(L"Print Filter Test");
        std::filesystem::remove_all(m_folder.Path() / "driver");
    }
}

// The rasterizer a job uses: the service where the system has a usable one,
// else the driver's program when it is there.
TEST(BrixXpsFilterRasterizer, ChoiceBySystemDriverAndProgram)
{
    using inkforge::Rasterizer;
    const struct {
        const char* system;  // major.minor.servicepack, "" when the system cannot be asked
        const wchar_t* serviceVersion;
        const wchar_t* program;  // the driver's .EXE, empty when it names none
        bool present;
        Rasterizer expected;
    } cases[] = {
        {"10.0.0", L"", L"", false, Rasterizer::Service},
        {"6.1.0", L"6.1.7600.16385", L"", false, Rasterizer::Service},  // the library is not asked
        {"6.1.0", L"", L"/drv/xpstoraster.exe", true, Rasterizer::Service},
        {"6.0.2", L"7.0.6002.18107", L"/drv/xpstoraster.exe", true, Rasterizer::Service},
        {"6.0.2", L"7.0.6002.18106", L"/drv/xpstoraster.exe", true, Rasterizer::ExternalProgram},
        {"6.0.2", L"8.0.6001.20000", L"/drv/xpstoraster.exe", true, Rasterizer::ExternalProgram},
        {"6.0.1", L"7.0.6002.18107", L"/drv/xpstoraster.exe", true, Rasterizer::ExternalProgram},
        {"5.1.3", L"7.0.6002.18107", L"/drv/xpstoraster.exe", true, Rasterizer::ExternalProgram},
        {"", L"", L"/drv/xpstoraster.exe", true, Rasterizer::ExternalProgram},
        {"6.0.1", L"", L"/drv/xpstoraster.exe", false, Rasterizer::None},
        {"6.0.1", L"", L"", false, Rasterizer::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " " + std::to_string(int(c.expected)));
        inkforge::SystemVersion system;
        unsigned major = 0, minor = 0, servicePack = 0;
        system.known = std::sscanf(c.system, "%u.%u.%u", &major, &minor, &servicePack) == 3;
        system.platformId = VER_PLATFORM_WIN32_NT;
        system.major = major;
        system.minor = minor;
        system.servicePackMajor = WORD(servicePack);
        int asked = 0;
        const bool usable = inkforge::IsXpsRasterizationServiceUsable(system, [&] {
            ++asked;
            return std::wstring(c.serviceVersion);
        });
        EXPECT_EQ(asked, major == 6 && minor == 0 && servicePack >= 2 ? 1 : 0);
        EXPECT_EQ(inkforge::ChooseRasterizer(usable, c.program, c.present), c.expected);
    }
    inkforge::SystemVersion otherPlatform;
    otherPlatform.known = true;
    otherPlatform.platformId = 1;
    otherPlatform.major = 10;
    EXPECT_FALSE(inkforge::IsXpsRasterizationServiceUsable(otherPlatform, [] { return std::wstring(); }));
}

// The system the filter is built on decides when it is created; a driver
// without its program on an old system fails before it prints anything.
TEST_F(BrixXpsFilterTest, NoRasterizerFailsTheJobAtOnce)
{
    fakes::CapturingConsumer log;
    ScopedEnvironment oldSystem("BRIX_SYSTEM_VERSION", "6.0.1");
    EXPECT_FALSE(inkforge::BrixXpsFilter::IsXpsRasterizationServiceUsable());
    AddSequence("");
    AddDocumentOf(1, {"#FF2060C0"});
    EXPECT_EQ(Run(), E_FAIL);
    EXPECT_TRUE(log.Contains("No rasterizer"));
    // What the driver package lacks: its program, and how it is run.
    EXPECT_TRUE(log.Contains("no file with the extension .EXE in its folder"));
    EXPECT_TRUE(log.Contains("/save <spooled XPS file> <page index> <bitmap file> 600"));
    EXPECT_TRUE(m_writer->data.empty());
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
