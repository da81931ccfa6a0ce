// A file that is no XPS package is refused with what it seems to be, so that
// a user who hands the host a PDF learns that an XPS document is needed.
#include "TestSupport.h"

#include "host/package/FileKind.h"
#include "host/package/PackageReader.h"

#include <Corpus.h>

#include <gtest/gtest.h>

#include <cstring>

namespace hosttest {
namespace {

// Each refusal checked in this file must carry this text, whatever kind was recognised, so the
// wording of the host's message and this constant have to change together.
const std::string kNeeded = "an XPS or OpenXPS document (.xps, .oxps) is needed";

// Files other programs wrote where they are on this machine, else their
// first bytes as those programs write them.
std::string MutoolPdf(const TempFolder& folder)
{
    WriteFile(folder.File("page.txt"), "BT /F1 12 Tf 72 720 Td (Hello) Tj ET\n");
    RunResult made = RunProgram({"mutool", "create", "-o", folder.File("page.pdf"), folder.File("page.txt")},
                                folder.Path());
    // Without a working mutool only a PDF header line is returned. It has no pages, so it serves
    // to recognise the kind but not to draw from.
    return made.exitCode == 0 ? ReadFile(folder.File("page.pdf")) : std::string("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

std::string MutoolImage(const TempFolder& folder, const std::string& pdf, const std::string& name)
{
    WriteFile(folder.File("source.pdf"), pdf);
    RunResult drawn =
        RunProgram({"mutool", "draw", "-q", "-r", "10", "-o", folder.File(name), folder.File("source.pdf")},
                   folder.Path());
    // An empty result means that no image could be drawn; the table below then puts its own bytes
    // in place of it.
    return drawn.exitCode == 0 ? ReadFile(folder.File(name)) : std::string();
}

// Turns the outcome into text. If the bytes are accepted, the returned sentence holds none of the
// phrases the tests search for, so a wrongly accepted file fails them too.
std::string ReadMessage(const std::string& bytes)
{
    try {
        host::package::ReadPackage(std::make_shared<const std::string>(bytes), "input", host::package::ReadOptions());
    } catch (const std::exception& error) {
        return error.what();
    }
    return "read as a package";
}

TEST(FileKind, FilesOfOtherKindsSayWhatTheySeemToBe)
{
    TempFolder folder;
    const std::string pdf = MutoolPdf(folder);
    const std::string png = MutoolImage(folder, pdf, "page.png");
    const std::string postscript = MutoolImage(folder, pdf, "page.ps");
    const std::string pnm = MutoolImage(folder, pdf, "page.pnm");
    const std::string xps = MakeXps(PackageSpec());
    // The jpeg row and the fallback of the binary row give their lengths (11 and 15) because a
    // plain literal would end at the first zero byte. The row starting with BM shows that two
    // letters shared with the bitmap signature are not enough to call text an image. The last row
    // keeps the first half of a package, which loses the zip directory stored at the end.
    const struct {
        const char* name;
        std::string bytes;
        const char* kind;  // empty: not told apart from a damaged package
    } cases[] = {
        {"pdf", pdf, "a PDF document"},
        {"postscript", postscript.empty() ? "%!PS-Adobe-3.0\n%%Pages: 1\nshowpage\n" : postscript,
         "a PostScript document"},
        {"png", png.empty() ? MakePng() : png, "a PNG image"},
        {"jpeg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11), "a JPEG image"},
        {"printer stream", "\x1B%-12345X@PJL JOB MODE=PRINTER\r\n", "a printer stream (PJL)"},
        {"plain text", "Dear printer,\nplease print this.\n", "plain text"},
        {"xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?><FixedPage/>", "an XML file"},
        {"empty", "", "an empty file"},
        {"text starting BM", "BMW annual report, 120 pages of plain text\n", "plain text"},
        {"binary of no known kind", pnm.empty() ? std::string("P6\n1 1\n255\n\x01\x02\x03\x00", 15) : pnm, ""},
        {"damaged package", xps.substr(0, xps.size() / 2), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ReadMessage(c.bytes);
        EXPECT_NE(message.find(kNeeded), std::string::npos) << message;
        // An empty kind skips the FileKind check and expects the general zip message instead.
        if (*c.kind) {
            // Only the start is compared, so the kind may go on with further detail.
            EXPECT_EQ(host::package::FileKind(c.bytes).compare(0, strlen(c.kind), c.kind), 0)
                << host::package::FileKind(c.bytes);
            // The prefix "input" is the name that ReadMessage passes to the reader.
            EXPECT_NE(message.find(std::string("input: is ") + c.kind), std::string::npos) << message;
            EXPECT_NE(message.find("not an XPS document"), std::string::npos) << message;
        } else {
            EXPECT_NE(message.find("is not a readable zip archive"), std::string::npos) << message;
        }
    }
}

TEST(FileKind, TheCorpusEncryptedPackageIsNamedAsItIs)
{
    BRIX_REQUIRE_CORPUS();
    const std::string message = ReadMessage(ReadFile((corpus::Folder() / "broken-encrypted-package-not-zip.xps").string()));
    // The container is what gets named here, since the bytes are not a zip archive at all.
    EXPECT_NE(message.find("is an OLE compound file"), std::string::npos) << message;
    EXPECT_NE(message.find(kNeeded), std::string::npos) << message;
}

TEST(FileKind, XpspipeRefusesAPdfSayingWhatItIs)
{
    TempFolder folder;
    WriteFile(folder.File("report.pdf"), MutoolPdf(folder));
    RunResult result = RunProgram({XPSPIPE_PATH, "--modules", BRIX_BINARY_DIR "/modules", folder.File("report.pdf"),
                                   folder.File("out.prn")},
                                  folder.Path());
    EXPECT_EQ(result.exitCode, 1);
    // The search starts at the file name because the temporary folder in front of it differs on
    // each run.
    EXPECT_NE(result.err.find("report.pdf: is a PDF document, not an XPS document; " + kNeeded), std::string::npos)
        << result.err;
    EXPECT_FALSE(Exists(folder.File("out.prn")));
}

}  // namespace
}  // namespace hosttest
