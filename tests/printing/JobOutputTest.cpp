// Whole jobs printed through xpspipe and the default pipeline, as the
// printer gets them: the job's collated copies come in job order, a document
// without pages (the booklet of a package of several documents) sends no PJL
// job, and every two-sided PJL job is whole sheets. The page records are
// decoded with the alla decoder or jbigkit and held against mutool's render
// of the placed pages.
#include "PrintDriver.h"
#include "PrintedPages.h"

#include <Corpus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace printtest {
namespace {

const char kThreeDocuments[] = "three-documents-mixed-sizes-tickets.xps";
// The user's ticket of a booklet.
const char kBookletTicket[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><psf:PrintTicket "
    "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
    "xmlns:ns0000=\"http://schemas.brixdriver.local/2010/printing/printschemakeywords\" version=\"1\">"
    "<psf:Feature name=\"ns0000:JobBooklet\"><psf:Option name=\"ns0000:ON\"/></psf:Feature>"
    "</psf:PrintTicket>";
const std::string kTrailer = "\x1b%-12345X@PJL EOJ\r\n";

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The stream holds jobs whole PJL jobs, each with its trailer.
void ExpectWholePjlJobs(const std::string& stream, size_t jobs)
{
    EXPECT_EQ(CountOf(stream, "@PJL ENTER LANGUAGE=BRIX\r\n"), jobs);
    EXPECT_EQ(CountOf(stream, kTrailer), jobs);
    if (jobs > 0) {
        ASSERT_GT(stream.size(), kTrailer.size());
        EXPECT_EQ(stream.substr(stream.size() - kTrailer.size() - 1), "\x42" + kTrailer);
    }
}

// The page records by PJL job.
std::map<std::uint32_t, std::vector<PageRecord>> ByJob(const std::vector<PageRecord>& pages)
{
    std::map<std::uint32_t, std::vector<PageRecord>> jobs;
    for (const PageRecord& page : pages) jobs[page.job].push_back(page);
    return jobs;
}

// A package of 21 documents of 2 and 1 pages in the folder, as another
// application wrote one.
std::string TwentyOneDocuments(const hosttest::TempFolder& folder)
{
    hosttest::PackageSpec spec;
    spec.pagesPerDocument = std::vector<int>(21, 2);
    std::fill(spec.pagesPerDocument.begin() + 17, spec.pagesPerDocument.end(), 1);
    const std::string path = folder.File("twenty-one.xps");
    hosttest::WriteFile(path, hosttest::MakeXps(spec));
    return path;
}

// Collated copies of the job: the three documents in job order, twice, each
// in a PJL job of its own; the second copy is the first one's page records
// with the page numbers running on, and prints the pages mutool draws.
TEST(JobOutput, TheJobsCopiesComeInJobOrder)
{
    BRIX_REQUIRE_CORPUS();
    hosttest::TempFolder folder;
    PrintDriver driver(folder);
    const std::string input = corpus::CopyTo(kThreeDocuments, folder.Path()).string();
    hosttest::RunResult result =
        driver.Print(input, folder.File("out.prn"), {"JobCopiesAllDocuments=2", "JobCollateAllDocuments=Collated"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string stream = hosttest::ReadFile(folder.File("out.prn"));
    ExpectWholePjlJobs(stream, 6);
    const std::vector<PageRecord> pages = ReadPageRecords(stream);
    ASSERT_EQ(pages.size(), 10u);
    const std::uint32_t jobs[] = {0, 1, 2, 2, 2, 3, 4, 5, 5, 5};
    const std::vector<InkImage> renders =
        RenderWithMutool(driver.PlacedPackage(), PrintDriver::kDpi / 6, folder.Path());
    ASSERT_EQ(renders.size(), 5u);
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page record " + std::to_string(i + 1));
        EXPECT_EQ(pages[i].job, jobs[i]);
        EXPECT_EQ(pages[i].number, i + 1);
        const PageRecord& first = pages[i % 5];
        EXPECT_EQ(pages[i].width, first.width);
        EXPECT_EQ(pages[i].height, first.height);
        EXPECT_TRUE(pages[i].data == first.data);
        const Comparison comparison = ComparePlaced(DecodePage(pages[i]), renders[i % 5], 8, 6.0, 50);
        EXPECT_GT(comparison.inkedCells, 0);
        EXPECT_EQ(comparison.missedCells, 0);
    }
}

// Two-sided, every PJL job is whole sheets: it starts on a front, sides
// alternate, and it ends on a back (a blank one where its pages are odd).
TEST(JobOutput, EveryTwoSidedPjlJobEndsOnAFullSheet)
{
    BRIX_REQUIRE_CORPUS();
    hosttest::TempFolder folder;
    PrintDriver driver(folder);
    const struct {
        const char* name;
        std::string input;
        size_t jobs;
    } cases[] = {
        {kThreeDocuments, corpus::CopyTo(kThreeDocuments, folder.Path()).string(), 3},
        {"21 documents", TwentyOneDocuments(folder), 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hosttest::RunResult result =
            driver.Print(c.input, folder.File("out.prn"), {"JobDuplexAllDocumentsContiguously=TwoSidedLongEdge"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string stream = hosttest::ReadFile(folder.File("out.prn"));
        ExpectWholePjlJobs(stream, c.jobs);
        const auto jobs = ByJob(ReadPageRecords(stream));
        EXPECT_EQ(jobs.size(), c.jobs);
        for (const auto& job : jobs) {
            EXPECT_EQ(job.second.size() % 2, 0u) << "PJL job " << job.first + 1;
            for (size_t i = 0; i < job.second.size(); ++i)
                EXPECT_EQ(job.second[i].side, i % 2 == 0 ? 1 : 2) << "PJL job " << job.first + 1 << ", page " << i + 1;
        }
    }
}

// A booklet of a package of several documents: every sheet side goes into
// the last document, and the earlier documents send no PJL job.
TEST(JobOutput, ABookletOfSeveralDocumentsIsOnePjlJob)
{
    BRIX_REQUIRE_CORPUS();
    hosttest::TempFolder folder;
    PrintDriver driver(folder);
    const std::string ticket = folder.File("booklet.xml");
    hosttest::WriteFile(ticket, kBookletTicket);
    const struct {
        const char* name;
        std::string input;
        size_t sides;
    } cases[] = {
        {kThreeDocuments, corpus::CopyTo(kThreeDocuments, folder.Path()).string(), 4},
        {"21 documents", TwentyOneDocuments(folder), 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hosttest::RunResult result = driver.Print(c.input, folder.File("out.prn"),
                                                  {"JobDuplexAllDocumentsContiguously=TwoSidedLongEdge"}, ticket);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string stream = hosttest::ReadFile(folder.File("out.prn"));
        ExpectWholePjlJobs(stream, 1);
        const std::vector<PageRecord> pages = ReadPageRecords(stream);
        ASSERT_EQ(pages.size(), c.sides);
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].side, i % 2 == 0 ? 1 : 2);
            EXPECT_GT(DecodePage(pages[i]).width, 0);
        }
    }
}

}  // namespace
}  // namespace printtest
