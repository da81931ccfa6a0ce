// The JPEG XR image of the corpus prints as the same image decoded by another
// tool: libjxr's JxrDecApp decodes it to TIFF, which takes the image's place
// in a copy of the document; both documents print through the same pipeline
// and their pages must match.
#include "PrintDriver.h"
#include "PrintedPages.h"

#include <Corpus.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace printtest {
namespace {

const char kCorpusFile[] = "jpegxr-image-interleaved-landscape.xps";

bool IsJpegXr(const std::string& bytes)
{
    return bytes.size() > 4 && bytes.compare(0, 3, "II\xBC") == 0;
}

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
    auto image = std::find_if(entries.begin(), entries.end(),
                              [](const hosttest::ZipEntry& entry) { return IsJpegXr(entry.bytes); });
    ASSERT_NE(image, entries.end()) << "the document has no JPEG XR image";
    hosttest::WriteFile(folder.File("image.wdp"), image->bytes);
    hosttest::RunResult decoded =
        hosttest::RunProgram({"JxrDecApp", "-i", folder.File("image.wdp"), "-o", folder.File("image.tif")}, folder.Path());
    ASSERT_EQ(decoded.exitCode, 0) << decoded.out << decoded.err;
    image->bytes = hosttest::ReadFile(folder.File("image.tif"));
    hosttest::WriteFile(folder.File("reference.xps"), hosttest::MakeZip(entries));

    const InkImage printed = PrintedPage(driver, input, folder.File("out.prn"));
    const InkImage reference = PrintedPage(driver, folder.File("reference.xps"), folder.File("reference.prn"));
    KeepForInspection(printed, "jpegxr-printed");
    KeepForInspection(reference, "jpegxr-reference");
    ASSERT_EQ(printed.width, reference.width);
    ASSERT_EQ(printed.height, reference.height);
    const Comparison comparison = Compare(printed, reference, 16, 1.0, 50);
    EXPECT_GT(comparison.inkedCells, comparison.cells / 4) << "the reference has little ink: is its image there?";
    EXPECT_EQ(comparison.missedCells, 0) << "of " << comparison.inkedCells << " inked cells";
    EXPECT_GT(comparison.correlation, 0.98);
}

}  // namespace
}  // namespace printtest
