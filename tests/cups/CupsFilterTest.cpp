// The installed tree as CUPS uses it: installed into a temporary prefix,
// moved elsewhere, and documents of the corpus printed by cupsfilter through
// the installed PPD, MIME rules and filter, with the spooler's own option
// names. The printer streams are read back and their pages decoded.
#include "../host/TestSupport.h"
#include "../printing/PrintedPages.h"
#include "Corpus.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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
// and its folder must belong to root and be writable by nobody else.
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
    RunResult Print(const std::string& file, const std::vector<std::string>& options, int copies = 1) const
    {
        std::vector<std::string> argv = {kCupsFilter, "-c", s_conf + "/cups-files.conf", "-p",
                                         s_tree + "/share/ppd/brix/brix.ppd", "-m", "printer/brix", "-e"};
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
        EXPECT_NE(page.paperCode, plain.pages[0].paperCode);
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

TEST_F(CupsFilterTest, OpenXpsIsPrintedToo)
{
    BRIX_REQUIRE_CORPUS();
    RunResult run = Print(Corpus("openxps-data-descriptors.oxps"), {"media=Letter"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("application/oxps"), std::string::npos) << run.err;
    EXPECT_EQ(printtest::ReadPageRecords(run.out).size(), 1u);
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
