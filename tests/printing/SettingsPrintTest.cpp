// Settings as users give them, read back from the printer stream: the
// document's own tickets against -o and --ticket, every option and bound
// that --list-options offers, booklets and posters from -o alone.
#include "PrintDriver.h"
#include "PrintedPages.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

namespace printtest {
namespace {

using hosttest::Exists;
using hosttest::MakeXps;
using hosttest::MakeXpsEntries;
using hosttest::MakeZip;
using hosttest::PackageSpec;
using hosttest::ReadFile;
using hosttest::RunProgram;
using hosttest::RunResult;
using hosttest::WriteFile;
using hosttest::ZipEntry;

const std::string kTicketStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><psf:PrintTicket "
    "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "version=\"1\">";

std::string Ticket(const std::string& settings)
{
    return kTicketStart + settings + "</psf:PrintTicket>";
}

std::string Feature(const std::string& feature, const std::string& option)
{
    return "<psf:Feature name=\"psk:" + feature + "\"><psf:Option name=\"psk:" + option + "\"/></psf:Feature>";
}

std::string Count(const std::string& parameter, const std::string& value)
{
    return "<psf:ParameterInit name=\"psk:" + parameter + "\"><psf:Value xsi:type=\"xsd:integer\">" + value +
           "</psf:Value></psf:ParameterInit>";
}

// The entry's part without the ticket it names: the ticket and its
// relationship go.
void RemoveTicket(std::vector<ZipEntry>& entries, const std::string& ticket)
{
    const size_t metadata = ticket.rfind("Metadata/");
    const std::string folder = ticket.substr(0, metadata), target = ticket.substr(metadata) + "\"";
    size_t removed = 0;
    for (ZipEntry& entry : entries) {
        const size_t at = entry.bytes.find(target);
        if (entry.name.compare(0, folder.size(), folder) != 0 || entry.name.find("_rels/") == std::string::npos ||
            at == std::string::npos)
            continue;
        const size_t start = entry.bytes.rfind("<Relationship ", at);
        entry.bytes.erase(start, entry.bytes.find("/>", at) + 2 - start);
        ++removed;
    }
    const size_t before = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const ZipEntry& entry) { return entry.name == ticket; }),
                  entries.end());
    EXPECT_EQ(before - entries.size(), 1u) << ticket;
    EXPECT_EQ(removed, 1u) << ticket;
}

// A package of documents of the given page counts; tickets by part name
// ("Metadata/Job_PT.xml", "Documents/1/Metadata/Document_PT.xml",
// "Documents/1/Metadata/Page1_PT.xml") replace the package's empty ones, an
// empty text leaves the part without a ticket.
std::string Package(const std::vector<int>& pagesPerDocument,
                    const std::vector<std::pair<std::string, std::string>>& tickets = {})
{
    PackageSpec spec;
    spec.pagesPerDocument = pagesPerDocument;
    std::vector<ZipEntry> entries = MakeXpsEntries(spec);
    for (const auto& ticket : tickets) {
        if (ticket.second.empty()) {
            RemoveTicket(entries, ticket.first);
            continue;
        }
        bool found = false;
        for (ZipEntry& entry : entries)
            if (entry.name == ticket.first) entry.bytes = ticket.second, found = true;
        EXPECT_TRUE(found) << ticket.first;
    }
    return MakeZip(entries);
}

// A package of one document with the given page count.
std::string Package(int pages, const std::vector<std::pair<std::string, std::string>>& tickets = {})
{
    return Package(std::vector<int>{pages}, tickets);
}

class SettingsPrintTest : public ::testing::Test {
protected:
    SettingsPrintTest() : m_driver(m_folder) { setenv("BRIX_DRIVE_ROOT", m_folder.File("drives").c_str(), 1); }
    ~SettingsPrintTest() override { unsetenv("BRIX_DRIVE_ROOT"); }

    // xpspipe with the test's driver at 300 dpi (600 where asked), one thread
    // per job; arguments go before the input and output.
    RunResult Print(const std::string& package, const std::vector<std::string>& arguments, const std::string& name,
                    bool dpi600 = false) const
    {
        WriteFile(m_folder.File(name + ".xps"), package);
        std::vector<std::string> argv = {XPSPIPE_PATH, "--quiet", "--replace", "--jobs", "1",
                                         "--driver", m_folder.File("driver"), "--modules", BRIX_BINARY_DIR "/modules"};
        if (!dpi600) argv.insert(argv.end(), {"-o", "PageResolution=DPI300"});
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        argv.push_back(m_folder.File(name + ".xps"));
        argv.push_back(m_folder.File(name + ".prn"));
        return RunProgram(argv, m_folder.Path());
    }
    std::string Output(const std::string& name) const { return ReadFile(m_folder.File(name + ".prn")); }

    hosttest::TempFolder m_folder;
    PrintDriver m_driver;
};

// A page's, or a document's, own setting holds under the user's job-wide one,
// whether that comes from -o or from --ticket.
TEST_F(SettingsPrintTest, NarrowerTicketsOfTheDocumentHold)
{
    const std::string bins = Package(2, {{"Documents/1/Metadata/Page1_PT.xml", Ticket(Feature("PageInputBin", "Manual"))}});
    WriteFile(m_folder.File("autoselect.xml"), Ticket(Feature("JobInputBin", "AutoSelect")));
    for (const std::vector<std::string>& user : {std::vector<std::string>{"-o", "JobInputBin=AutoSelect"},
                                                 std::vector<std::string>{"--ticket", m_folder.File("autoselect.xml")}}) {
        SCOPED_TRACE(user[0]);
        RunResult result = Print(bins, user, "bins");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::vector<PageRecord> pages = ReadPageRecords(Output("bins"));
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].tray, 1);  // manual feed
        EXPECT_EQ(pages[1].tray, 0);  // the automatic tray
    }
    // -o that names the page's own keyword wins over it.
    RunResult tray1 = Print(bins, {"-o", "PageInputBin=Tray1"}, "bins");
    ASSERT_EQ(tray1.exitCode, 0) << tray1.err;
    std::vector<PageRecord> pages = ReadPageRecords(Output("bins"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].tray, 2);
    EXPECT_EQ(pages[1].tray, 2);

    const std::string oneSided = Package(2, {{"Documents/1/Metadata/Document_PT.xml", Ticket(Feature("DocumentDuplex", "OneSided"))}});
    RunResult duplex = Print(oneSided, {"-o", "JobDuplexAllDocumentsContiguously=TwoSidedLongEdge"}, "duplex");
    ASSERT_EQ(duplex.exitCode, 0) << duplex.err;
    for (const PageRecord& page : ReadPageRecords(Output("duplex"))) EXPECT_EQ(page.side, 0) << page.number;

    const std::string uncollated = Package(
        2, {{"Documents/1/Metadata/Document_PT.xml",
             Ticket(Feature("DocumentCollate", "Uncollated") + Count("DocumentCopiesAllPages", "2"))}});
    RunResult copies = Print(uncollated, {"-o", "JobCopiesAllDocuments=3", "-o", "JobCollateAllDocuments=Collated"}, "copies");
    ASSERT_EQ(copies.exitCode, 0) << copies.err;
    EXPECT_NE(Output("copies").find("@PJL SET COPIES=2\r\n"), std::string::npos);
    EXPECT_EQ(ReadPageRecords(Output("copies")).size(), 2u);  // the printer makes the copies
}

// A setting of one document's or page's ticket stays with it: the next
// document or page, whose ticket does not name the feature, prints as the
// job and the driver's defaults say (colour), not in the grey before it.
TEST_F(SettingsPrintTest, ASettingDoesNotReachTheNextDocumentOrPage)
{
    const std::string grey = Ticket(Feature("PageOutputColor", "Grayscale"));
    const struct {
        const char* name;
        std::vector<int> pagesPerDocument;
        std::vector<std::pair<std::string, std::string>> tickets;
        std::vector<bool> greyPages;  // per page, in job order
        std::vector<bool> greyJobs;   // per PJL job
    } cases[] = {
        {"document 2 grey, document 3 without a ticket",
         {1, 1, 1},
         {{"Documents/2/Metadata/Document_PT.xml", grey}, {"Documents/3/Metadata/Document_PT.xml", ""}},
         {false, true, false},
         {false, true, false}},
        {"document 2 grey, document 3 and its page without tickets",
         {1, 1, 1},
         {{"Documents/2/Metadata/Document_PT.xml", grey},
          {"Documents/3/Metadata/Document_PT.xml", ""},
          {"Documents/3/Metadata/Page1_PT.xml", ""}},
         {false, true, false},
         {false, true, false}},
        {"document 2 grey, document 3's empty ticket",
         {1, 1, 1},
         {{"Documents/2/Metadata/Document_PT.xml", grey}},
         {false, true, false},
         {false, true, false}},
        {"page 1 grey, page 2 without a ticket",
         {2},
         {{"Documents/1/Metadata/Page1_PT.xml", grey}, {"Documents/1/Metadata/Page2_PT.xml", ""}},
         {true, false},
         {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult result = Print(Package(c.pagesPerDocument, c.tickets), {}, "grey");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string stream = Output("grey");
        const std::vector<PageRecord> pages = ReadPageRecords(stream);
        ASSERT_EQ(pages.size(), c.greyPages.size());
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i].imageType != 0x8B, c.greyPages[i]) << "page " << i + 1;
        // The PJL header of each document says how it is rendered.
        std::vector<std::string> headers;
        for (size_t at = stream.find("@PJL JOB"); at != std::string::npos; at = stream.find("@PJL JOB", at + 1))
            headers.push_back(stream.substr(at, stream.find("@PJL ENTER LANGUAGE=BRIX", at) - at));
        ASSERT_EQ(headers.size(), c.greyJobs.size());
        for (size_t j = 0; j < headers.size(); ++j) {
            const bool greyHeader = headers[j].find("@PJL SET RENDERMODE=GRAYSCALE\r\n") != std::string::npos;
            EXPECT_EQ(greyHeader, c.greyJobs[j]) << "PJL job " << j + 1 << ":\n" << headers[j];
        }
    }
}

// The N-up and layout filters read their tickets the same way: two pages per
// sheet for document 2 leave document 3, without a ticket, one page a sheet.
TEST_F(SettingsPrintTest, ADocumentsNupDoesNotReachTheNextDocument)
{
    const std::string twoUp =
        Ticket("<psf:Feature name=\"psk:DocumentNUp\"><psf:Option><psf:ScoredProperty name=\"psk:PagesPerSheet\">"
               "<psf:Value xsi:type=\"xsd:integer\">2</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>");
    RunResult result = Print(Package({2, 2, 2}, {{"Documents/2/Metadata/Document_PT.xml", twoUp},
                                                 {"Documents/3/Metadata/Document_PT.xml", ""}}),
                             {}, "nup");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::uint32_t> jobs;
    for (const PageRecord& page : ReadPageRecords(Output("nup"))) jobs.push_back(page.job);
    EXPECT_EQ(jobs, (std::vector<std::uint32_t>{0, 0, 1, 2, 2}));
}

// What -o names wins over the package's own tickets; --ticket gives way to them.
TEST_F(SettingsPrintTest, CommandLineWinsOverThePackagesTickets)
{
    const std::string hello = ReadFile(BRIX_SOURCE_DIR "/samples/hello.xps");
    RunResult result = Print(hello, {"-o", "PageMediaSize=ISOA5", "-o", "PageOutputColor=Monochrome"}, "hello");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<PageRecord> pages = ReadPageRecords(Output("hello"));
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0].paper, 0x0f);  // A5
    EXPECT_NE(pages[0].imageType, 0x8B);  // not in colour
    EXPECT_NE(Output("hello").find("@PJL SET RENDERMODE=GRAYSCALE\r\n"), std::string::npos);

    const std::string oneCopy = Package(1, {{"Metadata/Job_PT.xml", Ticket(Count("JobCopiesAllDocuments", "1"))}});
    RunResult copies = Print(oneCopy, {"-o", "JobCopiesAllDocuments=3", "-o", "JobCollateAllDocuments=Uncollated"}, "copies");
    ASSERT_EQ(copies.exitCode, 0) << copies.err;
    EXPECT_NE(Output("copies").find("@PJL SET COPIES=3\r\n"), std::string::npos);

    WriteFile(m_folder.File("three.xml"), Ticket(Count("JobCopiesAllDocuments", "3") + Feature("JobCollateAllDocuments", "Uncollated")));
    RunResult ticket = Print(oneCopy, {"--ticket", m_folder.File("three.xml")}, "ticket");
    ASSERT_EQ(ticket.exitCode, 0) << ticket.err;
    EXPECT_NE(Output("ticket").find("@PJL SET COPIES=1\r\n"), std::string::npos);
}

// JBIG: the option alone brings the default's alignment, and a colour page
// prints in grey through the screen.
TEST_F(SettingsPrintTest, JbigOnAColourPage)
{
    RunResult result = Print(Package(1), {"-o", "JobCompress=Type3"}, "jbig", true);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<PageRecord> pages = ReadPageRecords(Output("jbig"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].compression, 5);
    EXPECT_EQ(pages[0].linePixels, 4968u);  // A4's 4961 pixels aligned to 8 bytes
    EXPECT_NE(Output("jbig").find("@PJL SET RENDERMODE=GRAYSCALE\r\n"), std::string::npos);
    InkImage ink = DecodePage(pages[0]);
    size_t inked = 0;
    for (std::uint8_t value : ink.ink) inked += value != 0;
    EXPECT_GT(inked, 1000u);
}

// Values outside the capabilities' range: refused from -o, held with a
// warning from --ticket.
TEST_F(SettingsPrintTest, RangesOfTheCommandLineAndOfTheTicket)
{
    RunResult refused = Print(Package(1), {"-o", "JobCopiesAllDocuments=1000"}, "refused");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("JobCopiesAllDocuments=1000 is outside the range the driver offers (1..999)"),
              std::string::npos) << refused.err;
    EXPECT_FALSE(Exists(m_folder.File("refused.prn")));

    WriteFile(m_folder.File("zero.xml"), Ticket(Count("JobCopiesAllDocuments", "0")));
    RunResult held = Print(Package(1), {"--ticket", m_folder.File("zero.xml")}, "held");
    ASSERT_EQ(held.exitCode, 0) << held.err;
    EXPECT_NE(held.err.find("warning: " + m_folder.File("zero.xml") +
                            ": JobCopiesAllDocuments 0 is outside the range the driver offers (1..999); 1 is used"),
              std::string::npos) << held.err;
}

TEST_F(SettingsPrintTest, BookletAndPosterFromTheCommandLine)
{
    RunResult booklet = Print(Package(4), {"-o", "JobBooklet=ON"}, "booklet");
    ASSERT_EQ(booklet.exitCode, 0) << booklet.err;
    std::vector<PageRecord> sides = ReadPageRecords(Output("booklet"));
    ASSERT_EQ(sides.size(), 2u);  // one sheet folded, both sides
    for (size_t i = 0; i < sides.size(); ++i) {
        EXPECT_EQ(sides[i].side, i % 2 == 0 ? 1 : 2) << i;
        InkImage ink = DecodePage(sides[i]);
        // Two pages on each side, one in each half.
        size_t top = 0, bottom = 0;
        for (int y = 0; y < ink.height; ++y)
            for (int x = 0; x < ink.width; ++x) (y < ink.height / 2 ? top : bottom) += ink.At(x, y) != 0;
        EXPECT_GT(top, 100u) << i;
        EXPECT_GT(bottom, 100u) << i;
    }

    RunResult poster = Print(Package(1), {"-o", "JobPoster=ON", "-o", "JobPosterSize=_2X2"}, "poster");
    ASSERT_EQ(poster.exitCode, 0) << poster.err;
    std::vector<PageRecord> sheets = ReadPageRecords(Output("poster"));
    ASSERT_EQ(sheets.size(), 4u);
    for (const PageRecord& sheet : sheets) EXPECT_EQ(sheet.side, 0) << sheet.number;

    // A ticket asking for a poster with duplex is refused, naming both.
    WriteFile(m_folder.File("poster.xml"),
              Ticket(Feature("JobDuplexAllDocumentsContiguously", "TwoSidedLongEdge") +
                     "<psf:Feature xmlns:ns0000=\"http://schemas.brixdriver.local/2010/printing/printschemakeywords\" "
                     "name=\"ns0000:JobPoster\"><psf:Option name=\"ns0000:ON\"/></psf:Feature>"));
    RunResult refused = Print(Package(1), {"--ticket", m_folder.File("poster.xml")}, "refused");
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("JobPoster ON needs one-sided printing"), std::string::npos) << refused.err;
    EXPECT_FALSE(Exists(m_folder.File("refused.prn")));
}

// A document's or a page's own ticket that does not declare the keywords
// namespace as "psk" (an empty ticket with no declaration at all, or one that
// binds it to another prefix) prints, under every setting that makes sheetguard
// rewrite that ticket, as the same ticket written with "psk" does.
TEST_F(SettingsPrintTest, TicketsWithoutThePskPrefixTakeTheSettingsThatRewriteThem)
{
    const std::string framework = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
    const std::string keywords = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
    struct Part {
        const char* name;
        const char* bin;  // the input bin keyword of its scope
        const char* other;
    };
    // The other part's ticket declares psk, so only the part under test differs.
    const Part parts[] = {{"Documents/1/Metadata/Document_PT.xml", "DocumentInputBin", "Documents/1/Metadata/Page1_PT.xml"},
                          {"Documents/1/Metadata/Page1_PT.xml", "PageInputBin", "Documents/1/Metadata/Document_PT.xml"}};
    struct Setting {
        std::vector<std::string> options;
        int paper;  // the page record's paper code, -1 where the reference decides alone
    };
    const Setting settings[] = {
        {{"-o", "PageOrientation=Landscape"}, -1},
        {{"-o", "JobOutputPaperSize=ISOA5"}, 0x0f},
        {{"-o", "PageOrientation=Landscape", "-o", "JobOutputPaperSize=ISOA6"}, -1},
        {{"-o", "PageMediaSize=CustomMediaSize", "-o", "PageMediaSizeMediaSizeWidth=200000", "-o",
          "PageMediaSizeMediaSizeHeight=150000"},
         -1},
        {{"-o", "PageScaling=FitApplicationBleedSizeToPageImageableSize", "-o", "JobOutputPaperSize=ISOA5"}, 0x0f},
    };
    for (const Part& part : parts) {
        const std::string bin = part.bin;
        struct Variant {
            const char* label;
            std::string ticket;
            std::string reference;  // the same ticket with the psk prefix
        };
        const Variant variants[] = {
            {"undeclared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><psf:PrintTicket xmlns:psf=\"" + framework +
                               "\" version=\"1\"/>",
             Ticket("")},
            {"other prefix",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><psf:PrintTicket xmlns:psf=\"" + framework + "\" xmlns:k=\"" +
                 keywords + "\" version=\"1\"><psf:Feature name=\"k:" + bin +
                 "\"><psf:Option name=\"k:Manual\"/></psf:Feature></psf:PrintTicket>",
             Ticket(Feature(bin, "Manual"))},
        };
        for (const Variant& variant : variants) {
            for (const Setting& setting : settings) {
                std::string trace = std::string(part.name) + ", " + variant.label + ",";
                for (const std::string& option : setting.options) trace += " " + option;
                SCOPED_TRACE(trace);
                RunResult reference =
                    Print(Package(1, {{part.other, Ticket("")}, {part.name, variant.reference}}), setting.options,
                          "reference");
                ASSERT_EQ(reference.exitCode, 0) << reference.err;
                RunResult result =
                    Print(Package(1, {{part.other, Ticket("")}, {part.name, variant.ticket}}), setting.options, "variant");
                EXPECT_EQ(result.exitCode, 0) << result.err;
                if (result.exitCode != 0) continue;
                std::vector<PageRecord> expected = ReadPageRecords(Output("reference"));
                std::vector<PageRecord> pages = ReadPageRecords(Output("variant"));
                ASSERT_EQ(pages.size(), 1u);
                ASSERT_EQ(expected.size(), 1u);
                EXPECT_EQ(pages[0].width, expected[0].width);
                EXPECT_EQ(pages[0].height, expected[0].height);
                EXPECT_EQ(pages[0].paper, expected[0].paper);
                EXPECT_EQ(pages[0].tray, expected[0].tray);
                EXPECT_TRUE(pages[0].data == expected[0].data);
                if (setting.paper >= 0) {
                    EXPECT_EQ(pages[0].paper, setting.paper);
                }
                if (variant.reference != Ticket("")) {
                    EXPECT_EQ(pages[0].tray, 1);  // the ticket's manual feed
                }
            }
        }
    }
}

struct Offered {
    std::string setting;  // Name=Value
    std::string feature;  // what a refusal must name
    int exitCode;         // 0: prints or is refused naming the feature; 2: refused with range
    std::string range;
};

// Every line of --list-options as settings to try: each option, each
// parameter's bounds, and one past each bound.
std::vector<Offered> OfferedSettings(const std::string& list)
{
    std::vector<Offered> offered;
    std::istringstream lines(list);
    std::string line;
    while (std::getline(lines, line)) {
        size_t slash = line.find('/'), colon = line.find(": ");
        if (slash == std::string::npos || colon == std::string::npos) continue;
        std::string name = line.substr(0, slash);
        std::string feature = name.substr(name.rfind('.') == std::string::npos ? 0 : name.rfind('.') + 1);
        std::istringstream rest(line.substr(colon + 2));
        std::string word;
        rest >> word;
        if (word == "integer") {
            std::string range;
            rest >> range;
            if (!range.empty() && range.back() == ',') range.pop_back();
            size_t dots = range.find("..");
            long long minimum = std::stoll(range.substr(0, dots)), maximum = std::stoll(range.substr(dots + 2));
            offered.push_back({name + "=" + std::to_string(minimum), feature, 0, ""});
            offered.push_back({name + "=" + std::to_string(maximum), feature, 0, ""});
            offered.push_back({name + "=" + std::to_string(minimum - 1), feature, 2, range});
            offered.push_back({name + "=" + std::to_string(maximum + 1), feature, 2, range});
            continue;
        }
        for (std::istringstream options(line.substr(colon + 2)); options >> word;)
            offered.push_back({name + "=" + (word[0] == '*' ? word.substr(1) : word), feature, 0, ""});
    }
    return offered;
}

TEST_F(SettingsPrintTest, EveryOfferedOptionAndBoundPrintsOrIsRefused)
{
    RunResult list = RunProgram({XPSPIPE_PATH, "--driver", m_folder.File("driver"), "--list-options"}, m_folder.Path());
    ASSERT_EQ(list.exitCode, 0) << list.err;
    for (const char* feature : {"\nJobBooklet/", "\nJobBookletBindDirection/", "\nJobPoster/", "\nJobPosterSize/"})
        EXPECT_NE(("\n" + list.out).find(feature), std::string::npos) << feature;
    std::vector<Offered> offered = OfferedSettings(list.out);
    ASSERT_GT(offered.size(), 150u);
    // One page, with empty tickets at every level that declare the keyword
    // prefix, as applications write them.
    const std::string package = Package(1, {{"Metadata/Job_PT.xml", Ticket("")},
                                            {"Documents/1/Metadata/Document_PT.xml", Ticket("")},
                                            {"Documents/1/Metadata/Page1_PT.xml", Ticket("")}});
    WriteFile(m_folder.File("one.xps"), package);

    std::atomic<size_t> next{0};
    std::mutex failures;
    std::vector<std::string> problems, refusals;
    size_t printed = 0, refused = 0;
    auto work = [&](int worker) {
        // Each worker runs its jobs in a folder of its own.
        const std::string folder = m_folder.File("walk" + std::to_string(worker));
        mkdir(folder.c_str(), 0700);
        const std::string output = folder + "/out.prn";
        for (size_t i = next++; i < offered.size(); i = next++) {
            const Offered& c = offered[i];
            unlink(output.c_str());
            RunResult result = RunProgram({XPSPIPE_PATH, "--quiet", "--jobs", "1", "--driver", m_folder.File("driver"),
                                           "--modules", BRIX_BINARY_DIR "/modules", "-o", "PageResolution=DPI300",
                                           "-o", c.setting, m_folder.File("one.xps"), output},
                                          folder);
            std::string problem;
            if (c.exitCode == 2) {
                if (result.exitCode != 2 || result.err.find("(" + c.range + ")") == std::string::npos || Exists(output))
                    problem = "not refused with its range: " + result.err;
            } else if (result.exitCode == 0) {
                if (ReadPageRecords(ReadFile(output)).empty()) problem = "printed no page";
            } else if (result.err.find(c.feature) == std::string::npos || Exists(output)) {
                problem = "refused without naming " + c.feature + ": " + result.err;
            }
            std::lock_guard<std::mutex> lock(failures);
            if (!problem.empty()) problems.push_back(c.setting + ": " + problem);
            (result.exitCode == 0 ? printed : refused) += 1;
            if (result.exitCode != 0 && c.exitCode == 0) refusals.push_back(c.setting + ": " + result.err);
        }
    };
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 4; ++worker) workers.emplace_back(work, worker);
    for (std::thread& worker : workers) worker.join();
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
    EXPECT_GT(printed, offered.size() / 2);
    std::printf("%zu settings: %zu printed, %zu refused\n", offered.size(), printed, refused);
    for (const std::string& refusal : refusals) std::printf("refused: %s", refusal.c_str());
}

}  // namespace
}  // namespace printtest
