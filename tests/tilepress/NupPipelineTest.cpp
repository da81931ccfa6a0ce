// The tilepress module loaded by xpspipe, as a printer runs it: an XPS file
// in, an XPS file of N-up sheets out, rendered by two independent renderers.
#include "NupFilterSupport.h"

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
