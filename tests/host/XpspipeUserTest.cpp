// xpspipe as its users meet it, through the embedded default driver and the
// built filters: what a job that cannot print says, settings from -o, the
// job's name and user in the printer's header, progress lines, pipes.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <zlib.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace hosttest {
namespace {

const char kTicketStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "version=\"1\">";

// The count is text, so a ticket can carry a value that fits no 32-bit integer, such as
// 4294967297. It goes into the XML unescaped.
std::string CopiesTicket(const std::string& count)
{
    return std::string(kTicketStart) + "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value "
           "xsi:type=\"xsd:integer\">" + count + "</psf:Value></psf:ParameterInit></psf:PrintTicket>";
}

// A PageMediaSize feature count times over.
std::string RepeatedMediaSize(int count)
{
    // Returns bare features without a root, so the caller puts them between kTicketStart and the
    // end tag. No newline separates them, which keeps every copy on the same line of the ticket.
    std::string features;
    for (int i = 0; i < count; ++i) features += "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\"/></psf:Feature>";
    return features;
}

// A well-formed ticket of 5 MiB, most of it a comment.
std::string LargeTicket()
{
    // 5 x 1048576 = 5242880 bytes of filler, above the 4194304 byte limit. The ticket is
    // well-formed, so its size is what the parser's caller has to object to.
    return std::string(kTicketStart) + "<!--" + std::string(size_t(5) << 20, 'x') + "--></psf:PrintTicket>";
}

// Works on its own copy of the list. Names must match exactly and carry no leading slash, unlike
// the part names in messages; a name that matches nothing leaves the package as it was, and the
// case would then run on the ordinary one.
std::vector<ZipEntry> Replaced(std::vector<ZipEntry> entries, const std::string& name, const std::string& bytes)
{
    for (ZipEntry& entry : entries)
        if (entry.name == name) entry.bytes = bytes;
    return entries;
}

// The package with core properties that carry a title.
std::string WithTitle(const std::string& title)
{
    // Core properties take three changes to the package: a relationship that leads to the part, a
    // content type for it, and the part itself. The title is inserted as raw XML, so it must not
    // hold markup characters.
    std::vector<ZipEntry> entries = MakeXpsEntries(PackageSpec());
    for (ZipEntry& entry : entries) {
        if (entry.name == "_rels/.rels") {
            // Inserting before the end tag keeps the existing relationships. If the tag were
            // absent, rfind would give npos and insert would throw, so a changed package layout
            // cannot pass unnoticed.
            size_t end = entry.bytes.rfind("</Relationships>");
            entry.bytes.insert(end, "<Relationship Id=\"core\" Type=\"http://schemas.openxmlformats.org/package/2006/"
                                    "relationships/metadata/core-properties\" Target=\"/docProps/core.xml\"/>");
        }
        if (entry.name == "[Content_Types].xml") {
            size_t end = entry.bytes.rfind("</Types>");
            entry.bytes.insert(end, "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/"
                                    "vnd.openxmlformats-package.core-properties+xml\"/>");
        }
    }
    entries.push_back({"docProps/core.xml",
                       "<?xml version=\"1.0\"?><cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/"
                       "2006/metadata/core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
                           title + "</dc:title></cp:coreProperties>"});
    return MakeZip(entries);
}

// One number for each document, giving its pages: {2, 1} is two documents with three pages in all,
// {1, 0} has a second document without pages, and {} is a sequence that refers to no document.
std::string Pages(std::vector<int> pagesPerDocument)
{
    PackageSpec spec;
    spec.pagesPerDocument = std::move(pagesPerDocument);
    return MakeXps(spec);
}

// The name expected in the printer's header when no --user is given. It is asked from the system
// at run time, so the test holds under whichever account runs it.
std::string CurrentUser()
{
    RunResult who = RunProgram({"id", "-un"}, "/tmp");
    // id ends its output with a newline, which would otherwise end up inside the expected PJL
    // line.
    std::string name = who.out;
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// One row of the table below. The rows are filled by position, so a new field or a changed order
// affects each of them.
struct UserCase {
    const char* name;
    // A function rather than the bytes, so a package is built when its case runs and not while the
    // table is set up.
    std::function<std::string()> input;    // the package
    std::vector<std::string> arguments;    // before input and output; "{ticket}" is the ticket file
    std::string ticket;                    // written to the ticket file when not empty
    int exitCode;
    // Checked for successful jobs as well as failed ones; the two output lists below are read only
    // when exitCode is 0.
    std::vector<std::string> inError;      // what stderr says
    std::vector<std::string> inOutput;     // what the printer stream holds (when the job succeeds)
    std::vector<std::string> notInOutput;
};

// GoogleTest makes a new fixture object for each case, so each has its own folder and finds no
// files of another case in it.
class XpspipeUserTest : public ::testing::TestWithParam<UserCase> {
protected:
    // Lays out the files of a case, then runs xpspipe with the module option first, the arguments
    // of the case next, and input and output last.
    RunResult Run(const UserCase& c)
    {
        WriteFile(m_folder.File("input.xps"), c.input());
        // Without a ticket no file is written, so a case that passes "{ticket}" has to supply the
        // text too.
        if (!c.ticket.empty()) WriteFile(m_folder.File("ticket.xml"), c.ticket);
        std::vector<std::string> argv = {XPSPIPE_PATH, "--modules", BRIX_BINARY_DIR "/modules"};
        // The placeholder is replaced only when it is the whole argument. The folder's path is not
        // known when the table is built, hence the substitution here.
        for (const std::string& argument : c.arguments)
            argv.push_back(argument == "{ticket}" ? m_folder.File("ticket.xml") : argument);
        argv.push_back(m_folder.File("input.xps"));
        argv.push_back(m_folder.File("out.prn"));
        return RunProgram(argv, m_folder.Path());
    }
    TempFolder m_folder;
};

// The expected exit code, not the actual one, selects the checks: a job meant to fail must leave
// nothing behind, a job meant to succeed must have the right printer stream.
TEST_P(XpspipeUserTest, SaysWhatHappened)
{
    const UserCase& c = GetParam();
    RunResult result = Run(c);
    // Not fatal, so the message checks that follow still report what a job with the wrong exit
    // code said.
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    for (const std::string& text : c.inError) EXPECT_NE(result.err.find(text), std::string::npos) << text << "\n" << result.err;
    if (c.exitCode != 0) {
        EXPECT_FALSE(Exists(m_folder.File("out.prn")));
        // A failed job must also remove its partial output: no name in the folder may contain
        // ".xpspipe-".
        for (const std::string& name : m_folder.List()) EXPECT_EQ(name.find(".xpspipe-"), std::string::npos) << name;
        return;
    }
    // The stream is binary but is searched as a string, which also works past zero bytes. The
    // expected texts come from literals, so they cannot contain a zero byte themselves.
    std::string stream = ReadFile(m_folder.File("out.prn"));
    for (const std::string& text : c.inOutput) EXPECT_NE(stream.find(text), std::string::npos) << text;
    for (const std::string& text : c.notInOutput) EXPECT_EQ(stream.find(text), std::string::npos) << text;
}

// Ends right before the name. Cases append the name with its closing quote and line end, so "bob"
// cannot match a longer name that starts the same way. This prefix has 24 characters: with a name
// of 485 and the quote, CR and LF the line comes to 24 + 485 + 3 = 512, the length that
// UserNameLongerThanALine expects to be refused.
const std::string kLuna = "@PJL SET JOBATTR=\"@LUNA=";

// Exit code 0 is a printed job, 1 a job that failed, and 2 a -o setting the driver does not
// accept. The position (1,17) in MalformedDocumentTicket is one past the 16 characters of
// "<psf:PrintTicket", where the input ends. The function at the end turns the name of a case into
// its test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Jobs, XpspipeUserTest,
    ::testing::Values(
        // Jobs with nothing to print fail and leave no output.
        UserCase{"NoDocumentReference", [] { return Pages({}); }, {}, "", 1,
                 {"nothing to print", "refers to no document"}, {}, {}},
        UserCase{"DocumentWithoutPages", [] { return Pages({1, 0}); }, {}, "", 1,
                 {"nothing to print in \"/Documents/2/FixedDocument.fdoc\"", "has no pages"}, {}, {}},
        // The user's ticket is read before any filter starts.
        UserCase{"MalformedTicket", [] { return Pages({1}); }, {"--ticket", "{ticket}"},
                 std::string(kTicketStart) + "<psf:Feature name=\"psk:PageMediaSize\"></psf:Option>", 1,
                 {"ticket.xml: the PrintTicket is not well-formed XML (line 2, column"}, {}, {}},
        UserCase{"TicketOfAnotherKind", [] { return Pages({1}); }, {"--ticket", "{ticket}"},
                 "<?xml version=\"1.0\"?><PrintCapabilities/>", 1,
                 {"is not a PrintTicket (its root element is \"PrintCapabilities\""}, {}, {}},
        // A PrintTicket names a feature once, and holds at most 4 MiB.
        UserCase{"RepeatedFeatureInTheTicket", [] { return Pages({1}); }, {"--ticket", "{ticket}"},
                 std::string(kTicketStart) + RepeatedMediaSize(3) + "</psf:PrintTicket>", 1,
                 {"ticket.xml: the PrintTicket names the feature psk:PageMediaSize twice at one level (lines 2 and 2)"},
                 {}, {}},
        UserCase{"RepeatedFeatureInTheDocumentTicket",
                 [] {
                     // The same mistake as in the case above, but in the ticket inside the
                     // package. It is caught on another path with its own wording, so the two
                     // cases expect different messages.
                     return MakeZip(Replaced(MakeXpsEntries(PackageSpec()), "Metadata/Job_PT.xml",
                                             std::string(kTicketStart) + RepeatedMediaSize(2) + "</psf:PrintTicket>"));
                 },
                 {}, "", 1, {"psf:Feature PageMediaSize appears twice"}, {}, {}},
        UserCase{"TicketOverTheCap", [] { return Pages({1}); }, {"--ticket", "{ticket}"}, LargeTicket(), 1,
                 {"ticket.xml: the PrintTicket is too large: " + std::to_string(LargeTicket().size()) +
                  " bytes, more than the 4194304 bytes a PrintTicket may have"},
                 {}, {}},
        UserCase{"TicketOverTheCapInTheDocument",
                 [] { return MakeZip(Replaced(MakeXpsEntries(PackageSpec()), "Metadata/Job_PT.xml", LargeTicket())); },
                 {}, "", 1,
                 {"delta ticket: the document is too large: ", " bytes, more than the 4194304 bytes accepted"},
                 {}, {}},
        // A user name whose PJL line would not fit is refused like a name
        // with controls: the printer gets the fallback name.
        UserCase{"UserNameLongerThanALine", [] { return Pages({1}); }, {"--user", std::string(485, 'u')}, "", 0, {},
                 {kLuna + "UnknownUser\"\r\n", "@JOAU=UnknownUser\""}, {"uuuuu"}},
        // An image nothing can decode names its part and fails the job.
        UserCase{"UndecodableImage",
                 [] { return MakeZip(Replaced(MakeXpsEntries(PackageSpec()), "Resources/image.png", "\x89PNG\r\n\x1a\nbroken")); },
                 {}, "", 1,
                 {"filter \"inkforge\" (libinkforge.so) failed on \"/Documents/1/Pages/1.fpage\"",
                  "the image \"/Resources/image.png\" (image/png) cannot be decoded",
                  "0x88982F60 (The image is unrecognized or damaged.)"},
                 {}, {}},
        // So does an image whose header declares more pixels than any page
        // could show, before any decoding.
        UserCase{"ImageDeclaringAHugeSize",
                 [] {
                     // Starts from a valid image, so the declared size is what sets this case
                     // apart from the undecodable one above.
                     std::string png = MakePng();
                     // The signature takes 8 bytes, the IHDR length 4 and its type 4, so width and
                     // height are the 8 bytes from offset 16, high byte first: 0x4E20 is 20000.
                     // That makes 400000000 pixels against the 67108864 accepted. The length 8 is
                     // given because the string would otherwise end at its first zero byte.
                     png.replace(16, 8, std::string("\0\0\x4e\x20\0\0\x4e\x20", 8));  // 20000 x 20000
                     return MakeZip(Replaced(MakeXpsEntries(PackageSpec()), "Resources/image.png", png));
                 },
                 {}, "", 1,
                 {"the image \"/Resources/image.png\" (image/png) cannot be decoded: its header declares 20000 x 20000 "
                  "pixels, more than the 67108864 the renderer accepts"},
                 {}, {}},
        // An image brush on a part that is no image fails the same way.
        UserCase{"ImageBrushOnAFontPart",
                 [] {
                     std::vector<ZipEntry> entries = MakeXpsEntries(PackageSpec());
                     // Relies on MakeXpsEntries putting [Content_Types].xml first in the list.
                     std::string& types = entries[0].bytes;
                     // An Override for a part name takes precedence over a Default for its
                     // extension. Only the declared type changes and the image bytes stay, so the
                     // failure must come from the type.
                     types.insert(types.find("</Types>"),
                                  "<Override PartName=\"/Resources/image.png\" ContentType=\"application/vnd.ms-opentype\"/>");
                     return MakeZip(entries);
                 },
                 {}, "", 1,
                 {"filter \"inkforge\" (libinkforge.so) failed on \"/Documents/1/Pages/1.fpage\"",
                  "the image \"/Resources/image.png\" (application/vnd.ms-opentype) cannot be decoded: the part is no image",
                  "0x88982F60 (The image is unrecognized or damaged.)"},
                 {}, {}},
        // A broken ticket inside the document: the first filter to read it is
        // named with the part and the parser's position, not a neighbour that
        // saw it stop.
        UserCase{"MalformedDocumentTicket",
                 [] { return MakeZip(Replaced(MakeXpsEntries(PackageSpec()), "Metadata/Job_PT.xml", "<psf:PrintTicket")); },
                 {}, "", 1, {"xpspipe: filter \"sheetguard\" (libsheetguard.so) failed on \"/FixedDocumentSequence.fdseq\"", "fdseq\": (1,17) "},
                 {}, {}},
        // The job's name and user.
        UserCase{"NameFromTheCoreProperties", [] { return WithTitle("Quarterly report"); }, {}, "", 0, {},
                 {"@PJL COMMENT DNAME=Quarterly report\r\n", kLuna + CurrentUser() + "\"\r\n"}, {}},
        UserCase{"NameFromTheFile", [] { return Pages({1}); }, {}, "", 0, {}, {"@PJL COMMENT DNAME=input.xps\r\n"}, {}},
        UserCase{"TitleAndUserGiven", [] { return WithTitle("Quarterly report"); },
                 {"--title", "Minutes", "--user", "bob"}, "", 0, {},
                 {"@PJL COMMENT DNAME=Minutes\r\n", kLuna + "bob\"\r\n"}, {"Quarterly"}},
        UserCase{"ControlsInNamesAreRefused", [] { return Pages({1}); },
                 {"--title", "a\xC2\x85" "b", "--user", "bob\xE2\x80\xA8@PJL EOJ"}, "", 0, {},
                 {kLuna + "UnknownUser\"\r\n"}, {"DNAME", "bob"}},
        // Settings from the capabilities.
        UserCase{"SettingsByName", [] { return Pages({1}); },
                 {"-o", "JobCopiesAllDocuments=3", "-o", "psk:PageMediaSize=ISOA5", "-o", "JobCollateAllDocuments=Uncollated", "-o", "PageOutputColor=Grayscale"},
                 "", 0, {}, {"@PJL SET COPIES=3\r\n", "@PJL SET RENDERMODE=GRAYSCALE\r\n", "\x94\xA1\x0f"}, {}},
        UserCase{"SettingsOnTopOfTheTicket", [] { return Pages({1}); },
                 {"--ticket", "{ticket}", "-o", "JobCollateAllDocuments=Uncollated", "-o", "PageOutputColor=Grayscale"}, CopiesTicket("2"), 0, {},
                 {"@PJL SET COPIES=2\r\n", "@PJL SET RENDERMODE=GRAYSCALE\r\n"}, {}},
        UserCase{"UnknownFeature", [] { return Pages({1}); }, {"-o", "Stapling=On"}, "", 2,
                 {"the driver has no feature or parameter \"Stapling\" (it offers PageMediaSize,",
                  "JobCopiesAllDocuments"}, {}, {}},
        UserCase{"UnknownOption", [] { return Pages({1}); }, {"-o", "PageMediaSize=ISOZ9"}, "", 2,
                 {"the driver has no option \"ISOZ9\" for PageMediaSize (it offers ISOA4, ISOA3, ISOA5"}, {}, {}},
        UserCase{"AmbiguousSubFeature", [] { return Pages({1}); }, {"-o", "PresentationDirection=RightBottom"}, "", 2,
                 {"names more than one feature (JobNUpAllDocumentsContiguously.PresentationDirection, "
                  "DocumentNUp.PresentationDirection)"}, {}, {}},
        UserCase{"CountThatIsNoNumber", [] { return Pages({1}); }, {"-o", "JobCopiesAllDocuments=many"}, "", 2,
                 {"JobCopiesAllDocuments takes a whole number, not \"many\""}, {}, {}},
        // Copy counts past 32 bits: one rule whichever way they come.
        UserCase{"HugeCountInTheTicket", [] { return Pages({1}); }, {"--ticket", "{ticket}", "-o", "JobCollateAllDocuments=Uncollated"},
                 CopiesTicket("4294967297"), 0, {}, {"@PJL SET COPIES=999\r\n"}, {}},
        // A count typed on the command line is the user's explicit choice:
        // outside the range it is refused, not changed.
        UserCase{"HugeCountFromTheCommandLine", [] { return Pages({1}); },
                 {"-o", "JobCollateAllDocuments=Uncollated", "-o", "JobCopiesAllDocuments=99999999999999999999999"}, "", 2,
                 {"JobCopiesAllDocuments=99999999999999999999999 is outside the range the driver offers (1..999)"}, {}, {}},
        UserCase{"CountsOneBeyondTheRange", [] { return Pages({1}); }, {"-o", "JobCopiesAllDocuments=0"}, "", 2,
                 {"JobCopiesAllDocuments=0 is outside the range the driver offers (1..999)"}, {}, {}},
        UserCase{"OptionThatNeedsItsParametersTakesTheirDefaults", [] { return Pages({1}); },
                 {"-o", "PageScaling=CustomSquare", "-o", "PageScalingScale=50", "-o", "PageMediaSize=CustomMediaSize"},
                 "", 0, {}, {"@PJL ENTER LANGUAGE=BRIX"}, {}},
        UserCase{"CompressionOptionTakesTheDefaultsProperties", [] { return Pages({1}); },
                 {"-o", "JobCompress=Type2"}, "", 0, {}, {"@PJL ENTER LANGUAGE=BRIX"}, {}},
        UserCase{"HugeCountInTheDocument",
                 [] {
                     // 4294967297 is 2^32 + 1, which would become 1 if it were cut to 32 bits. The
                     // expected 999 is the upper end of the driver's range: tickets are clamped to
                     // it, while the same excess given with -o ends in exit code 2.
                     return MakeZip(Replaced(MakeXpsEntries(PackageSpec()), "Metadata/Job_PT.xml", CopiesTicket("4294967297")));
                 },
                 {"-o", "JobCollateAllDocuments=Uncollated"}, "", 0, {}, {"@PJL SET COPIES=999\r\n"}, {}},
        // Progress on stderr, and the last line.
        UserCase{"ProgressLines", [] { return Pages({2, 1}); }, {}, "", 0,
                 {"DOCUMENT: 1\nPAGE: 1 1\nPAGE: 2 1\nDOCUMENT: 2\nPAGE: 3 1\n", "xpspipe: 3 pages, ",
                  " bytes written to "}, {}, {}}),
    [](const ::testing::TestParamInfo<UserCase>& info) { return std::string(info.param.name); });

// For runs that the table cannot describe: input from stdin, closed streams, environment
// variables, a full file system. These tests start the program themselves and share just the
// temporary folder, which is new for each test.
class XpspipeStreamsTest : public ::testing::Test {
protected:
    TempFolder m_folder;
};

TEST_F(XpspipeStreamsTest, QuietJobPrintsNothingOnStderr)
{
    // An ordinary one-page job, which without --quiet would report its progress and a closing line
    // as in ProgressLines.
    WriteFile(m_folder.File("input.xps"), Pages({1}));
    RunResult result = RunProgram({XPSPIPE_PATH, "--modules", BRIX_BINARY_DIR "/modules", "--quiet",
                                   m_folder.File("input.xps"), m_folder.File("out.prn")},
                                  m_folder.Path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

// "-" reads the package from stdin through a private spool file that is gone
// afterwards, and writes the printer stream to stdout.
TEST_F(XpspipeStreamsTest, StdinToStdout)
{
    WriteFile(m_folder.File("input.xps"), Pages({1}));
    // A folder of its own for TMPDIR, empty at the start, so anything found in it afterwards was
    // left by the job.
    std::string spool = m_folder.File("spool");
    ASSERT_EQ(mkdir(spool.c_str(), 0700), 0);
    setenv("TMPDIR", spool.c_str(), 1);
    RunResult result = RunProgram({XPSPIPE_PATH, "--modules", BRIX_BINARY_DIR "/modules", "-", "-"}, m_folder.Path(),
                                  m_folder.File("input.xps"));
    // Comes before the first check, because a failed ASSERT leaves the test at once and the
    // variable would stay set for the tests that follow.
    unsetenv("TMPDIR");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Escape and "%-12345X" are 1 + 8 = 9 bytes, the sequence that switches a printer to PJL. It
    // must be the very first output, with no message ahead of it.
    EXPECT_EQ(result.out.compare(0, 9, "\x1b%-12345X"), 0);
    EXPECT_NE(result.out.find("@PJL COMMENT DNAME=stdin\r\n"), std::string::npos);
    // The reported count must equal the bytes captured from stdout, so nothing was lost and
    // nothing else was written there. One page also takes the singular "page".
    EXPECT_NE(result.err.find("xpspipe: 1 page, " + std::to_string(result.out.size()) + " bytes written to stdout"),
              std::string::npos)
        << result.err;
    // The listing runs with a separate folder, so the check does not disturb the one it looks at.
    // With -A, ls shows hidden files too but not "." and "..", so empty output means an empty
    // folder.
    TempFolder probe;
    RunResult listing = RunProgram({"ls", "-A", spool}, probe.Path());
    EXPECT_EQ(listing.out, "");
}

TEST_F(XpspipeStreamsTest, FailureFromStdinStillSaysSo)
{
    // Readable input of the wrong kind: it gets as far as the package check, and the message must
    // call it stdin and not by the path of the spool file.
    WriteFile(m_folder.File("input.xps"), "not a package");
    RunResult result = RunProgram({XPSPIPE_PATH, "--modules", BRIX_BINARY_DIR "/modules", "-", "-"}, m_folder.Path(),
                                  m_folder.File("input.xps"));
    EXPECT_EQ(result.exitCode, 1);
    // With "-" as output a failed job must send nothing at all, since the printer would take any
    // bytes as a job.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("stdin: is plain text, not an XPS document"), std::string::npos) << result.err;
}

// A standard stream closed at the start is /dev/null for the job: nothing
// the job opens takes its place, and a printer stream for a closed stdout is
// refused.
TEST_F(XpspipeStreamsTest, ClosedStandardStreams)
{
    WriteFile(m_folder.File("input.xps"), Pages({1}));
    const std::string modules = BRIX_BINARY_DIR "/modules";
    // The last argument of RunProgram is the descriptor that is closed at the start: 2 here, then
    // 1 and 0 below.
    RunResult noStderr = RunProgram({XPSPIPE_PATH, "--modules", modules, m_folder.File("input.xps"),
                                     m_folder.File("out.prn")}, m_folder.Path(), "", 2);
    EXPECT_EQ(noStderr.exitCode, 0);
    // A newly opened file gets the lowest free descriptor. Were 2 left free, the output file could
    // receive it and the progress lines would land in the printer stream, so the stream must begin
    // with the escape sequence and hold no "DOCUMENT: 1".
    const std::string printed = ReadFile(m_folder.File("out.prn"));
    EXPECT_EQ(printed.compare(0, 9, "\x1b%-12345X"), 0) << printed.substr(0, 40);
    EXPECT_EQ(printed.find("DOCUMENT: 1"), std::string::npos);

    RunResult noStdout = RunProgram({XPSPIPE_PATH, "--modules", modules, m_folder.File("input.xps"), "-"},
                                    m_folder.Path(), "", 1);
    EXPECT_EQ(noStdout.exitCode, 1);
    EXPECT_NE(noStdout.err.find("xpspipe: stdout is not open: the printer stream cannot be written to it"),
              std::string::npos) << noStdout.err;
    // A refused job must not also claim success with its closing line.
    EXPECT_EQ(noStdout.err.find("written to stdout"), std::string::npos) << noStdout.err;

    RunResult noStdin = RunProgram({XPSPIPE_PATH, "--modules", modules, "-", m_folder.File("other.prn")},
                                   m_folder.Path(), "", 0);
    EXPECT_EQ(noStdin.exitCode, 1);
    EXPECT_NE(noStdin.err.find("stdin is not open"), std::string::npos) << noStdin.err;
    // The refusal must come before an output file is left behind.
    EXPECT_FALSE(Exists(m_folder.File("other.prn")));
}

// What MuPDF and its codecs report about a broken image goes to the log; the
// job's own message is all that stderr gets.
TEST_F(XpspipeStreamsTest, RendererMessagesGoToTheLog)
{
    // A correct PNG signature followed by garbage, so the part is taken for a PNG and the decoder
    // is what gives up.
    WriteFile(m_folder.File("input.xps"),
              MakeZip(Replaced(MakeXpsEntries(PackageSpec()), "Resources/image.png", "\x89PNG\r\n\x1a\nbroken")));
    setenv("BRIX_DEBUG_OUTPUT", m_folder.File("debug.log").c_str(), 1);
    // With --quiet there are no progress lines, so whatever is on stderr is an error message.
    RunResult result = RunProgram({XPSPIPE_PATH, "--modules", BRIX_BINARY_DIR "/modules", "--quiet",
                                   m_folder.File("input.xps"), m_folder.File("out.prn")},
                                  m_folder.Path());
    unsetenv("BRIX_DEBUG_OUTPUT");
    EXPECT_EQ(result.exitCode, 1);
    // rfind with position 0 can match only at the start, so the job's message must be the first
    // thing on stderr.
    EXPECT_EQ(result.err.rfind("xpspipe: filter \"inkforge\"", 0), 0u) << result.err;
    // Exactly one line end means one message: a codec's own line on stderr would make it two.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(ReadFile(m_folder.File("debug.log")).find("mupdf "), std::string::npos);
}

// A small file system (tmpfs) as the temporary folder, filled up when asked;
// skipped where the test may not mount one.
class SmallFolder {
public:
    // Failure to mount is no error here. It is left to the caller to ask Mounted() and skip,
    // because the path is then a plain folder without a size limit.
    SmallFolder(const std::string& path, const std::string& size, bool fill) : m_path(path)
    {
        mkdir(path.c_str(), 0700);
        // Mounting needs root, so for other users the command is not even tried.
        m_mounted = getuid() == 0 &&
                    RunProgram({"mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", path}, "/tmp").exitCode == 0;
        // Asks for 4096 x 100000 bytes, about 390 MiB, far more than the sizes used here. dd is
        // meant to stop when no space is left, so its exit code is not looked at.
        if (m_mounted && fill) RunProgram({"dd", "if=/dev/zero", "of=" + path + "/fill", "bs=4k", "count=100000"}, "/tmp");
    }
    ~SmallFolder()
    {
        // A test holds this object as a local, so it is unmounted before the fixture removes the
        // folder that contains the mount point.
        if (m_mounted) RunProgram({"umount", m_path}, "/tmp");
    }
    bool Mounted() const { return m_mounted; }
    bool Empty() const
    {
        // A separate folder for the run, so the listed one stays as the job left it.
        TempFolder probe;
        return RunProgram({"ls", "-A", m_path}, probe.Path()).out.empty();
    }
    // True when less than 1 MiB is available, and false when the question fails. On a 1 MiB folder
    // it turns false only once everything is free again: 256 blocks of 4096 bytes are 1048576,
    // which is not less than 1048576.
    bool Full() const
    {
        struct statvfs info;
        return statvfs(m_path.c_str(), &info) == 0 && info.f_bavail * info.f_frsize < (1u << 20);
    }

private:
    std::string m_path;
    // Set only after a successful mount, so the destructor does not unmount something this object
    // did not mount.
    bool m_mounted = false;
};

// A PNG of width x height pixels of noise, which no codec makes small.
std::string NoisePng(int width, int height)
{
    // A PNG chunk is the data's length, the type, the data and a CRC. Numbers are written high
    // byte first; the cast to char keeps the low 8 bits of each shifted value.
    auto chunk = [](const std::string& type, const std::string& data) {
        std::string out;
        for (int shift = 24; shift >= 0; shift -= 8) out += char(data.size() >> shift);
        // The CRC covers type and data but not the length, so these two are joined before it is
        // computed.
        const std::string body = type + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        out += body;
        for (int shift = 24; shift >= 0; shift -= 8) out += char(crc >> shift);
        return out;
    };
    std::string raw;
    // A fixed seed gives the same image on each run. The unsigned arithmetic wraps at 32 bits, as
    // the generator needs.
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter type; 0 means the bytes are stored unfiltered.
        raw += char(0);
        // Three bytes a pixel, taken from the top of the state because the low bits of such a
        // generator repeat quickly. For 400 x 400 this gives 400 x (1 + 1200) = 480400 bytes.
        for (int x = 0; x < width * 3; ++x) raw += char((state = state * 1103515245u + 12345u) >> 24);
    }
    // The worst-case size, so compress cannot run out of room even though noise hardly shrinks.
    // compress then sets size to what it used, and the resize below cuts off the rest.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    packed.resize(size);
    std::string header;
    for (int value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header += char(value >> shift);
    // Eight bits a channel, colour type 2 (RGB), then the standard compression and filter methods
    // and no interlacing. The braces build a string from single characters, so the zeros are kept;
    // with width and height IHDR has its 13 bytes.
    header += std::string{8, 2, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// The job's own temporary files fill the folder, and its clean-up frees the
// space again before the failure is reported: the message still says that
// the folder was full, and names it.
TEST_F(XpspipeStreamsTest, TemporaryFolderFilledByTheJobIsNamed)
{
    // Not filled beforehand: the job finds room at first and uses it up itself, unlike the next
    // test where the folder is full from the start.
    SmallFolder small(m_folder.File("small"), "1m", false);
    if (!small.Mounted()) GTEST_SKIP() << "no small file system can be mounted here";
    PackageSpec spec;
    spec.pagesPerDocument = {1};
    std::vector<ZipEntry> entries = MakeXpsEntries(spec);
    for (ZipEntry& entry : entries) {
        // Noise keeps the job's temporary files large, where a plain image would compress to
        // little and fit into 1 MiB.
        if (entry.name == "Resources/image.png") entry.bytes = NoisePng(400, 400);
        if (entry.name != "Documents/1/Pages/1.fpage") continue;
        // Fits the brush to the new image: the view box covers all 400 x 400 pixels, and the
        // viewport and the filled path grow to 192 units, two inches at 96 units an inch.
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"Viewbox=\"0,0,4,4\"", "Viewbox=\"0,0,400,400\""},
                 {"Viewport=\"110,110,70,70\"", "Viewport=\"0,0,192,192\""},
                 {"M 110,110 L 180,110 180,180 110,180 Z", "M 0,0 L 192,0 192,192 0,192 Z"}})
            entry.bytes.replace(entry.bytes.find(from), from.size(), to);
    }
    // Written outside the small file system, so the input itself takes none of the space.
    WriteFile(m_folder.File("input.xps"), MakeZip(entries));
    setenv("TMPDIR", m_folder.File("small").c_str(), 1);
    RunResult result = RunProgram({XPSPIPE_PATH, "--modules", BRIX_BINARY_DIR "/modules", "--quiet",
                                   m_folder.File("input.xps"), m_folder.File("out.prn")},
                                  m_folder.Path());
    unsetenv("TMPDIR");
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("(the temporary folder " + m_folder.File("small") + " is full)"), std::string::npos)
        << result.err;
    EXPECT_FALSE(Exists(m_folder.File("out.prn")));
    // The folder is empty and has its space back by now, so the note in the message must rest on
    // what was seen while the job was failing.
    EXPECT_TRUE(small.Empty());
    EXPECT_FALSE(small.Full());
}

TEST_F(XpspipeStreamsTest, FullTemporaryFolderIsNamed)
{
    // Filled before the job starts, so the first temporary file written there is expected to fail.
    SmallFolder full(m_folder.File("full"), "64k", true);
    if (!full.Mounted()) GTEST_SKIP() << "no small file system can be mounted here";
    WriteFile(m_folder.File("input.xps"), Pages({1}));
    setenv("TMPDIR", m_folder.File("full").c_str(), 1);
    const std::vector<std::string> common = {XPSPIPE_PATH, "--modules", BRIX_BINARY_DIR "/modules", "--quiet"};
    // The same full folder met at two points: with a file as input a filter is the first to fail,
    // with stdin the spooling of the input fails before that.
    std::vector<std::string> fromFile = common, fromStdin = common;
    fromFile.insert(fromFile.end(), {m_folder.File("input.xps"), m_folder.File("out.prn")});
    fromStdin.insert(fromStdin.end(), {"-", m_folder.File("out.prn")});
    RunResult filters = RunProgram(fromFile, m_folder.Path());
    RunResult spool = RunProgram(fromStdin, m_folder.Path(), m_folder.File("input.xps"));
    unsetenv("TMPDIR");
    // The filter's message carries this note in parentheses at its end, while the spooling message
    // starts with it.
    const std::string note = "the temporary folder " + m_folder.File("full") + " is full";
    EXPECT_EQ(filters.exitCode, 1);
    EXPECT_NE(filters.err.find("filter \"spooltap\""), std::string::npos) << filters.err;
    EXPECT_NE(filters.err.find("(" + note + ")"), std::string::npos) << filters.err;
    EXPECT_EQ(spool.exitCode, 1);
    EXPECT_NE(spool.err.find(note + ": the input from stdin cannot be spooled"), std::string::npos) << spool.err;
    EXPECT_FALSE(Exists(m_folder.File("out.prn")));
}

// Like lpoptions -l: every feature with its options, the default starred,
// and the parameters with their ranges.
TEST_F(XpspipeStreamsTest, ListOptionsShowsFeaturesOptionsAndDefaults)
{
    // Needs neither input nor output, and no --modules either.
    RunResult result = RunProgram({XPSPIPE_PATH, "--list-options"}, m_folder.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // A leading newline ties each text to the start of a line. Texts that also end in one fix the
    // whole line, so an added option or a moved star fails the test; the others check only the
    // beginning and leave the rest open.
    for (const char* line : {"\nPageMediaSize/Paper Size: *ISOA4 ISOA3 ISOA5 ",
                             "\nJobNUpAllDocumentsContiguously/Pages per Sheet (Job): *1 2 4 6 8 9 16 32\n",
                             "\nJobNUpAllDocumentsContiguously.PresentationDirection/",
                             "\nPageScaling/", "*FitApplicationMediaSizeToPageMediaSize",
                             "\nJobCopiesAllDocuments/Copies (Job): integer 1..999, default 1\n",
                             "\nDocumentCopiesAllPages/Copies (Document): integer 1..999",
                             "\nPageCopies/Copies (Page): integer 1..999", "\nPageInputBin/Paper Source (Page): ",
                             "\nJobBooklet/Booklet: *OFF ON\n", "\nJobPosterSize/Poster Size: *_2X2 _3X3 _4X4\n"})
        EXPECT_NE(("\n" + result.out).find(line), std::string::npos) << line << "\n" << result.out;
}

}  // namespace
}  // namespace hosttest
