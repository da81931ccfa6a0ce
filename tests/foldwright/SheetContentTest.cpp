// What foldwright's sheets print of real-sized pages, checked in mutool's
// rendering: poster tiles of pages that are not the sheet's size, the blank
// page that pads a document under document duplex, pages without a size, and
// a cancel during a poster page.
#include "FoldwrightHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace foldwrighttest {
namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The default capabilities' margins: 4233 microns all round.
const double kMargin = 4233.0 / 25400.0 * 96.0;
// Renders at a quarter of a fixed-page unit per pixel.
const int kDpi = 24;
const double kPixel = kDpi / 96.0;

class SheetContentTest : public FilterHarness {};

struct Box {
    double left, top, right, bottom;
};

// A poster page whose printed region (the page less the sheet's margins) is
// solid black: every tile must show exactly its share of it, from the
// imageable corner on, however the page's size compares with the sheet's.
TEST_F(SheetContentTest, PosterTilesPrintTheirWholeCellOfAPageOfAnySize)
{
    struct Case {
        const char* grid;
        int columns;
        const char* media;
        double sheetWidth, sheetHeight;
        double pageWidth, pageHeight;
    };
    const double a4w = A4Width, a4h = A4Height;
    const Case cases[] = {
        {"_2X2", 2, "ISOA4", a4w, a4h, 450, 450},    {"_3X3", 3, "ISOA4", a4w, a4h, 450, 450},
        {"_2X2", 2, "ISOA4", a4w, a4h, 960, 720},    {"_3X3", 3, "ISOA4", a4w, a4h, 960, 720},
        {"_2X2", 2, "ISOA3", 1122.52, 1587.40, 450, 450},  {"_3X3", 3, "ISOA3", 1122.52, 1587.40, 960, 720},
        {"_2X2", 2, "ISOA4Rotated", a4h, a4w, 960, 720}, {"_3X3", 3, "ISOA4Rotated", a4h, a4w, 450, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grid) + " " + c.media + " page " + std::to_string(int(c.pageWidth)) + "x" +
                     std::to_string(int(c.pageHeight)));
        Restart();
        PartFilterTest::StartJob(Duplex("OneSided") + Poster("ON") + PosterSize(c.grid) + CropLines("OFF") +
                                     filtertest::MediaSize(c.media),
                                 "");
        AddDocument(1);
        AddPage(1, 1, PageMarkup(c.pageWidth, c.pageHeight, kMargin, kMargin, c.pageWidth - 2 * kMargin,
                                 c.pageHeight - 2 * kMargin));
        ASSERT_EQ(Run(), S_OK);
        std::vector<Rendering> tiles = filtertest::RenderParts(m_consumer->sent, kDpi);
        ASSERT_EQ(tiles.size(), size_t(c.columns * c.columns));

        // Each cell of the page region, enlarged onto the imageable area.
        const double cellWidth = (c.pageWidth - 2 * kMargin) / c.columns;
        const double cellHeight = (c.pageHeight - 2 * kMargin) / c.columns;
        const double scale = std::min((c.sheetWidth - 2 * kMargin) / cellWidth,
                                      (c.sheetHeight - 2 * kMargin) / cellHeight);
        const Box tile{kMargin, kMargin, kMargin + scale * cellWidth, kMargin + scale * cellHeight};
        double printed = 0;
        for (size_t i = 0; i < tiles.size(); ++i) {
            SCOPED_TRACE("tile " + std::to_string(i + 1));
            const Rendering& sheet = tiles[i];
            EXPECT_NEAR(sheet.width, c.sheetWidth * kPixel, 1.5);
            EXPECT_NEAR(sheet.height, c.sheetHeight * kPixel, 1.5);
            EXPECT_NEAR(sheet.left, tile.left * kPixel, 1.5);
            EXPECT_NEAR(sheet.top, tile.top * kPixel, 1.5);
            EXPECT_NEAR(sheet.right + 1, tile.right * kPixel, 1.5);
            EXPECT_NEAR(sheet.bottom + 1, tile.bottom * kPixel, 1.5);
            printed += sheet.DarkCount(0, 0, sheet.width, sheet.height);
        }
        // Together the tiles hold the region once: no part lost, none twice.
        const double region = (c.pageWidth - 2 * kMargin) * (c.pageHeight - 2 * kMargin) * scale * scale;
        EXPECT_NEAR(printed / (region * kPixel * kPixel), 1.0, 0.05);
    }
}

// The crop marks stand at the tile's corners and edge middles: inside the
// sheet, around what the tile printed.
TEST_F(SheetContentTest, PosterCropMarksFrameTheTileOnTheSheet)
{
    StartJob(Duplex("OneSided") + Poster("ON") + PosterSize("_2X2") + CropLines("ON"));
    AddDocument(1);
    AddPage(1, 1, PageMarkup(960, 720, 100, 100, 100, 100));
    ASSERT_EQ(Run(), S_OK);
    std::vector<IFixedPage*> sheets = SentPages();
    ASSERT_EQ(sheets.size(), 4u);
    // Cells of 464 x 344 enlarged by min(761.7 / 464, 1090.5 / 344): they
    // fill the sheet's imageable width and 564.7 units of its height.
    const double scale = (A4Width - 2 * kMargin) / 464.0;
    const std::string right = filtertest::Number(kMargin + scale * 464.0);
    const std::string bottom = filtertest::Number(kMargin + scale * 344.0);
    for (IFixedPage* sheet : sheets) {
        const std::string markup = Markup(sheet);
        EXPECT_TRUE(Contains(markup, "<Canvas Clip=\"M 16.00,16.00 L " + right + ",16.00 " + right + "," + bottom +
                                         " 16.00," + bottom + " 16.00,16.00\""))
            << markup;
        EXPECT_TRUE(Contains(markup, "<Path Data=\"F1 M 16.00,16.00 L 55.00,16.00")) << markup;
        EXPECT_TRUE(Contains(markup, " M " + right + "," + bottom + " L " + right + ",")) << markup;
    }
    // Rendered, the marks' dashes lie within the sheet.
    for (const Rendering& tile : filtertest::RenderParts(m_consumer->sent, 96)) {
        EXPECT_LE(tile.bottom, int(kMargin + scale * 344.0) + 2);
        EXPECT_LE(tile.right, int(kMargin + scale * 464.0) + 2);
    }
}

// Under document duplex the blank page that lets document 2 start on a front
// side is the last page of document 1.
TEST_F(SheetContentTest, DocumentDuplexBlankEndsTheDocumentItPads)
{
    StartJob("");
    AddDocument(1, Duplex("TwoSidedLongEdge", "psk:DocumentDuplex"));
    AddPages(1, 1, 3);
    AddDocument(2, Duplex("TwoSidedLongEdge", "psk:DocumentDuplex"));
    AddPages(2, 4, 2);
    ASSERT_EQ(Run(), S_OK);

    using host::package::SentKind;
    std::vector<std::string> order;
    for (const auto& sent : m_consumer->sent) {
        if (sent.kind == SentKind::Document) order.push_back("doc");
        if (sent.kind == SentKind::Page)
            order.push_back(Contains(UriOf(sent.part), "/BlankPage_page_") ? "blank" : "page");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"doc", "page", "page", "page", "blank", "doc", "page", "page"}));

    // Document 2 starts on a front: its first page is not turned, its
    // second (a back) is.
    std::vector<Rendering> pages = filtertest::RenderParts(m_consumer->sent, kDpi);
    ASSERT_EQ(pages.size(), 6u);
    EXPECT_EQ(pages[3].DarkCount(0, 0, pages[3].width, pages[3].height), 0);
    EXPECT_NEAR(pages[4].left, 40 * kPixel, 1.5);
    EXPECT_NEAR(pages[4].top, 40 * kPixel, 1.5);
    EXPECT_NEAR(pages[5].right + 1, (A4Width - 40) * kPixel, 1.5);
    EXPECT_NEAR(pages[5].bottom + 1, (A4Height - 40) * kPixel, 1.5);
}

// A page whose markup names no size is placed by its ticket's media, in a
// booklet as in a poster, where it prints as a page of that size does.
TEST_F(SheetContentTest, PageWithoutSizeIsPlacedByItsTicketsMedia)
{
    struct Case {
        const char* name;
        std::string settings;
        size_t sheets;
    };
    const Case cases[] = {
        {"booklet", Duplex("TwoSidedLongEdge") + Booklet("ON"), 2},
        {"poster", Duplex("OneSided") + Poster("ON") + PosterSize("_2X2"), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Rendering> expected;
        for (bool sized : {true, false}) {
            Restart();
            StartJob(c.settings);
            AddDocument(1);
            const double width = sized ? A4Width : -1, height = sized ? A4Height : -1;
            AddPage(1, 1, filtertest::FixedPage(width, height, filtertest::Rect(40, 40, 240, 340)));
            ASSERT_EQ(Run(), S_OK);
            std::vector<Rendering> sheets = filtertest::RenderParts(m_consumer->sent, kDpi);
            ASSERT_EQ(sheets.size(), c.sheets);
            EXPECT_GT(sheets[0].DarkCount(0, 0, sheets[0].width, sheets[0].height), 100);
            if (sized) {
                expected = sheets;
                continue;
            }
            for (size_t i = 0; i < sheets.size(); ++i) {
                EXPECT_EQ(sheets[i].left, expected[i].left) << "sheet " << i + 1;
                EXPECT_EQ(sheets[i].bottom, expected[i].bottom) << "sheet " << i + 1;
            }
        }
    }
}

// A cancel while a poster page is being tiled takes effect at the next sheet
// and does not wait for the page.
TEST_F(SheetContentTest, CancelStopsAPosterPageAtItsNextSheet)
{
    StartJob(Duplex("OneSided") + Poster("ON") + PosterSize("_4X4"));
    AddDocument(1);
    AddPages(1, 1, 2);
    std::future<HRESULT> cancel;
    bool returnedAtOnce = false;
    m_consumer->onPage = [&] {
        if (cancel.valid()) return;
        cancel = std::async(std::launch::async, [&] { return m_filter->ShutdownOperation(); });
        returnedAtOnce = cancel.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    };
    EXPECT_EQ(Run(), HRESULT_FROM_WIN32(ERROR_CANCELLED));
    ASSERT_TRUE(cancel.valid());
    EXPECT_TRUE(returnedAtOnce);
    EXPECT_EQ(cancel.get(), S_OK);
    // The sheet being sent when the cancel came was the last.
    EXPECT_EQ(SentPages().size(), 1u);
    EXPECT_GE(m_consumer->closes, 1);
}

}  // namespace
}  // namespace foldwrighttest
