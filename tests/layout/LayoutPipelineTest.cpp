// The layout filters loaded by xpspipe one after the other, as the default
// pipeline runs them: what the chain writes, rendered.
#include "PartFilterHarness.h"

#include <gtest/gtest.h>

namespace layouttest {
namespace {

using filtertest::A4Height;
using filtertest::A4Width;
using filtertest::PipelineDriver;
using filtertest::Rendering;
using host::package::SentKind;
using host::package::SentPart;

const double kMargin = 4233.0 / 25400.0 * 96.0;
const int kDpi = 24;
const double kPixel = kDpi / 96.0;

std::string InputBin(const std::string& direction)
{
    return filtertest::Feature("psk:PageInputBin", "psk:AutoSelect",
                               "<psf:Property name=\"psk:FeedDirection\"><psf:Value xsi:type=\"xsd:QName\">psk:" +
                                   direction + "</psf:Value></psf:Property>");
}

// A package of landscape A4 pages, each filled grey inside the margins with
// a black marker at the content's top-left corner.
std::filesystem::path LandscapeInput(const TempFolder& folder, int pages)
{
    std::vector<SentPart> parts;
    auto add = [&](SentKind kind, IUnknown* part) {
        parts.push_back({kind, CComPtr<IUnknown>()});
        parts.back().part.Attach(part);
    };
    add(SentKind::XpsDocument, host::parts::CreateXpsDocument(filtertest::Xps));
    add(SentKind::Sequence, host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", filtertest::Xps));
    add(SentKind::Document, host::parts::CreateFixedDocument(L"/Documents/1/FixedDoc.fdoc", filtertest::Xps));
    const double width = A4Height, height = A4Width;
    for (int i = 0; i < pages; ++i) {
        const std::string content = filtertest::Rect(kMargin, kMargin, width - kMargin, height - kMargin, "#FFC0C0C0") +
                                    filtertest::Rect(kMargin, kMargin, kMargin + 160, kMargin + 160);
        add(SentKind::Page, host::parts::CreateContentPart(
                                host::parts::PartKind::Page, L"/Documents/1/Pages/" + std::to_wstring(i + 1) + L".fpage",
                                host::parts::contenttype::kFixedPage, filtertest::Xps,
                                std::make_shared<const std::string>(filtertest::FixedPage(width, height, content))));
    }
    return filtertest::WriteInput(folder, "in.xps", parts);
}

// Landscape pages through sheetguard, which turns them for a short-edge
// feed, and then 2-up through tilepress: each page comes out upright, as
// with tilepress alone.
TEST(LayoutPipeline, LandscapePagesComeOutUprightThroughSheetguardAndTilepress)
{
    TempFolder folder;
    const std::filesystem::path input = LandscapeInput(folder, 2);
    const std::string landscape = filtertest::Orientation("Landscape") + InputBin("ShortEdgeFirst");

    // sheetguard alone turns a landscape page onto the portrait media.
    PipelineDriver sheetguard({"sheetguard"});
    ASSERT_EQ(sheetguard.Run(input, folder.Path() / "turned.xps", landscape), 0) << sheetguard.Log();
    std::vector<Rendering> turned = filtertest::RenderFile(folder.Path() / "turned.xps", kDpi);
    ASSERT_EQ(turned.size(), 2u);
    ASSERT_LT(turned[0].width, turned[0].height);

    const std::string twoUp = landscape + filtertest::NupFeature("JobNUpAllDocumentsContiguously", 2);
    PipelineDriver alone({"tilepress"});
    ASSERT_EQ(alone.Run(input, folder.Path() / "alone.xps", twoUp), 0) << alone.Log();
    PipelineDriver chain({"sheetguard", "tilepress"});
    ASSERT_EQ(chain.Run(input, folder.Path() / "chain.xps", twoUp), 0) << chain.Log();
    for (filtertest::Renderer renderer : {filtertest::Renderer::Mutool, filtertest::Renderer::Xpstopng}) {
        SCOPED_TRACE(filtertest::NameOf(renderer));
        std::vector<Rendering> expected = filtertest::RenderFile(folder.Path() / "alone.xps", kDpi, renderer);
        std::vector<Rendering> sheets = filtertest::RenderFile(folder.Path() / "chain.xps", kDpi, renderer);
        ASSERT_EQ(expected.size(), 1u);
        ASSERT_EQ(sheets.size(), 1u);
        // The marker of page 1 sits at the top-left of the top half.
        const Rendering& sheet = sheets[0];
        const int half = sheet.height / 2;
        EXPECT_GT(sheet.DarkCount(0, 0, sheet.width / 3, half / 3), 50);
        EXPECT_EQ(sheet.DarkCount(sheet.width / 2, half / 2, sheet.width, half), 0);
        // Both pages as tilepress alone places them.
        for (int y = 0; y < sheet.height; y += 4)
            for (int x = 0; x < sheet.width; x += 4)
                ASSERT_EQ(sheet.IsDark(x, y), expected[0].IsDark(x, y)) << "at " << x << "," << y;
    }
}

}  // namespace
}  // namespace layouttest

namespace layouttest {
namespace {

// The spool copy is temporary: after a job that ends normally, with no
// filter after spooltap to remove it, nothing is left in the temporary
// folder.
TEST(LayoutPipeline, NormalJobLeavesNoTemporarySpoolCopy)
{
    TempFolder folder, temporary;
    const std::filesystem::path input = LandscapeInput(folder, 1);
    PipelineDriver spooltap({"spooltap"});
    const char* previous = std::getenv("TMPDIR");
    const std::string saved = previous ? previous : "";
    setenv("TMPDIR", temporary.Path().c_str(), 1);
    const int status = spooltap.Run(input, folder.Path() / "out.xps", "");
    if (previous)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_EQ(status, 0) << spooltap.Log();
    EXPECT_EQ(filtertest::RenderFile(folder.Path() / "out.xps", kDpi).size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
}

}  // namespace
}  // namespace layouttest
