// Every real XPS file of the shared corpus through sheetguard, tilepress and
// foldwright under ordinary settings: the output renders, with the number of
// sheets the settings give, and no sheet is blank where the pages it carries
// had content.
#include "PartFilterHarness.h"

#include "Corpus.h"
#include "host/package/PackageReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <iterator>

namespace layouttest {
namespace {

using filtertest::Feature;
using filtertest::Rendering;

const int kDpi = 16;

enum class Layout { Pages, Nup, Booklet, Poster };

struct Setting {
    const char* name;
    std::string features;
    Layout layout;
    int perSheet;  // pages per N-up sheet, tiles per poster page
};

std::vector<Setting> Settings()
{
    const std::string oneSided = Feature("psk:JobDuplexAllDocumentsContiguously", "psk:OneSided");
    return {
        {"2-up", filtertest::NupFeature("JobNUpAllDocumentsContiguously", 2), Layout::Nup, 2},
        {"4-up", filtertest::NupFeature("JobNUpAllDocumentsContiguously", 4), Layout::Nup, 4},
        {"9-up", filtertest::NupFeature("JobNUpAllDocumentsContiguously", 9), Layout::Nup, 9},
        {"booklet",
         Feature("psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedLongEdge") +
             Feature("ns0000:JobBooklet", "ns0000:ON"),
         Layout::Booklet, 0},
        {"poster 2x2",
         oneSided + Feature("ns0000:JobPoster", "ns0000:ON") + Feature("ns0000:JobPosterSize", "ns0000:_2X2"),
         Layout::Poster, 4},
        {"A5 paper", oneSided + filtertest::MediaSize("ISOA5"), Layout::Pages, 1},
        {"landscape", oneSided + filtertest::Orientation("Landscape"), Layout::Pages, 1},
    };
}

// The input as the pipeline reads it: pages per fixed document, and which
// pages carry content.
struct Input {
    std::vector<int> documentPages;
    std::vector<bool> inked;
    // The package's own tickets name a duplex setting, which wins over the
    // user's: poster mode may then not apply, and a booklet without long-edge
    // duplex is refused.
    bool ownDuplex = false;
    bool ownLongEdge = false;
    int Pages() const { return int(inked.size()); }
};

bool ReadInput(const std::filesystem::path& file, Input* input)
{
    std::ifstream stream(file, std::ios::binary);
    auto bytes = std::make_shared<const std::string>(std::istreambuf_iterator<char>(stream),
                                                     std::istreambuf_iterator<char>());
    try {
        host::package::ReadOptions options;
        host::package::Package package = host::package::ReadPackage(bytes, file.string(), options);
        for (const CComPtr<IUnknown>& part : package.parts) {
            if (filtertest::Query<IFixedDocument>(part)) input->documentPages.push_back(0);
            if (filtertest::Query<IFixedPage>(part) && !input->documentPages.empty()) ++input->documentPages.back();
            CComPtr<IPartPrintTicket> ticket;
            CComPtr<IFixedPage> page = filtertest::Query<IFixedPage>(part);
            CComPtr<IFixedDocument> document = filtertest::Query<IFixedDocument>(part);
            CComPtr<IFixedDocumentSequence> sequence = filtertest::Query<IFixedDocumentSequence>(part);
            if (page) page->GetPrintTicket(&ticket);
            if (document) document->GetPrintTicket(&ticket);
            if (sequence) sequence->GetPrintTicket(&ticket);
            const std::string text = ticket ? filtertest::Contents(ticket) : std::string();
            if (text.find("Duplex") != std::string::npos) input->ownDuplex = true;
            if (text.find("TwoSidedLongEdge") != std::string::npos) input->ownLongEdge = true;
        }
    } catch (const host::package::PackageError&) {
        return false;
    }
    for (const Rendering& page : filtertest::RenderFile(file, kDpi)) input->inked.push_back(page.InkedCount() > 0);
    return true;
}

// For each expected sheet: the input pages (0-based) it carries.
std::vector<std::vector<int>> ExpectedSheets(const Setting& setting, const Input& input)
{
    std::vector<std::vector<int>> sheets;
    switch (setting.layout) {
    case Layout::Pages:
        for (int page = 0; page < input.Pages(); ++page) sheets.push_back({page});
        break;
    case Layout::Nup: {
        int first = 0;
        for (int count : input.documentPages) {
            for (int start = 0; start < count; start += setting.perSheet) {
                sheets.emplace_back();
                for (int page = start; page < std::min(count, start + setting.perSheet); ++page)
                    sheets.back().push_back(first + page);
            }
            first += count;
        }
        break;
    }
    case Layout::Booklet: {
        const int padded = (input.Pages() + 3) / 4 * 4;
        for (int side = 0; side < padded / 2; ++side) {
            sheets.emplace_back();
            for (int page : {side, padded - 1 - side})
                if (page < input.Pages()) sheets.back().push_back(page);
        }
        break;
    }
    case Layout::Poster:
        for (int page = 0; page < input.Pages(); ++page)
            for (int tile = 0; tile < setting.perSheet; ++tile) sheets.push_back({page});
        break;
    }
    return sheets;
}

void CheckOutput(const Setting& setting, const Input& input, const std::vector<Rendering>& sheets)
{
    if (input.ownDuplex && setting.layout == Layout::Poster) {
        // Pages in normal mode, perhaps with blank pages for two-sided output.
        EXPECT_GE(sheets.size(), size_t(input.Pages()));
        int inked = 0;
        for (const Rendering& sheet : sheets) inked += sheet.InkedCount() > 0 ? 1 : 0;
        EXPECT_GE(inked, int(std::count(input.inked.begin(), input.inked.end(), true)));
        return;
    }
    const std::vector<std::vector<int>> expected = ExpectedSheets(setting, input);
    ASSERT_EQ(sheets.size(), expected.size());
    for (size_t i = 0; i < sheets.size(); ++i) {
        bool content = false;
        for (int page : expected[i]) content = content || input.inked[size_t(page)];
        if (!content) continue;
        // A poster tile may fall on an empty part of its page: some tile of
        // the page must show it.
        if (setting.layout == Layout::Poster) {
            const size_t first = i - i % size_t(setting.perSheet);
            if (i != first) continue;
            int inked = 0;
            for (size_t tile = first; tile < first + size_t(setting.perSheet); ++tile)
                inked += sheets[tile].InkedCount();
            EXPECT_GT(inked, 0) << "poster of page " << expected[i][0] + 1 << " is blank";
            continue;
        }
        EXPECT_GT(sheets[i].InkedCount(), 0) << "sheet " << i + 1 << " is blank";
    }
}

// One setting on one file: its own driver folder, xpspipe, the render.
void RunSetting(const Setting& setting, const Input& input, const std::filesystem::path& file)
{
    SCOPED_TRACE(file.filename().string() + ", " + setting.name);
    filtertest::PipelineDriver driver({"sheetguard", "tilepress", "foldwright"});
    const std::filesystem::path out = driver.Path() / "out.xps";
    if (setting.layout == Layout::Booklet && input.ownDuplex && !input.ownLongEdge) {
        EXPECT_NE(driver.Run(file, out, setting.features), 0);
        EXPECT_NE(driver.Log().find("JobBooklet ON needs two-sided printing on the long edge"), std::string::npos)
            << driver.Log();
        return;
    }
    ASSERT_EQ(driver.Run(file, out, setting.features), 0) << driver.Log();
    CheckOutput(setting, input, filtertest::RenderFile(out, kDpi));
}

TEST(CorpusLayout, EveryFileRendersWithItsSheetsUnderEverySetting)
{
    BRIX_REQUIRE_CORPUS();
    const std::vector<std::filesystem::path> files = corpus::Files();
    ASSERT_FALSE(files.empty());
    TempFolder work;
    filtertest::PipelineDriver driver({"sheetguard", "tilepress", "foldwright"});
    for (const std::filesystem::path& original : files) {
        const std::string name = original.filename().string();
        SCOPED_TRACE(name);
        const std::filesystem::path file = corpus::CopyTo(name, work.Path());
        Input input;
        if (!ReadInput(file, &input)) {
            // A package the host cannot read is refused with a clear error.
            EXPECT_NE(driver.Run(file, work.Path() / "refused.xps", ""), 0);
            EXPECT_NE(driver.Log().find(name), std::string::npos) << driver.Log();
            continue;
        }
        ASSERT_GT(input.Pages(), 0);
        // Three settings at a time run side by side.
        const std::vector<Setting> settings = Settings();
        for (size_t first = 0; first < settings.size(); first += 3) {
            std::vector<std::future<void>> runs;
            for (size_t i = first; i < std::min(settings.size(), first + 3); ++i)
                runs.push_back(std::async(std::launch::async, [&, i] { RunSetting(settings[i], input, file); }));
            for (std::future<void>& run : runs) run.get();
        }
    }
}

}  // namespace
}  // namespace layouttest
