// The tilepress module loaded by xpspipe, as a printer runs it: an XPS file
// in, an XPS file of N-up sheets out, rendered by two independent renderers.
#include "NupFilterSupport.h"

#include "Corpus.h"
#include "MutoolPage.h"

#include <filesystem>

namespace nup_test {
namespace {

const float A4Width = 210000.0f / 25400.0f * 96.0f;
const float A4Height = 297000.0f / 25400.0f * 96.0f;
const float Margin = 4233.0f / 25400.0f * 96.0f;

// A driver folder with the default package's configuration and a pipeline
// of tilepress alone, so that its output is the file written.
class NupPipelineTest : public NupFilterTest {
protected:
    std::string Folder() const { return m_folder.Path().string(); }

    void MakeDriver(const std::string& jobFeatures) { m_features = jobFeatures; }

    // An input package of pages filled with their colours, marker at the
    // content's top-left.
    void MakeInput(int pages)
    {
        std::vector<host::package::SentPart> parts;
        parts.push_back({host::package::SentKind::XpsDocument, CComPtr<IUnknown>()});
        parts.back().part.Attach(host::parts::CreateXpsDocument(Xps));
        parts.push_back({host::package::SentKind::Sequence, CComPtr<IUnknown>()});
        parts.back().part.Attach(host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps));
        parts.push_back({host::package::SentKind::Document, CComPtr<IUnknown>()});
        parts.back().part.Attach(host::parts::CreateFixedDocument(L"/Documents/1/FixedDoc.fdoc", Xps));
        const char* colours[] = {"#FFFF0000", "#FF0000FF", "#FF00C000", "#FFFFC000"};
        for (int i = 0; i < pages; ++i) {
            PageSpec page{A4Width, A4Height,
                          Rect(Margin, Margin, A4Width - Margin, A4Height - Margin, colours[i % 4]) +
                              Rect(Margin, Margin, Margin + 100, Margin + 100, "#FF000000"),
                          ""};
            parts.push_back({host::package::SentKind::Page, CComPtr<IUnknown>()});
            parts.back().part.Attach(host::parts::CreateContentPart(
                host::parts::PartKind::Page, L"/Documents/1/Pages/" + std::to_wstring(i + 1) + L".fpage",
                host::parts::contenttype::kFixedPage, Xps, std::make_shared<const std::string>(PageMarkup(page))));
        }
        filtertest::WriteInput(m_folder, "in.xps", parts);
    }

    int RunPipeline() { return m_driver.Run(Folder() + "/in.xps", Folder() + "/out.xps", m_features); }

    std::vector<Image> Output(int dpi, filtertest::Renderer renderer = filtertest::Renderer::Mutool) const
    {
        return filtertest::RenderFile(Folder() + "/out.xps", dpi, renderer);
    }

    filtertest::PipelineDriver m_driver{{"tilepress"}};
    std::string m_features;
};

TEST_F(NupPipelineTest, FourPagesBecomeOneSheetInBothRenderers)
{
    MakeDriver(NupFeature("JobNUpAllDocumentsContiguously", 4) + Option("ns0000:JobPrintNupBorder", "ns0000:ON"));
    MakeInput(4);
    ASSERT_EQ(RunPipeline(), 0) << m_driver.Log();
    std::vector<Image> sheets = Output(96);
    ASSERT_EQ(sheets.size(), 1u);
    const float cw = (A4Width - 2 * Margin) / 2, ch = (A4Height - 2 * Margin) / 2;
    const std::vector<int> colours[] = {{255, 0, 0}, {0, 0, 255}, {0, 192, 0}, {255, 192, 0}};
    for (int k = 0; k < 4; ++k) {
        float left = Margin + cw * float(k % 2), top = Margin + ch * float(k / 2);
        std::vector<int> centre = sheets[0].At(int(left + cw / 2), int(top + ch / 2));
        std::vector<int> marker = sheets[0].At(int(left + 20), int(top + 20));
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(centre[c], colours[k][c], 40) << "page " << k + 1;
            EXPECT_LT(marker[c], 40) << "page " << k + 1;
        }
    }
    // The second renderer reads the same sheet.
    EXPECT_EQ(Output(24, filtertest::Renderer::Xpstopng).size(), 1u);
}

TEST_F(NupPipelineTest, OnePerSheetKeepsEveryPage)
{
    MakeDriver(NupFeature("JobNUpAllDocumentsContiguously", 1));
    MakeInput(3);
    ASSERT_EQ(RunPipeline(), 0) << m_driver.Log();
    std::vector<Image> pages = Output(24);
    EXPECT_EQ(pages.size(), 3u);
}

}  // namespace
}  // namespace nup_test

namespace nup_test {
namespace {

// The 33-page report 4-up through tilepress as xpspipe runs it: page 18
// draws a table into its outer band, left of its content rectangle, while
// page 17 has no ink near its right edge. On the sheet of pages 17 to 20 the
// strip of page 17's cell along the cells' boundary stays white: page 18's
// table is cut at its own cell (mutool renders the sheet and the pages).
TEST(NupCorpus, AReportPageKeepsToItsCell)
{
    BRIX_REQUIRE_CORPUS();
    TempFolder work;
    const std::filesystem::path input = corpus::CopyTo("long-report-33pages-images-mixed-orientation.xps", work.Path());
    const int dpi = 96;
    const auto inked = [](const corpus::DrawnPage& page, std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* pixel = page.Row(y) + size_t(x) * page.channels;
        return std::min({pixel[0], pixel[1], pixel[2]}) < 200;
    };
    const corpus::DrawnPage page17 = corpus::DrawWithMutool(input, 17, dpi, false);
    const corpus::DrawnPage page18 = corpus::DrawWithMutool(input, 18, dpi, false);
    ASSERT_FALSE(page17.Empty());
    ASSERT_FALSE(page18.Empty());
    bool page17RightEdge = false, page18OuterBand = false;
    for (std::uint32_t y = 0; y < page17.height; ++y)
        for (std::uint32_t x = page17.width - 2 * std::uint32_t(Margin); x < page17.width; ++x)
            page17RightEdge = page17RightEdge || inked(page17, x, y);
    for (std::uint32_t y = 0; y < page18.height; ++y)
        for (std::uint32_t x = 0; x < std::uint32_t(Margin); ++x)
            page18OuterBand = page18OuterBand || inked(page18, x, y);
    ASSERT_FALSE(page17RightEdge) << "page 17 has ink near its right edge";
    ASSERT_TRUE(page18OuterBand) << "page 18 has no ink in its outer band";

    filtertest::PipelineDriver driver({"tilepress"});
    const std::filesystem::path out = work.Path() / "out.xps";
    ASSERT_EQ(driver.Run(input, out, NupFeature("JobNUpAllDocumentsContiguously", 4)), 0) << driver.Log();
    std::vector<Image> sheets = filtertest::RenderFile(out, dpi);
    ASSERT_EQ(sheets.size(), 9u);
    const Image& sheet = sheets[4];
    // Pages 17 and 18 in the top row: the cells' boundary halves the area.
    const float boundary = float(sheet.width) / 2.0f;
    const float cellHeight = (float(sheet.height) - 2 * Margin) / 2.0f;
    // The last unit of page 17's blank band, scaled into the cell, less a
    // pixel for the clip's rounding.
    const float scale = (boundary - Margin) / (float(page17.width) - 2 * Margin);
    int ink = 0;
    for (int y = int(Margin); y < int(Margin + cellHeight); ++y)
        for (int x = int(boundary - Margin * scale) + 1; x < int(boundary) - 1; ++x) ink += sheet.IsInked(x, y) ? 1 : 0;
    EXPECT_EQ(ink, 0) << "page 18 is drawn into page 17's cell";
}

}  // namespace
}  // namespace nup_test
