// The installed tree as CUPS uses it: installed into a temporary prefix,
// moved elsewhere, and documents of the corpus printed by cupsfilter through
// the installed PPD, MIME rules and filter, with the spooler's own option
// names. The printer streams are read back and their pages decoded.
#include "../host/TestSupport.h"
#include "../printing/PrintedPages.h"
#include "Corpus.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using hosttest::RunResult;
using printtest::PageRecord;

const char kCupsFilter[] = "/usr/sbin/cupsfilter";
const char kSlides[] = "presentation-3slides-4x3.xps";  // 3 pages without tickets of their own

// cupsfilter run as root refuses filters that others could change: the file
// and the folder that holds it must belong to root, be writable by neither
// group nor others and not be setuid (and the path holds no "../").
void RestrictPermissions(const fs::path& tree)
{
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        fs::permissions(entry.path(), fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
        if (geteuid() == 0) {
            EXPECT_EQ(lchown(entry.path().c_str(), 0, 0), 0) << entry.path();
        }
    }
    fs::permissions(tree, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
}

class CupsFilterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder.reset(new hosttest::TempFolder);
        const std::string staged = s_folder->File("staged");
        RunResult install = hosttest::RunProgram({CMAKE_COMMAND, "--install", BRIX_BINARY_DIR, "--prefix", staged},
                                                 s_folder->Path());
        ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
        // Moved away from where it was installed: nothing may point back.
        fs::create_directories(s_folder->File("moved"));
        s_tree = s_folder->File("moved/brix");
        fs::rename(staged, s_tree);
        RestrictPermissions(s_tree);
        s_conf = s_folder->File("conf");
        fs::create_directories(s_conf);
        hosttest::WriteFile(s_conf + "/cups-files.conf",
                            "ServerBin " + s_tree + "/lib/cups\nDataDir " + s_tree + "/share/cups\n");
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override
    {
        if (!hosttest::Exists(kCupsFilter)) GTEST_SKIP() << "no " << kCupsFilter << " (Debian package cups)";
    }

    // cupsfilter with the installed PPD and every filter it names, printing
    // the file to the printer's stream; copies is -n.
    RunResult Print(const std::string& file, const std::vector<std::string>& options, int copies = 1,
                    const std::string& ppd = std::string()) const
    {
        std::vector<std::string> argv = {kCupsFilter, "-c", s_conf + "/cups-files.conf", "-p",
                                         ppd.empty() ? s_tree + "/share/ppd/brix/brix.ppd" : ppd, "-m", "printer/brix",
                                         "-e"};
        if (copies != 1) argv.insert(argv.end(), {"-n", std::to_string(copies)});
        for (const std::string& option : options) argv.insert(argv.end(), {"-o", option});
        argv.push_back(file);
        return hosttest::RunProgram(argv, m_work.Path());
    }

    std::string Corpus(const std::string& name) const { return corpus::CopyTo(name, m_work.Path()).string(); }

    static std::unique_ptr<hosttest::TempFolder> s_folder;
    static std::string s_tree;
    static std::string s_conf;
    hosttest::TempFolder m_work;
};

std::unique_ptr<hosttest::TempFolder> CupsFilterTest::s_folder;
std::string CupsFilterTest::s_tree;
std::string CupsFilterTest::s_conf;

bool IsColour(const PageRecord& page) { return page.imageType == 0x8B; }

// The share of pixels with ink in a rectangle of the page given in fractions.
double InkIn(const printtest::InkImage& image, double left, double top, double right, double bottom)
{
    size_t inked = 0, all = 0;
    for (int y = int(top * image.height); y < int(bottom * image.height); y += 4)
        for (int x = int(left * image.width); x < int(right * image.width); x += 4, ++all)
            inked += image.At(x, y) > 32;
    return all ? double(inked) / double(all) : 0;
}

struct Printed {
    RunResult run;
    std::vector<PageRecord> pages;
};

TEST_F(CupsFilterTest, SpoolerOptionsReachThePages)
{
    BRIX_REQUIRE_CORPUS();
    const std::string slides = Corpus(kSlides);
    auto print = [&](const std::vector<std::string>& options, int copies = 1) {
        Printed printed{Print(slides, options, copies), {}};
        EXPECT_EQ(printed.run.exitCode, 0) << printed.run.err;
        if (printed.run.exitCode == 0) printed.pages = printtest::ReadPageRecords(printed.run.out);
        return printed;
    };

    // As the driver prints it by default: three A4 colour pages, one-sided.
    // Options CUPS passes that the driver does not know are left alone.
    Printed plain = print({"frobnicate=yes", "job-uuid=urn:uuid:0", "Stapling=On"});
    ASSERT_EQ(plain.pages.size(), 3u) << plain.run.err;
    for (const PageRecord& page : plain.pages) {
        EXPECT_TRUE(IsColour(page));
        EXPECT_EQ(page.side, 0);
    }
    EXPECT_NE(plain.run.err.find("PAGE: 1 1\n"), std::string::npos) << plain.run.err;
    EXPECT_NE(plain.run.err.find("PAGE: 3 1\n"), std::string::npos) << plain.run.err;

    Printed a5 = print({"media=A5"});
    ASSERT_EQ(a5.pages.size(), 3u);
    for (const PageRecord& page : a5.pages) {
        EXPECT_NE(page.paper, plain.pages[0].paper);
        EXPECT_NEAR(double(page.width) / plain.pages[0].width, 148.0 / 210.0, 0.02);
        EXPECT_NEAR(double(page.height) / plain.pages[0].height, 210.0 / 297.0, 0.02);
    }

    Printed duplex = print({"sides=two-sided-long-edge"});
    ASSERT_GE(duplex.pages.size(), 3u);
    for (size_t i = 0; i < duplex.pages.size(); ++i) EXPECT_EQ(duplex.pages[i].side, i % 2 == 0 ? 1 : 2) << i;

    // Three slides on one sheet: its ink spread over more than one cell.
    Printed nup = print({"number-up=4"});
    ASSERT_EQ(nup.pages.size(), 1u);
    printtest::InkImage sheet = printtest::DecodePage(nup.pages[0]);
    printtest::KeepForInspection(sheet, "cups-number-up-4");
    ASSERT_GT(sheet.width, 0);
    int inkedQuarters = 0;
    for (double left : {0.0, 0.5})
        for (double top : {0.0, 0.5}) inkedQuarters += InkIn(sheet, left, top, left + 0.5, top + 0.5) > 0.002;
    EXPECT_GE(inkedQuarters, 2);

    Printed grey = print({"print-color-mode=monochrome"});
    ASSERT_EQ(grey.pages.size(), 3u);
    for (const PageRecord& page : grey.pages) {
        EXPECT_FALSE(IsColour(page));
        printtest::InkImage image = printtest::DecodePage(page);
        EXPECT_GT(InkIn(image, 0, 0, 1, 1), 0.001);
    }

    // Two copies: made by the printer (its PJL copy count) or in the stream.
    Printed two = print({}, 2);
    const bool printerCopies = two.run.out.find("@PJL SET COPIES=2\r\n") != std::string::npos;
    EXPECT_EQ(two.pages.size(), printerCopies ? 3u : 6u);
    EXPECT_NE(two.run.err.find("PAGE: 1 2\n"), std::string::npos) << two.run.err;
}

// A queue's defaults (lpadmin -o PageSize-default=A5 rewrites its PPD's
// default) are the base of the job's settings: they hold for a document
// that does not choose, and the document's own ticket holds over them.
TEST_F(CupsFilterTest, QueueDefaultsComeFromItsPpd)
{
    BRIX_REQUIRE_CORPUS();
    std::string ppd = hosttest::ReadFile(s_tree + "/share/ppd/brix/brix.ppd");
    const std::string line = "*DefaultPageSize: A4\n";
    ASSERT_NE(ppd.find(line), std::string::npos);
    ppd.replace(ppd.find(line), line.size(), "*DefaultPageSize: A5\n");
    const std::string queuePpd = m_work.File("queue.ppd");
    hosttest::WriteFile(queuePpd, ppd);

    RunResult plain = Print(Corpus(kSlides), {});
    RunResult queue = Print(Corpus(kSlides), {}, 1, queuePpd);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(queue.exitCode, 0) << queue.err;
    std::vector<PageRecord> a4 = printtest::ReadPageRecords(plain.out), a5 = printtest::ReadPageRecords(queue.out);
    ASSERT_EQ(a5.size(), 3u);
    EXPECT_NEAR(double(a5[0].width) / a4[0].width, 148.0 / 210.0, 0.02);

    const std::string ticketed = Corpus("text-document-tickets-all-levels.xps");
    RunResult own = Print(ticketed, {});
    RunResult underQueue = Print(ticketed, {}, 1, queuePpd);
    ASSERT_EQ(own.exitCode, 0) << own.err;
    ASSERT_EQ(underQueue.exitCode, 0) << underQueue.err;
    std::vector<PageRecord> ownPages = printtest::ReadPageRecords(own.out);
    std::vector<PageRecord> queuePages = printtest::ReadPageRecords(underQueue.out);
    ASSERT_EQ(ownPages.size(), queuePages.size());
    ASSERT_FALSE(ownPages.empty());
    EXPECT_EQ(queuePages[0].paper, ownPages[0].paper);
    EXPECT_EQ(queuePages[0].width, ownPages[0].width);
}

// The MIME rules: XPS and OpenXPS by their extensions, and an XPS package
// without one by the part names among its first entries.
TEST_F(CupsFilterTest, DocumentsAreKnownByNameOrContent)
{
    BRIX_REQUIRE_CORPUS();
    struct Case {
        std::string corpusFile;
        std::string name;
        std::string type;
    };
    for (const Case& c : std::vector<Case>{
             {"openxps-data-descriptors.oxps", "openxps.oxps", "application/oxps"},
             {"square-page-vector-minimal.xps", "SQUARE.XPS", "application/vnd.ms-xpsdocument"},
             {"square-page-vector-minimal.xps", "square", "application/vnd.ms-xpsdocument"},
         }) {
        const std::string file = m_work.File(c.name);
        fs::copy_file(corpus::Folder() / c.corpusFile, file);
        RunResult run = Print(file, {"media=Letter"});
        ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find("CONTENT_TYPE=" + c.type + "\""), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_EQ(printtest::ReadPageRecords(run.out).size(), 1u) << c.name;
    }
}

TEST_F(CupsFilterTest, FailuresEndWithAnErrorLine)
{
    BRIX_REQUIRE_CORPUS();
    struct Case {
        std::string file;
        std::vector<std::string> options;
        std::string says;
    };
    for (const Case& c : std::vector<Case>{
             {"broken-encrypted-package-not-zip.xps", {}, "ERROR: "},
             {kSlides, {"sides=three-sided"}, "ERROR: the printer does not take sides=three-sided"},
             {kSlides, {"media=Z9"}, "ERROR: the printer has no paper \"Z9\""},
             {kSlides, {"media=Custom.10x10mm"}, "ERROR: the paper size \"Custom.10x10mm\" is outside"},
             {kSlides, {"number-up=5"}, "ERROR: the printer cannot put 5 pages on a sheet"},
         }) {
        RunResult run = Print(Corpus(c.file), c.options);
        EXPECT_NE(run.exitCode, 0) << c.file;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.says << "\n" << run.err;
        EXPECT_EQ(run.out.find("@PJL ENTER LANGUAGE"), std::string::npos) << c.says;
    }
}

TEST_F(CupsFilterTest, CustomSizeReachesThePage)
{
    BRIX_REQUIRE_CORPUS();
    RunResult run = Print(Corpus("square-page-vector-minimal.xps"), {"media=Custom.100x150mm"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<PageRecord> pages = printtest::ReadPageRecords(run.out);
    ASSERT_EQ(pages.size(), 1u);
    // The whole paper at 600 dpi.
    EXPECT_NEAR(pages[0].width, 100.0 / 25.4 * 600, 8);
    EXPECT_NEAR(pages[0].height, 150.0 / 25.4 * 600, 8);
}

TEST_F(CupsFilterTest, TheInstalledPpdIsSound)
{
    if (!hosttest::HaveProgram("cupstestppd")) GTEST_SKIP() << "no cupstestppd";
    RunResult run = hosttest::RunProgram({"cupstestppd", "-I", "filters", s_tree + "/share/ppd/brix/brix.ppd"},
                                         m_work.Path());
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

TEST_F(CupsFilterTest, MovedTreePrintsWithTheProgramAlone)
{
    unsetenv("BRIX_MODULE_DIR");
    RunResult run = hosttest::RunProgram(
        {s_tree + "/bin/xpspipe", "--quiet", BRIX_SOURCE_DIR "/samples/hello.xps", m_work.File("hello.prn")},
        m_work.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<PageRecord> pages = printtest::ReadPageRecords(hosttest::ReadFile(m_work.File("hello.prn")));
    EXPECT_EQ(pages.size(), 2u);
    for (const PageRecord& page : pages) EXPECT_GT(InkIn(printtest::DecodePage(page), 0, 0, 1, 1), 0.001);
}

}  // namespace

namespace {

// The filter run as CUPS runs it, without cupsfilter: the document on stdin
// when no file is named, the stream on stdout, and a wrong call refused.
TEST_F(CupsFilterTest, FilterTakesWhatCupsGivesIt)
{
    const std::string filter = s_tree + "/lib/cups/filter/xpstobrix";
    const std::string hello = BRIX_SOURCE_DIR "/samples/hello.xps";
    RunResult fromStdin = hosttest::RunProgram({filter, "7", "alice", "", "1", ""}, m_work.Path(), hello);
    ASSERT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
    EXPECT_EQ(printtest::ReadPageRecords(fromStdin.out).size(), 2u);
    EXPECT_NE(fromStdin.out.find("@PJL SET JOBATTR=\"@LUNA=alice\"\r\n"), std::string::npos);
    EXPECT_NE(fromStdin.err.find("PAGE: 2 1\n"), std::string::npos) << fromStdin.err;

    RunResult titled = hosttest::RunProgram({filter, "7", "alice", "Minutes", "1", "", hello}, m_work.Path());
    ASSERT_EQ(titled.exitCode, 0) << titled.err;
    EXPECT_NE(titled.out.find("@PJL COMMENT DNAME=Minutes\r\n"), std::string::npos);

    RunResult wrong = hosttest::RunProgram({filter, "7", "alice"}, m_work.Path());
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("Usage: "), std::string::npos) << wrong.err;
    EXPECT_TRUE(wrong.out.empty());
}

// CUPS cancels a job with SIGTERM: the filter stops, says so and fails.
TEST_F(CupsFilterTest, SigtermCancelsTheJob)
{
    BRIX_REQUIRE_CORPUS();
    const std::string report = Corpus("long-report-33pages-images-mixed-orientation.xps");
    const std::string filter = s_tree + "/lib/cups/filter/xpstobrix";
    const std::string out = m_work.File("out.prn"), err = m_work.File("err.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argv = {filter, "8", "alice", "Report", "1", "", report};
    std::vector<char*> args;
    for (std::string& argument : argv) args.push_back(&argument[0]);
    args.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 1200 && hosttest::ReadFile(err).find("PAGE: 1 1") == std::string::npos; ++i) usleep(50000);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string said = hosttest::ReadFile(err);
    EXPECT_NE(said.find("PAGE: 1 1\n"), std::string::npos) << said;
    EXPECT_NE(said.find("ERROR: "), std::string::npos) << said;
    EXPECT_EQ(said.find("PAGE: 33 "), std::string::npos) << said;
}

}  // namespace
