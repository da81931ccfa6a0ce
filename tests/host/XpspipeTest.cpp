// xpspipe run as users run it: a driver folder of test filter modules, an XPS
// package built here, the output checked byte for byte or by rendering it.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sys/wait.h>
#include <chrono>
#include <thread>

namespace hosttest {
namespace {

// Google Test builds a new fixture object for each test, so a test starts with an empty folder of
// its own. Input, output and driver folder have fixed names in it: a second Pipe call in one test
// writes input and driver again but meets the output the first call left, which the --replace test
// relies on.
class XpspipeTest : public ::testing::Test {
protected:
    // Does not judge the run: the exit code and the error text go back to the caller, so the same
    // helper serves jobs that must succeed and jobs that must fail.
    RunResult Pipe(const std::vector<TestFilter>& filters, const std::string& inputBytes,
                   std::vector<std::string> extra = {})
    {
        WriteDriverFolder(m_folder.File("driver"), filters);
        WriteFile(Input(), inputBytes);
        std::vector<std::string> argv = {XPSPIPE_PATH, "--driver", m_folder.File("driver"), "--modules",
                                         HOST_TEST_MODULE_DIR};
        // Extra options go before the two file names, so {"--replace"} gives "... --modules DIR
        // --replace input.xps output.xps".
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(Input());
        argv.push_back(Output());
        return RunProgram(argv, m_folder.Path());
    }
    std::string Input() const { return m_folder.File("input.xps"); }
    std::string Output() const { return m_folder.File("output.xps"); }
    // No file of a failed job may be left in the output's folder.
    void ExpectNothingWritten() const
    {
        EXPECT_FALSE(Exists(Output()));
        // The job's temporary file lies next to the output under another name, so a missing output
        // alone would not show that the job cleaned up.
        for (const std::string& name : m_folder.List()) EXPECT_EQ(name.find(".xpspipe-"), std::string::npos) << name;
    }
    // Page images of a package by a renderer: one file per page, in order.
    std::vector<std::string> Render(const std::string& tool, const std::string& package, const std::string& tag,
                                    int documents = 1)
    {
        // The tag keeps the runs apart ("render-mutool-in", "render-mutool-out"). The loops below
        // collect whatever numbered files exist, so pages of another run in the same folder would
        // be counted too.
        std::string folder = m_folder.File("render-" + tag);
        mkdir(folder.c_str(), 0700);
        std::vector<std::string> pages;
        if (tool == "mutool") {
            // mutool itself replaces %d by the page number, starting at 1; no shell or printf
            // touches it. At 24 dpi a page 8 inches wide is 192 pixels across.
            RunResult result = RunProgram(
                {"mutool", "draw", "-q", "-r", "24", "-F", "pnm", "-o", folder + "/page%d.pnm", package}, m_folder.Path());
            EXPECT_EQ(result.exitCode, 0) << result.err;
            // Collecting ends at the first number without a file, so the count of pages returned
            // is part of the result and callers compare it with the number they expect.
            for (int i = 1; Exists(folder + "/page" + std::to_string(i) + ".pnm"); ++i)
                pages.push_back(ReadFile(folder + "/page" + std::to_string(i) + ".pnm"));
            return pages;
        }
        // xpstopng converts one fixed document at a time (the last one for a
        // number beyond the count).
        for (int document = 1; document <= documents; ++document) {
            // With the document's number in the prefix, pages of different documents cannot
            // overwrite each other: the first page of document 2 is "doc2-1.png".
            std::string prefix = folder + "/doc" + std::to_string(document);
            // The count passed in must not exceed the package's real one: asked for document 3 of
            // 2, the tool converts the last one again and its pages would be returned twice.
            RunProgram({"xpstopng", "-r", "24", "-d", std::to_string(document), package, prefix}, m_folder.Path());
            if (!Exists(prefix + "-1.png")) break;
            for (int i = 1; Exists(prefix + "-" + std::to_string(i) + ".png"); ++i)
                pages.push_back(ReadFile(prefix + "-" + std::to_string(i) + ".png"));
        }
        return pages;
    }

    // Input and output render to the same page images in every renderer that
    // reads the flavour (xpstopng reads only Microsoft XPS).
    void ExpectSamePages(Flavour flavour, int documents, size_t pages)
    {
        // mutool is required, as it is run without asking whether it is there; xpstopng joins in
        // only where it is installed.
        std::vector<std::string> tools = {"mutool"};
        if (flavour == Flavour::Microsoft && HaveProgram("xpstopng")) tools.push_back("xpstopng");
        for (const std::string& tool : tools) {
            std::vector<std::string> before = Render(tool, Input(), tool + "-in", documents);
            std::vector<std::string> after = Render(tool, Output(), tool + "-out", documents);
            // Checking the input's own page count first keeps two empty results from passing as
            // equal. ASSERT leaves this helper only, not the test that called it.
            ASSERT_EQ(before.size(), pages) << tool;
            // Equal sizes are needed before the loop, which indexes both lists with the same i.
            ASSERT_EQ(after.size(), before.size()) << tool;
            for (size_t i = 0; i < before.size(); ++i)
                EXPECT_TRUE(before[i] == after[i]) << tool << " page " << i + 1;
        }
    }

    // Destroyed with the fixture after the test body, which removes the driver folder, both
    // packages and the rendered pages.
    TempFolder m_folder;
};

TEST_F(XpspipeTest, BytePassThroughIsByteIdenticalAndPrivate)
{
    std::string input = MakeXps(PackageSpec());
    RunResult result = Pipe({kBytes, kBytes, kBytes}, input);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(Output()), input);
    struct stat info;
    ASSERT_EQ(stat(Output().c_str(), &info), 0);
    // The mask drops the file type bits: a regular file with mode 0100600 compares as 0600,
    // readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(XpspipeTest, ExistingOutputIsKeptUnlessReplaceIsGiven)
{
    std::string input = MakeXps(PackageSpec());
    WriteFile(Output(), "keep me");
    // The refused run must leave the old content in place, since the second run then shows that
    // --replace alone makes the difference.
    RunResult refused = Pipe({kBytes}, input);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("exists"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(Output()), "keep me");
    RunResult replaced = Pipe({kBytes}, input, {"--replace"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(ReadFile(Output()), input);
}

// An output name that is a link is refused, even with --replace; what it
// points to stays untouched.
TEST_F(XpspipeTest, OutputIsNeverWrittenThroughALink)
{
    std::string input = MakeXps(PackageSpec());
    std::string victim = m_folder.File("victim");
    WriteFile(victim, "untouched");
    ASSERT_EQ(symlink(victim.c_str(), Output().c_str()), 0);
    RunResult result = Pipe({kBytes}, input, {"--replace"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("not a regular file"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(victim), "untouched");
    struct stat info;
    // lstat looks at the link itself. stat would follow it to the victim, a regular file, and
    // could not tell whether the link had been replaced.
    ASSERT_EQ(lstat(Output().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// One pipeline to try. The name becomes the end of the test's name, so it has to be unique in the
// list and made of letters and digits.
struct FormCase {
    const char* name;
    std::vector<TestFilter> filters;
    Flavour flavour;
};

// WithParamInterface adds GetParam() to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class PartFormTest : public XpspipeTest, public ::testing::WithParamInterface<FormCase> {};

// Every way a part filter meets its neighbours: the job's input and output,
// part queues, and the package conversion at a byte filter.
TEST_P(PartFormTest, RoundTripRendersTheSamePages)
{
    PackageSpec spec;
    spec.flavour = GetParam().flavour;
    // Two documents with 2 + 1 = 3 pages; the 2 and 3 given to ExpectSamePages below must follow
    // any change here.
    spec.pagesPerDocument = {2, 1};
    spec.interleaveFirstPage = true;
    std::string input = MakeXps(spec);
    RunResult result = Pipe(GetParam().filters, input);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectSamePages(spec.flavour, 2, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PartFormTest,
    ::testing::Values(FormCase{"PartsOnly", {kParts}, Flavour::Microsoft},
                      FormCase{"PartQueue", {kParts, kParts}, Flavour::Microsoft},
                      FormCase{"PartsBytesParts", {kParts, kBytes, kParts}, Flavour::Microsoft},
                      FormCase{"BytesParts", {kBytes, kParts}, Flavour::Microsoft},
                      FormCase{"OpenXps", {kParts, kBytes, kParts}, Flavour::Open}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST_F(XpspipeTest, OutputKeepsTicketsAndWritesASharedImageOnce)
{
    std::string input = MakeXps(PackageSpec());
    RunResult result = Pipe({kParts}, input);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<ZipEntry> entries = ReadZip(ReadFile(Output()));
    // Counts exact zip names, which have no leading slash, so 0 means lost and 2 means written
    // twice.
    auto count = [&](const std::string& name) {
        return std::count_if(entries.begin(), entries.end(), [&](const ZipEntry& e) { return e.name == name; });
    };
    // All three pages of the default package use this image, so a writer that stored it per page
    // would give 3.
    EXPECT_EQ(count("Resources/image.png"), 1);
    EXPECT_EQ(count("Metadata/Job_PT.xml"), 1);
    EXPECT_EQ(count("Documents/2/Metadata/Document_PT.xml"), 1);
    EXPECT_EQ(count("Documents/1/Metadata/Page2_PT.xml"), 1);
    for (const ZipEntry& entry : entries) {
        // Relationship targets are absolute part names with a leading slash, unlike the zip entry
        // names compared here.
        if (entry.name == "Documents/1/Pages/_rels/2.fpage.rels") {
            EXPECT_NE(entry.bytes.find("/Resources/image.png"), std::string::npos);
            EXPECT_NE(entry.bytes.find("/Documents/1/Metadata/Page2_PT.xml"), std::string::npos);
        }
        if (entry.name == "[Content_Types].xml") {
            EXPECT_NE(entry.bytes.find("PartName=\"/Resources/image.png\" ContentType=\"image/png\""), std::string::npos);
        }
    }
}

// Blank pages a filter adds pass the package conversion in the middle of the
// pipeline, although such names are refused in the job's input.
TEST_F(XpspipeTest, PagesAddedByAFilterPassTheConversion)
{
    PackageSpec spec;
    spec.pagesPerDocument = {1, 1};
    RunResult result = Pipe({kBlank, kBytes, kParts}, MakeXps(spec));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Two pages go in, one per document, and four come out, so two of them were added by the
    // filter.
    EXPECT_EQ(Render("mutool", Output(), "blank").size(), 4u);
}

// The package is made by a function, so it is built when the test runs and anew for each pipeline
// tried. The problem is a piece of the error text, not the whole message.
struct MalformedCase {
    const char* name;
    std::function<std::string()> make;
    const char* problem;
};

// Takes the entries by value and so edits its own copy. A name that is not in the list changes
// nothing, and the test then fails because the intact package is accepted.
std::string Replace(std::vector<ZipEntry> entries, const std::string& name, const std::string& bytes)
{
    for (ZipEntry& entry : entries)
        if (entry.name == name) entry.bytes = bytes;
    return MakeZip(entries);
}

std::string Without(std::vector<ZipEntry> entries, const std::string& name)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const ZipEntry& e) { return e.name == name; }),
                  entries.end());
    return MakeZip(entries);
}

// Two entries of the same name: written under a placeholder, then renamed in
// the archive's bytes (libzip itself refuses to add a name twice).
std::string DuplicateNames()
{
    std::vector<ZipEntry> entries = MakeXpsEntries(PackageSpec());
    entries.push_back({"Resources/image.pnX", MakePng()});
    std::string bytes = MakeZip(entries);
    // A zip archive stores a name twice, in the local header and in the central directory, and the
    // loop changes both. "Resources/image.pnX" has 19 characters, so the X is at offset 18.
    // Swapping one character keeps every length and offset valid, and the changed name no longer
    // matches, so the search moves on.
    for (size_t at = 0; (at = bytes.find("Resources/image.pnX", at)) != std::string::npos;) bytes[at + 18] = 'g';
    return bytes;
}

class MalformedInputTest : public XpspipeTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedInputTest, EndsWithAClearErrorAndWritesNothing)
{
    // The byte filter passes its input through unread as a package, so running it as well shows
    // that the input is checked whichever form the first filter takes.
    for (const std::vector<TestFilter>& filters : {std::vector<TestFilter>{kParts}, std::vector<TestFilter>{kBytes}}) {
        RunResult result = Pipe(filters, GetParam().make());
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find(Input()), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(GetParam().problem), std::string::npos) << result.err;
        ExpectNothingWritten();
    }
}

// The entities are nested: &b; stands for four times &a;, 40 characters in all. The expected error
// is about the DOCTYPE itself, whatever the entities would expand to.
const std::string kDtdRels =
    "<?xml version=\"1.0\"?><!DOCTYPE Relationships [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"R1\" Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" "
    "Target=\"/FixedDocumentSequence.fdseq&b;\"/></Relationships>";

// Used as the relationships of /Documents/1/Pages/1.fpage, whose folder is three levels deep, so
// the fourth ".." climbs above the package root.
const std::string kOutsideRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"R1\" Type=\"http://schemas.microsoft.com/xps/2005/06/required-resource\" "
    "Target=\"../../../../etc/passwd\"/></Relationships>";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MalformedInputTest,
    ::testing::Values(
        MalformedCase{"TruncatedZip",
                      [] {
                          std::string bytes = MakeXps(PackageSpec());
                          // A zip reader starts from the directory at the end of the archive;
                          // cutting 3000 bytes to 2000 removes it.
                          return bytes.substr(0, bytes.size() * 2 / 3);
                      },
                      "not a readable zip archive"},
        MalformedCase{"MissingPagePart",
                      [] { return Without(MakeXpsEntries(PackageSpec()), "Documents/1/Pages/2.fpage"); },
                      "missing page part \"/Documents/1/Pages/2.fpage\""},
        MalformedCase{"DtdInRelationships",
                      [] { return Replace(MakeXpsEntries(PackageSpec()), "_rels/.rels", kDtdRels); },
                      "declares a DOCTYPE"},
        MalformedCase{"RelationshipOutsideThePackage",
                      [] {
                          return Replace(MakeXpsEntries(PackageSpec()), "Documents/1/Pages/_rels/1.fpage.rels",
                                         kOutsideRels);
                      },
                      "points outside the package"},
        MalformedCase{"DuplicatePartNames", DuplicateNames, "duplicate part names"},
        MalformedCase{"CaseVariantPartNames",
                      [] {
                          std::vector<ZipEntry> entries = MakeXpsEntries(PackageSpec());
                          // The names differ in bytes, so libzip accepts both, but package part
                          // names are compared without regard to case.
                          entries.push_back({"resources/IMAGE.png", MakePng()});
                          return MakeZip(entries);
                      },
                      "duplicate part names"},
        MalformedCase{"BlankPageNameInInput",
                      [] {
                          std::vector<ZipEntry> entries = MakeXpsEntries(PackageSpec());
                          for (ZipEntry& entry : entries) {
                              if (entry.name == "Documents/1/Pages/1.fpage") entry.name = "Documents/1/BlankPage_page__1.xaml";
                              if (entry.name == "Documents/1/FixedDocument.fdoc") {
                                  size_t at = entry.bytes.find("Pages/1.fpage");
                                  // "Pages/1.fpage" is 13 characters long. The reference must
                                  // change along with the part's name, or the package would be
                                  // refused for a missing page instead. If the text were not
                                  // found, replace would throw std::out_of_range.
                                  entry.bytes.replace(at, 13, "BlankPage_page__1.xaml");
                              }
                          }
                          return MakeZip(entries);
                      },
                      "reserved for the blank pages"},
        MalformedCase{"NotAPackage", [] { return std::string("plain text, no zip"); },
                      "is plain text, not an XPS document; an XPS or OpenXPS document (.xps, .oxps) is needed"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST_F(XpspipeTest, FailingFilterIsNamedWithItsHresult)
{
    RunResult result = Pipe({kBytes, kFail, kBytes}, MakeXps(PackageSpec()));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("filter \"testfail\" (libtestfail.so)"), std::string::npos) << result.err;
    // 0x80070005 is E_ACCESSDENIED; the filter's own code has to reach the user, not a general
    // failure.
    EXPECT_NE(result.err.find("0x80070005"), std::string::npos) << result.err;
    ExpectNothingWritten();
}

TEST_F(XpspipeTest, MissingModuleIsNamed)
{
    // The class id is a real one, so the module's file name is all that is wrong.
    TestFilter missing{"libnothere.so", kBytes.clsid, "bytes", "bytes"};
    RunResult result = Pipe({kBytes, missing}, MakeXps(PackageSpec()));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("libnothere.so"), std::string::npos) << result.err;
    ExpectNothingWritten();
}

TEST_F(XpspipeTest, ModuleRefusingTheClassIdIsNamed)
{
    TestFilter wrong{kBytes.module, kParts.clsid, "bytes", "bytes"};
    RunResult result = Pipe({wrong}, MakeXps(PackageSpec()));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("DllGetClassObject"), std::string::npos) << result.err;
    // 0x80040111 is CLASS_E_CLASSNOTAVAILABLE: the module loads, but has no class with the id of
    // the other filter.
    EXPECT_NE(result.err.find("0x80040111"), std::string::npos) << result.err;
}

// A filter that waits for its shutdown: SIGTERM must reach it through
// ShutdownOperation (called from another thread) and end the job.
TEST_F(XpspipeTest, TerminationShutsTheFiltersDown)
{
    WriteDriverFolder(m_folder.File("driver"), {kBytes, kBlock});
    WriteFile(Input(), MakeXps(PackageSpec()));
    // StartJob instead of Pipe, because the test needs the process while it runs. The temporary
    // output exists by the time it returns, so the last check shows that it was removed.
    pid_t child = StartJob({"--driver", m_folder.File("driver"), "--modules", HOST_TEST_MODULE_DIR, Input(), Output()},
                           m_folder);
    ASSERT_GT(child, 0);
    // The temporary file's existence does not say that the blocking filter is already waiting; the
    // pause gives it time to get there.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child, SIGTERM);
    int status = 0;
    // Waiting comes before the look at the folder, as the job may still be removing its files
    // until it ends.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // The process must exit by itself with 128 + 15 = 143. A process killed by the signal would
    // fail the WIFEXITED check above.
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    ExpectNothingWritten();
}

// Searches on from one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa".
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The embedded default driver package with the built filter modules turns the
// job into the printer's stream: one PJL job in the Brix language per fixed
// document.
TEST_F(XpspipeTest, EmbeddedDefaultPipelineWritesOnePjlJobPerDocument)
{
    PackageSpec spec;
    // Two documents with three pages tell the cases apart: one PJL job per document gives 2, one
    // per page would give 3 and one for the whole input 1.
    spec.pagesPerDocument = {2, 1};
    WriteFile(Input(), MakeXps(spec));
    // Run without --driver, which Pipe would always pass, so that the embedded package is used.
    RunResult result = RunProgram({XPSPIPE_PATH, "--modules", BRIX_BINARY_DIR "/modules", Input(), Output()},
                                  m_folder.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string stream = ReadFile(Output());
    // The escape character and "%-12345X" make 9 bytes, the PJL sequence that must open the
    // stream.
    ASSERT_EQ(stream.compare(0, 9, "\x1b%-12345X"), 0);
    EXPECT_EQ(CountOf(stream, "@PJL ENTER LANGUAGE=BRIX"), 2u);
    EXPECT_EQ(CountOf(stream, "@PJL EOJ"), 2u);
}

TEST_F(XpspipeTest, HelpAndUsage)
{
    RunResult help = RunProgram({XPSPIPE_PATH, "--help"}, m_folder.Path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: xpspipe"), std::string::npos);
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    RunResult version = RunProgram({XPSPIPE_PATH, "--version"}, m_folder.Path());
    EXPECT_EQ(version.exitCode, 0);
    // BRIX_VERSION has to be a string literal, as it is joined with its neighbours at compile
    // time.
    EXPECT_EQ(version.out, "xpspipe " BRIX_VERSION "\n");
    EXPECT_EQ(version.err, "");
    RunResult wrong = RunProgram({XPSPIPE_PATH, "only-one-file"}, m_folder.Path());
    // Wrong usage ends with 2, which scripts can tell from the 1 of a failed job.
    EXPECT_EQ(wrong.exitCode, 2);
}

}  // namespace
}  // namespace hosttest
