// Booklets and posters through the whole filter, checked in the sheets'
// markup and in mutool's rendering of them.
#include "FoldwrightHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foldwrighttest {
namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The imageable area of A4 in the driver's capabilities: 4233 microns all
// round, in 1/96 inch.
const double kMargin = 4233.0 / 25400.0 * 96.0;

class ImpositionTest : public FilterHarness {
protected:
    // Dark share of the rectangle, inset by 3 pixels against antialiasing.
    static double Coverage(const Rendering& page, double x0, double y0, double x1, double y1)
    {
        const int left = int(x0) + 3, top = int(y0) + 3, right = int(x1) - 3, bottom = int(y1) - 3;
        const double area = double(right - left) * double(bottom - top);
        return area > 0 ? page.DarkCount(left, top, right, bottom) / area : 0.0;
    }

    // Sides 1,8 | 7,2 | 3,6 | 5,4 of five A4 pages with their marks at the
    // top left. Each portrait page is turned a quarter into a landscape half
    // and scaled by 1/sqrt(2): its mark lands at the half's bottom left.
    void CheckFiveBookletSides(Renderer renderer)
    {
        const char* by = renderer == Renderer::Mutool ? "mutool" : "xpstopng";
        const double s = 0.70711, w = A4Width, half = (kMargin + (A4Height - kMargin)) / 2;
        const auto& sent = m_consumer->sent;
        Rendering first = RenderSent(sent, 1, renderer);
        ASSERT_GT(first.width, 0) << by << " could not render the booklet";
        EXPECT_GT(Coverage(first, 40 * s, (w - 240) * s, 340 * s, (w - 40) * s), 0.9) << by;
        EXPECT_EQ(first.DarkCount(0, int(half) + 2, first.width, first.height), 0) << by;
        // The second side carries page 2 in its bottom half.
        Rendering second = RenderSent(sent, 2, renderer);
        EXPECT_GT(Coverage(second, 40 * s, half + (w - 240) * s, 340 * s, half + (w - 40) * s), 0.9) << by;
        EXPECT_EQ(second.DarkCount(0, 0, second.width, int(half) - 2), 0) << by;
        // The last side holds pages 5 and 4, one in each half.
        Rendering last = RenderSent(sent, 4, renderer);
        EXPECT_GT(Coverage(last, 40 * s, (w - 240) * s, 340 * s, (w - 40) * s), 0.9) << by;
        EXPECT_GT(Coverage(last, 40 * s, half + (w - 240) * s, 340 * s, half + (w - 40) * s), 0.9) << by;
    }
};

TEST_F(ImpositionTest, BookletOfTwoDocumentsIsImposedAtTheEndOfTheJob)
{
    StartJob(Duplex("TwoSidedLongEdge") + Booklet("ON"));
    AddDocument(1);
    AddPages(1, 1, 3);
    AddDocument(2);
    AddPages(2, 4, 2);
    ASSERT_EQ(Run(), S_OK);

    // Nothing is sent before the last document: the sheets belong to it.
    const auto& sent = m_consumer->sent;
    size_t documents = 0;
    for (const auto& part : sent) {
        if (part.kind == host::package::SentKind::Document) ++documents;
        if (part.kind == host::package::SentKind::Page) {
            EXPECT_EQ(documents, 2u);
        }
    }
    std::vector<IFixedPage*> sheets = SentPages();
    ASSERT_EQ(sheets.size(), 4u);
    for (const std::string& name : SentPageNames()) EXPECT_TRUE(Contains(name, "foldwright__")) << name;

    // Eight slots: 1,8 | 7,2 | 3,6 | 5,4 with 6, 7 and 8 empty.
    const std::vector<std::vector<std::string>> sides = {{"P1"}, {"P2"}, {"P3"}, {"P5", "P4"}};
    for (size_t side = 0; side < sides.size(); ++side) {
        const std::string markup = Markup(sheets[side]);
        EXPECT_TRUE(Contains(markup, "<FixedPage Width=\"793.70\" Height=\"1122.52\"")) << markup;
        size_t last = 0;
        for (const std::string& mark : sides[side]) {
            size_t at = markup.find("Name=\"" + mark + "\"");
            ASSERT_NE(at, std::string::npos) << side << " " << mark;
            EXPECT_GE(at, last);
            last = at;
        }
        for (const char* other : {"P1", "P2", "P3", "P4", "P5"}) {
            bool expected = false;
            for (const std::string& mark : sides[side]) expected |= mark == other;
            EXPECT_EQ(Contains(markup, std::string("Name=\"") + other + "\""), expected) << side << " " << other;
        }
    }

    CheckFiveBookletSides(Renderer::Mutool);
}

TEST_F(ImpositionTest, BookletOfOneDocumentRendersAlikeInBothRenderers)
{
    // xpstopng renders the first fixed document only, so the booklet is kept
    // in one document here.
    StartJob(Duplex("TwoSidedLongEdge") + Booklet("ON"));
    AddDocument(1);
    AddPages(1, 1, 5);
    ASSERT_EQ(Run(), S_OK);
    ASSERT_EQ(SentPages().size(), 4u);
    CheckFiveBookletSides(Renderer::Mutool);
    CheckFiveBookletSides(Renderer::Xpstopng);
}

TEST_F(ImpositionTest, BookletSheetsForOneToNinePages)
{
    // Hand-folded: the pages of each side, 0 for an empty slot.
    const std::vector<std::vector<int>> sides[] = {
        {{1, 0}, {0, 0}},
        {{1, 0}, {0, 2}},
        {{1, 0}, {3, 2}},
        {{1, 4}, {3, 2}},
        {{1, 0}, {0, 2}, {3, 0}, {5, 4}},
        {{1, 0}, {0, 2}, {3, 6}, {5, 4}},
        {{1, 0}, {7, 2}, {3, 6}, {5, 4}},
        {{1, 8}, {7, 2}, {3, 6}, {5, 4}},
        {{1, 0}, {0, 2}, {3, 0}, {9, 4}, {5, 8}, {7, 6}},
    };
    for (int count = 1; count <= 9; ++count) {
        TearDown();
        SetUp();
        StartJob(Duplex("TwoSidedLongEdge") + Booklet("ON"));
        AddDocument(1);
        AddPages(1, 1, count);
        ASSERT_EQ(Run(), S_OK);
        const std::vector<std::vector<int>>& expected = sides[count - 1];
        std::vector<IFixedPage*> sheets = SentPages();
        std::vector<std::string> names = SentPageNames();
        ASSERT_EQ(sheets.size(), expected.size()) << count << " pages";
        for (size_t side = 0; side < expected.size(); ++side) {
            const std::string markup = Markup(sheets[side]);
            const bool empty = expected[side][0] == 0 && expected[side][1] == 0;
            EXPECT_EQ(Contains(names[side], "/BlankPage_page_"), empty) << count << " pages, side " << side;
            size_t last = 0;
            int placed = 0;
            for (int page : expected[side]) {
                if (page == 0) continue;
                ++placed;
                const size_t at = markup.find("Name=\"P" + std::to_string(page) + "\"");
                ASSERT_NE(at, std::string::npos) << count << " pages, side " << side << ", page " << page;
                EXPECT_GE(at, last) << count << " pages, side " << side;
                last = at;
            }
            size_t marks = 0;
            for (size_t at = markup.find("Name=\"P"); at != std::string::npos; at = markup.find("Name=\"P", at + 1))
                ++marks;
            EXPECT_EQ(marks, size_t(placed)) << count << " pages, side " << side;
        }
    }
}

TEST_F(ImpositionTest, OnePageBookletSendsItsEmptySideAsABlankPage)
{
    StartJob(Duplex("TwoSidedLongEdge") + Booklet("ON"));
    AddDocument(1);
    AddPages(1, 1, 1);
    ASSERT_EQ(Run(), S_OK);
    std::vector<std::string> names = SentPageNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(Contains(names[0], "foldwright__")) << names[0];
    EXPECT_TRUE(Contains(names[1], "/BlankPage_page_")) << names[1];
    const std::string blank = Markup(SentPages()[1]);
    EXPECT_TRUE(Contains(blank, "Width=\"793.70\"")) << blank;
    EXPECT_FALSE(Contains(blank, "Canvas"));
}

// A booklet asked for without long-edge duplex, or a poster with duplex, is
// refused at its first page: never printed as something else.
TEST_F(ImpositionTest, BookletWithoutLongEdgeDuplexIsRefused)
{
    StartJob(Duplex("TwoSidedShortEdge") + Booklet("ON"));
    AddDocument(1);
    AddPages(1, 1, 3);
    EXPECT_NE(Run(), S_OK);
    EXPECT_TRUE(SentPageNames().empty());
}

TEST_F(ImpositionTest, PosterTwoByTwoEnlargesEachQuarterWithCropMarks)
{
    StartJob(Duplex("OneSided") + Poster("ON") + PosterSize("_2X2"));
    AddDocument(1);
    AddPages(1, 1, 1);
    ASSERT_EQ(Run(), S_OK);
    std::vector<IFixedPage*> sheets = SentPages();
    ASSERT_EQ(sheets.size(), 4u);
    for (IFixedPage* sheet : sheets) {
        const std::string markup = Markup(sheet);
        EXPECT_TRUE(Contains(markup, "<Canvas Clip=\"M 16.00,16.00 L 777.70,16.00")) << markup;
        const size_t crop = markup.find("<Path Data=\"F1 M 16.00,16.00 L 55.00,16.00");
        ASSERT_NE(crop, std::string::npos) << markup;
        EXPECT_TRUE(Contains(markup, "StrokeDashArray=\"10 3\" StrokeThickness=\"0.5\"/></FixedPage>")) << markup;
        // The marks follow both canvases.
        EXPECT_GT(crop, markup.rfind("</Canvas>"));
    }
    EXPECT_TRUE(Contains(Markup(sheets[0]), "RenderTransform=\"2.0000,0.0000,0.0000,2.0000,-16.00,-16.00\""));

    // Tile 1 shows the page's top-left quarter twice as large: the mark at
    // (40, 40)-(240, 340) covers (64, 64)-(464, 664).
    for (Renderer renderer : {Renderer::Mutool, Renderer::Xpstopng}) {
        const char* by = renderer == Renderer::Mutool ? "mutool" : "xpstopng";
        Rendering tile = RenderSent(m_consumer->sent, 1, renderer);
        ASSERT_GT(tile.width, 0) << by << " could not render the poster";
        EXPECT_GT(Coverage(tile, 64, 64, 464, 664), 0.95) << by;
        EXPECT_EQ(tile.DarkCount(480, 700, tile.width - 60, tile.height - 60), 0) << by;
        // The other tiles hold nothing of the mark.
        for (int page = 2; page <= 4; ++page) {
            Rendering other = RenderSent(m_consumer->sent, page, renderer);
            ASSERT_GT(other.width, 0) << by;
            EXPECT_EQ(other.DarkCount(60, 60, other.width - 60, other.height - 60), 0) << by << " " << page;
        }
    }
}

TEST_F(ImpositionTest, PosterGridsSendEveryTileOfAPageBeforeTheNextPage)
{
    struct Case {
        const char* option;
        size_t tiles;
    };
    for (const Case& c : {Case{"_3X3", 9}, Case{"_4X4", 16}}) {
        TearDown();
        SetUp();
        StartJob(Duplex("OneSided") + Poster("ON") + PosterSize(c.option) + CropLines("OFF"));
        AddDocument(1);
        AddPages(1, 1, 2);
        ASSERT_EQ(Run(), S_OK);
        std::vector<IFixedPage*> sheets = SentPages();
        ASSERT_EQ(sheets.size(), 2 * c.tiles) << c.option;
        for (size_t i = 0; i < sheets.size(); ++i) {
            const std::string markup = Markup(sheets[i]);
            EXPECT_TRUE(Contains(markup, i < c.tiles ? "Name=\"P1\"" : "Name=\"P2\"")) << c.option << " " << i;
            EXPECT_FALSE(Contains(markup, "StrokeDashArray")) << c.option;
            EXPECT_TRUE(Contains(markup, "Canvas Clip=")) << c.option;
        }
    }
}

TEST_F(ImpositionTest, PosterWithDuplexIsRefused)
{
    StartJob(Duplex("TwoSidedLongEdge") + Poster("ON"));
    AddDocument(1);
    AddPages(1, 1, 2);
    EXPECT_NE(Run(), S_OK);
    EXPECT_TRUE(SentPageNames().empty());
}

}  // namespace
}  // namespace foldwrighttest
