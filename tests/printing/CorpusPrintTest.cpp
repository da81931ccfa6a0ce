// Every real document of the corpus printed through the default pipeline:
// each page record decoded with our alla decoder (jbigkit for JBIG pages)
// must carry ink wherever mutool's render of the page, as the layout filters
// placed it, has ink.
#include "PrintDriver.h"
#include "PrintedPages.h"

#include <Corpus.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace printtest {
namespace {

// The white frame of 4.1 mm round every printed page, at 300 dpi.
constexpr int kFramePixels = 50;

// Packages the host refuses before printing; they have their own tests.
bool IsUnreadable(const std::string& name)
{
    return name.find("broken-") == 0;
}

TEST(CorpusPrint, EveryPageCarriesTheInkOfItsRender)
{
    BRIX_REQUIRE_CORPUS();
    for (const std::filesystem::path& file : corpus::Files()) {
        const std::string name = file.filename().string();
        if (IsUnreadable(name)) continue;
        SCOPED_TRACE(name);
        hosttest::TempFolder folder;
        PrintDriver driver(folder);
        const std::string input = corpus::CopyTo(name, folder.Path()).string();
        hosttest::RunResult result = driver.Print(input, folder.File("out.prn"));
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<PageRecord> pages = ReadPageRecords(hosttest::ReadFile(folder.File("out.prn")));
        const std::vector<InkImage> renders = RenderWithMutool(driver.PlacedPackage(), PrintDriver::kDpi / 6, folder.Path());
        ASSERT_FALSE(pages.empty());
        ASSERT_EQ(pages.size(), renders.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            const InkImage printed = DecodePage(pages[i]);
            ASSERT_GT(printed.width, 0) << "page " << i + 1;
            KeepForInspection(printed, name + "-" + std::to_string(i + 1) + "-printed");
            KeepForInspection(renders[i], name + "-" + std::to_string(i + 1) + "-render");
            const Comparison comparison = ComparePlaced(printed, renders[i], 8, 6.0, kFramePixels);
            EXPECT_EQ(comparison.missedCells, 0)
                << "page " << i + 1 << ": " << comparison.missedCells << " of " << comparison.inkedCells
                << " inked cells of the render are blank in print";
            if (comparison.inkedCells > 0) {
                EXPECT_FALSE(pages[i].blank) << "page " << i + 1;
            }
        }
    }
}

}  // namespace
}  // namespace printtest
