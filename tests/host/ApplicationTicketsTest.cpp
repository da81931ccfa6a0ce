// Jobs with the tickets real applications write, and with tickets far larger
// than any real one, through the embedded default pipeline.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace hosttest {
namespace {

const std::string Framework = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
const std::string Keywords = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A document ticket as another application writes it: version "1.0" and an
// element of its own namespace under the root.
std::string ApplicationTicket(int document)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><psf:PrintTicket xmlns:psf=\"" + Framework +
           "\" xmlns:psk=\"" + Keywords + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:ed=\"urn:example:editor:printing\" version=\"1.0\">"
           "<ed:DocumentSettings ed:revision=\"3\"><ed:Name>Section " + std::to_string(document) +
           "</ed:Name></ed:DocumentSettings>"
           "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\"/></psf:Feature>"
           "<psf:Feature name=\"psk:PageOutputColor\"><psf:Option name=\"psk:Color\"/></psf:Feature>"
           "</psf:PrintTicket>";
}

// A ticket of count trivial features.
std::string HugeTicket(int count)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><psf:PrintTicket xmlns:psf=\"" + Framework +
                       "\" xmlns:psk=\"" + Keywords + "\" xmlns:ns0000=\"urn:example:private\" version=\"1\">";
    for (int i = 0; i < count; ++i)
        text += "<psf:Feature name=\"ns0000:PageSetting" + std::to_string(i) + "\"><psf:Option name=\"ns0000:On\"/>"
                "</psf:Feature>";
    return text + "</psf:PrintTicket>";
}

// The package with the given document tickets, named by document number.
std::string PackageWithDocumentTickets(const std::vector<int>& pagesPerDocument,
                                       const std::function<std::string(int)>& ticket)
{
    PackageSpec spec;
    spec.pagesPerDocument = pagesPerDocument;
    std::vector<ZipEntry> entries = MakeXpsEntries(spec);
    for (ZipEntry& entry : entries) {
        const std::string suffix = "/Metadata/Document_PT.xml";
        if (entry.name.size() <= suffix.size() || entry.name.compare(entry.name.size() - suffix.size(), suffix.size(), suffix))
            continue;
        entry.bytes = ticket(std::stoi(entry.name.substr(std::string("Documents/").size())));
    }
    return MakeZip(entries);
}

// The embedded driver package with the part filters only: the job leaves as
// the XPS package foldwright sends on.
void WritePartFilterDriver(const std::string& folder)
{
    std::string source = std::string(BRIX_SOURCE_DIR) + "/driver/default/";
    mkdir(folder.c_str(), 0700);
    for (const char* name : {"brix.ini", "capabilities.xml", "brix-defaultticket.xml"})
        WriteFile(folder + "/" + name, ReadFile(source + name));
    std::string config = ReadFile(source + "brix-pipelineconfig.xml");
    config.erase(config.find("  <Filter dll=\"libspooltap.so\""), config.find("</Filters>") - config.find("  <Filter dll=\"libspooltap.so\""));
    WriteFile(folder + "/brix-pipelineconfig.xml", config);
}

class ApplicationTicketsTest : public ::testing::Test {
protected:
    std::string Input() const { return m_folder.File("input.xps"); }
    std::string Output() const { return m_folder.File("output.prn"); }

    TempFolder m_folder;
};

// A package modelled on one of 21 documents and 38 pages that another
// application wrote: every document and every page passes the filters that
// read the tickets (the print filter's ticket path is theirs; rasterizing 38
// pages would only cost time here), and a short one prints.
TEST_F(ApplicationTicketsTest, PackageOfAnotherApplicationPrintsEveryPage)
{
    std::vector<int> pages(21, 2);
    std::fill(pages.begin() + 17, pages.end(), 1);
    WriteFile(Input(), PackageWithDocumentTickets(pages, ApplicationTicket));
    WritePartFilterDriver(m_folder.File("driver"));
    RunResult result = RunProgram({XPSPIPE_PATH, "--driver", m_folder.File("driver"), "--modules",
                                   BRIX_BINARY_DIR "/modules", Input(), m_folder.File("output.xps")},
                                  m_folder.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    size_t documents = 0, fixedPages = 0;
    for (const ZipEntry& entry : ReadZip(ReadFile(m_folder.File("output.xps")))) {
        documents += entry.name.size() > 5 && entry.name.compare(entry.name.size() - 5, 5, ".fdoc") == 0;
        fixedPages += entry.name.size() > 6 && entry.name.compare(entry.name.size() - 6, 6, ".fpage") == 0;
    }
    EXPECT_EQ(documents, 21u);
    EXPECT_EQ(fixedPages, 38u);

    WriteFile(Input(), PackageWithDocumentTickets({2, 1}, ApplicationTicket));
    result = RunProgram({XPSPIPE_PATH, "--modules", BRIX_BINARY_DIR "/modules", Input(), Output()}, m_folder.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string stream = ReadFile(Output());
    EXPECT_EQ(CountOf(stream, "@PJL ENTER LANGUAGE=BRIX"), 2u);
    EXPECT_EQ(CountOf(stream, std::string("\x43\x91\xA1", 3)), 3u);  // Brix page records
}

// A cancel reaches a job that is merging tickets: it ends at once and leaves
// no output.
TEST_F(ApplicationTicketsTest, TerminationEndsAJobMergingAHugeTicket)
{
    const std::string huge = HugeTicket(10000);
    WriteFile(Input(), PackageWithDocumentTickets({1, 1, 1, 1}, [&](int) { return huge; }));
    pid_t child = StartJob({"--modules", BRIX_BINARY_DIR "/modules", Input(), Output()}, m_folder);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the job ended before it was cancelled";
    auto cancelled = std::chrono::steady_clock::now();
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - cancelled).count();
    // Without the cancel the job would merge for minutes.
    EXPECT_LT(seconds, 3.0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_FALSE(Exists(Output()));
    for (const std::string& name : m_folder.List()) EXPECT_EQ(name.find(".xpspipe-"), std::string::npos) << name;
}

}  // namespace
}  // namespace hosttest
