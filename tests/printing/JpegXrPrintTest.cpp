// The JPEG XR image of the corpus prints as the same image decoded by another
// tool: libjxr's JxrDecApp decodes it to TIFF, which takes the image's place
// in a copy of the document; both documents print through the same pipeline
// and their pages must match.
#include "PrintDriver.h"
#include "PrintedPages.h"

#include <Corpus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <sys/stat.h>

namespace printtest {
namespace {

// The corpus document these tests print and damage. PrintedPage expects one page record from it,
// and the tests need an image part in it that IsJpegXr recognises.
const char kCorpusFile[] = "jpegxr-image-interleaved-landscape.xps";

// Goes by the leading bytes alone, not by the part's name or content type. A little-endian TIFF
// also starts with "II" but has 0x2A as its third byte, so it does not match.
bool IsJpegXr(const std::string& bytes)
{
    return bytes.size() > 4 && bytes.compare(0, 3, "II\xBC") == 0;
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a function returning void. A
// failed print is therefore recorded and the code runs on, which is why the empty page list has to
// be handled before pages[0] is read.
InkImage PrintedPage(const PrintDriver& driver, const std::string& input, const std::string& output)
{
    hosttest::RunResult result = driver.Print(input, output);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<PageRecord> pages = ReadPageRecords(hosttest::ReadFile(output));
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? InkImage() : DecodePage(pages[0]);
}

TEST(JpegXrPrint, ImageMatchesAnotherDecoder)
{
    BRIX_REQUIRE_CORPUS();
    if (!hosttest::HaveProgram("JxrDecApp")) GTEST_SKIP() << "JxrDecApp (libjxr-tools) is not installed";
    hosttest::TempFolder folder;
    PrintDriver driver(folder);
    const std::string input = corpus::CopyTo(kCorpusFile, folder.Path()).string();

    std::vector<hosttest::ZipEntry> entries = hosttest::ReadZip(hosttest::ReadFile(input));
    // The iterator points into entries, so assigning image->bytes below changes the package in
    // place. The vector must not grow or shrink between here and MakeZip.
    auto image = std::find_if(entries.begin(), entries.end(),
                              [](const hosttest::ZipEntry& entry) { return IsJpegXr(entry.bytes); });
    ASSERT_NE(image, entries.end()) << "the document has no JPEG XR image";
    hosttest::WriteFile(folder.File("image.wdp"), image->bytes);
    hosttest::RunResult decoded =
        hosttest::RunProgram({"JxrDecApp", "-i", folder.File("image.wdp"), "-o", folder.File("image.tif")}, folder.Path());
    ASSERT_EQ(decoded.exitCode, 0) << decoded.out << decoded.err;
    // Only the bytes change: the part keeps its name though it now holds a TIFF, and the rest of
    // the package stays as it was. Any difference between the two prints thus comes from the
    // image.
    image->bytes = hosttest::ReadFile(folder.File("image.tif"));
    hosttest::WriteFile(folder.File("reference.xps"), hosttest::MakeZip(entries));

    const InkImage printed = PrintedPage(driver, input, folder.File("out.prn"));
    const InkImage reference = PrintedPage(driver, folder.File("reference.xps"), folder.File("reference.prn"));
    KeepForInspection(printed, "jpegxr-printed");
    KeepForInspection(reference, "jpegxr-reference");
    ASSERT_EQ(printed.width, reference.width);
    ASSERT_EQ(printed.height, reference.height);
    // Both pages come from the same pipeline at the same resolution, so the scale is 1.0 and each
    // cell of 16 x 16 pixels is held against the same place on the other page.
    const Comparison comparison = Compare(printed, reference, 16, 1.0, 50);
    // Without this floor two blank pages would pass the next check, since a cell without ink in
    // the reference can't be missed.
    EXPECT_GT(comparison.inkedCells, comparison.cells / 4) << "the reference has little ink: is its image there?";
    EXPECT_EQ(comparison.missedCells, 0) << "of " << comparison.inkedCells << " inked cells";
    // missedCells notices only cells left blank; the correlation also catches an image that prints
    // with wrong tones or in the wrong place.
    EXPECT_GT(comparison.correlation, 0.98);
}

// Damaged copies of the corpus image fail their job with a message that names
// the image part, whether the decoder refuses the image or crashes on it;
// the job leaves no output and no temporary file behind.
TEST(JpegXrPrint, DamagedImageFailsTheJobNamingThePart)
{
    BRIX_REQUIRE_CORPUS();
    hosttest::TempFolder folder;
    PrintDriver driver(folder);
    const std::string input = corpus::CopyTo(kCorpusFile, folder.Path()).string();
    const std::vector<hosttest::ZipEntry> entries = hosttest::ReadZip(hosttest::ReadFile(input));
    auto image = std::find_if(entries.begin(), entries.end(),
                              [](const hosttest::ZipEntry& entry) { return IsJpegXr(entry.bytes); });
    ASSERT_NE(image, entries.end());
    const std::string& original = image->bytes;
    const size_t coded = 0xA2;  // where the corpus image's coded data starts
    ASSERT_EQ(original.compare(coded, 7, "WMPHOTO"), 0);
    // Works on a copy, so each case carries exactly one damaged byte. XOR with 0xFF inverts every
    // bit, which guarantees that the byte changes whatever it was.
    auto flipped = [&](size_t at) {
        std::string bytes = original;
        bytes[at] = char(bytes[at] ^ 0xFF);
        return bytes;
    };
    std::string enlarged = original;  // the directory's width and height (LONG values) say 16384
    // Walks eleven directory entries of 12 bytes, at offsets 10, 22 and so on up to 130, and tests
    // the low byte of each tag. The value sits 8 bytes into the entry; 00 40 00 00 read
    // little-endian is 0x4000, or 16384. The explicit length 4 is needed because the literal
    // starts with a zero byte.
    for (size_t entry = 10; entry < 10 + 12 * 11; entry += 12)
        if (uint8_t(enlarged[entry]) == 0x80 || uint8_t(enlarged[entry]) == 0x81) enlarged.replace(entry + 8, 4, "\0\x40\0\0", 4);
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut in half", original.substr(0, original.size() / 2), "the image data is cut short"},
        {"a byte that crashes the decoder", flipped(coded + 20), "the JPEG XR decoder crashed on the image (SIGSEGV)"},
        {"a byte that damages the data", flipped(coded + 40), "the JPEG XR image data is damaged"},
        {"a header of 16384 x 16384", enlarged, "its header declares 16384 x 16384 pixels"},
    };
    const std::string spool = folder.File("tmp");
    ASSERT_EQ(mkdir(spool.c_str(), 0700), 0);
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.name);
        // A fresh copy for each case, so that damage does not add up; original refers into
        // entries, which stays untouched.
        std::vector<hosttest::ZipEntry> damaged = entries;
        for (hosttest::ZipEntry& entry : damaged)
            if (IsJpegXr(entry.bytes)) entry.bytes = damage.bytes;
        hosttest::WriteFile(folder.File("damaged.xps"), hosttest::MakeZip(damaged));
        // TMPDIR points at the empty spool folder for this one print only, so whatever is found
        // there afterwards was left by the job.
        setenv("TMPDIR", spool.c_str(), 1);
        const hosttest::RunResult result = driver.Print(folder.File("damaged.xps"), folder.File("out.prn"));
        unsetenv("TMPDIR");
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("the image \"/Documents/1/Resources/Images/PIX_0_0.wdp\" (image/vnd.ms-photo) "
                                  "cannot be decoded: "),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find(damage.reason), std::string::npos) << result.err;
        EXPECT_FALSE(hosttest::Exists(folder.File("out.prn")));
        hosttest::RunResult left = hosttest::RunProgram({"ls", "-A", spool}, folder.Path());
        EXPECT_EQ(left.out, "");
        // Looks beside the output for leftovers as well. grep exits with 1 when nothing matches,
        // which is the good case here, hence the "|| true".
        left = hosttest::RunProgram({"sh", "-c", "ls -A | grep '^.xpspipe-' || true"}, folder.Path());
        EXPECT_EQ(left.out, "");
    }
}

}  // namespace
}  // namespace printtest
