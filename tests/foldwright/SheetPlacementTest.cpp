// Where booklet slots and poster tiles put a page, and the markup that pastes
// a page into a sheet.
#include "foldwright/BookletLayoutManager.h"
#include "foldwright/BookletPage.h"
#include "foldwright/LayoutSaxHandler.h"
#include "foldwright/PosterLayoutManager.h"
#include "foldwright/PosterSaxHandler.h"
#include "foldwright/SheetMarkup.h"

#include "base/exception/HresultError.h"
#include "base/utility/SafeGdiplus.h"
#include "base/xps/GdiMatrix.h"
#include "host/parts/ContentTypes.h"
#include "host/parts/Parts.h"

#include <atlbase.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using base::xps::FloatRect;

// Checks the arithmetic that places pages on booklet sides and poster tiles, then the markup made
// when a page is pasted into a sheet. The placement tests ask a layout manager for a slot's matrix
// and compare it as RenderTransform text. The paste tests build a page part in memory and run it
// through a SAX handler, which asks its manager for the matrix and writes to a string stream. The
// last test covers the call order of a booklet side: header, two slots, close. Narrow copies
// character by character and so suits only ASCII text, which is what these strings hold.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

class PlacementTest : public ::testing::Test {
protected:
    // The manager is passed by non-const reference because computing one slot can affect the next,
    // as BookletLandscapePageTakesTheSidesHalfTurn relies on.
    static std::string Transform(foldwright::ILayoutManager& manager, int slot, const FloatRect& sheet,
                                 const FloatRect& page)
    {
        base::xps::GdiMatrix matrix;
        manager.ComputeMatrix(slot, sheet.m_left, sheet.m_top, sheet.m_right, sheet.m_bottom, page.m_left, page.m_top,
                              page.m_right, page.m_bottom, matrix);
        return Narrow(base::xps::MatrixToRenderTransform(matrix));
    }
    // The closing quote is included, so the comparison covers the whole matrix: four elements with
    // four decimals, then two offsets with two.
    static std::string Expected(const std::string& elements) { return "RenderTransform=\"" + elements + "\""; }

    // GDI+ must be running before a matrix is made, and the fixture member keeps it up for the
    // whole test.
    base::utility::SafeGdiplus m_gdiplus;
};

// Each half is 768 x 480 and the turned page 480 x 384, so the scale is min(768 / 480, 480 / 384)
// = 1.25. With x' = 1.25y and y' = 480 - 1.25x, slot 0 covers 0..600 by 0..480, the upper half. An
// offset of 960 gives the lower half.
TEST_F(PlacementTest, BookletPortraitSheetTurnsPortraitPagesIntoItsHalves)
{
    const FloatRect sheet{0, 0, 768, 960}, page{0, 0, 384, 480};
    foldwright::BookletLayoutManager leftTop(true);
    EXPECT_EQ(Transform(leftTop, 0, sheet, page), Expected("0.0000,-1.2500,1.2500,0.0000,0.00,480.00"));
    EXPECT_EQ(Transform(leftTop, 1, sheet, page), Expected("0.0000,-1.2500,1.2500,0.0000,0.00,960.00"));
    // Passing false swaps the halves: slot 0 goes to the bottom and slot 1 to the top, with the
    // same scale and turn.
    foldwright::BookletLayoutManager rightBottom(false);
    EXPECT_EQ(Transform(rightBottom, 0, sheet, page), Expected("0.0000,-1.2500,1.2500,0.0000,0.00,960.00"));
    EXPECT_EQ(Transform(rightBottom, 1, sheet, page), Expected("0.0000,-1.2500,1.2500,0.0000,0.00,480.00"));
}

// The halves are 480 x 768 and the page fits upright: min(480 / 384, 768 / 480) = 1.25. Slot 1
// starts at half the sheet's width, 480.
TEST_F(PlacementTest, BookletLandscapeSheetUsesItsLeftAndRightHalves)
{
    const FloatRect sheet{0, 0, 960, 768}, page{0, 0, 384, 480};
    foldwright::BookletLayoutManager manager(true);
    EXPECT_EQ(Transform(manager, 0, sheet, page), Expected("1.2500,0.0000,0.0000,1.2500,0.00,0.00"));
    EXPECT_EQ(Transform(manager, 1, sheet, page), Expected("1.2500,0.0000,0.0000,1.2500,480.00,0.00"));
}

TEST_F(PlacementTest, BookletLandscapePageTakesTheSidesHalfTurn)
{
    // Slot 0 holds a portrait page on a portrait sheet, so the side's base
    // angle is 180; the landscape page of slot 1 matches its half.
    const FloatRect sheet{0, 0, 768, 960};
    foldwright::BookletLayoutManager manager(true);
    // The result is dropped on purpose. The call is needed for the state it leaves in the manager,
    // from which slot 1 takes its angle.
    Transform(manager, 0, sheet, FloatRect{0, 0, 384, 480});
    // The scale is min(768 / 480, 480 / 384) = 1.25. The half turn then needs offsets of 1.25 *
    // 480 = 600 across and 480 + 1.25 * 384 = 960 down to land in the lower half.
    EXPECT_EQ(Transform(manager, 1, sheet, FloatRect{0, 0, 480, 384}),
              Expected("-1.2500,0.0000,0.0000,-1.2500,600.00,960.00"));
}

// The scale is sheet extent over page extent, so a page of zero size would put an infinity or a
// NaN into the markup, where no number can be read from it.
TEST_F(PlacementTest, BookletPageWithoutExtentIsNotDividedByZero)
{
    foldwright::BookletLayoutManager manager(true);
    const std::string text = Transform(manager, 0, FloatRect{0, 0, 768, 960}, FloatRect{0, 0, 0, 0});
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
}

// Slots run row by row. A cell is 384 x 480 and is doubled, so slot 1 moves left by 768 and slot 2
// up by 960. Four cells end at slot 3, and asking for slot 4 throws.
TEST_F(PlacementTest, PosterTwoByTwoDoublesEachQuarter)
{
    const FloatRect sheet{0, 0, 768, 960}, page{0, 0, 768, 960};
    foldwright::PosterLayoutManager manager(2, 2);
    EXPECT_EQ(Transform(manager, 0, sheet, page), Expected("2.0000,0.0000,0.0000,2.0000,0.00,0.00"));
    EXPECT_EQ(Transform(manager, 1, sheet, page), Expected("2.0000,0.0000,0.0000,2.0000,-768.00,0.00"));
    EXPECT_EQ(Transform(manager, 2, sheet, page), Expected("2.0000,0.0000,0.0000,2.0000,0.00,-960.00"));
    EXPECT_EQ(Transform(manager, 3, sheet, page), Expected("2.0000,0.0000,0.0000,2.0000,-768.00,-960.00"));
    EXPECT_THROW(Transform(manager, 4, sheet, page), std::logic_error);
}

TEST_F(PlacementTest, PosterMarginsAreKeptOnTheSheet)
{
    // Imageable {16, 16, 752, 944} of a 768 x 960 page: the region inside the
    // margins is cut, and each cell's corner lands on the imageable corner.
    foldwright::PosterLayoutManager manager(2, 2);
    EXPECT_EQ(Transform(manager, 0, FloatRect{16, 16, 752, 944}, FloatRect{0, 0, 768, 960}),
              Expected("2.0000,0.0000,0.0000,2.0000,-16.00,-16.00"));
    // Cells are 368 x 464, so slot 3 starts at 16 + 368 = 384 and 16 + 464 = 480. Doubled, that is
    // 768 and 960, and offsets of -752 and -944 bring it to the imageable corner 16, 16.
    EXPECT_EQ(Transform(manager, 3, FloatRect{16, 16, 752, 944}, FloatRect{0, 0, 768, 960}),
              Expected("2.0000,0.0000,0.0000,2.0000,-752.00,-944.00"));
}

TEST_F(PlacementTest, PosterCellsOfALandscapePageStayWholeOnPortraitSheets)
{
    // Cells of 480 x 384 on a 768 x 960 sheet: enlarged by 1.6 they fill its
    // width; a scale from the turned cell (2.0) would cut a fifth of each off.
    const FloatRect sheet{0, 0, 768, 960}, page{0, 0, 960, 768};
    foldwright::PosterLayoutManager manager(2, 2);
    EXPECT_EQ(Transform(manager, 0, sheet, page), Expected("1.6000,0.0000,0.0000,1.6000,0.00,0.00"));
    // Slot 3 starts at 480, 384 on the page. Enlarged by 1.6 that is 768, 614.40, which the
    // offsets take away.
    EXPECT_EQ(Transform(manager, 3, sheet, page), Expected("1.6000,0.0000,0.0000,1.6000,-768.00,-614.40"));
}

TEST(PosterMarks, CropLinesAndClipOfAFullSheet)
{
    const std::string path = Narrow(foldwright::PosterSaxHandler::FormatCropLinesPath(0, 0, 768, 960));
    // rfind with position 0 can match only at the start, so this is a prefix test. Corner ticks
    // are 39 long, and the middle one spans 19 to either side of 384.
    EXPECT_EQ(path.rfind("Path Data=\"F1 M 0.00,0.00 L 39.00,0.00 M 365.00,0.00 L 403.00,0.00 M 768.00,0.00 L "
                         "729.00,0.00",
                         0),
              0u)
        << path;
    const std::string end = "M 0.00,499.00 L 0.00,461.00 M 0.00,0.00 L 0.00,39.00\"";
    EXPECT_EQ(path.substr(path.size() - end.size()), end);
    // Twelve ticks.
    size_t moves = 0;
    // Each tick begins with one move. Three on each of the four edges, at both corners and the
    // middle, make twelve.
    for (size_t at = path.find(" M "); at != std::string::npos; at = path.find(" M ", at + 1)) ++moves;
    EXPECT_EQ(moves, 12u);
    // The formatted strings carry no angle brackets; those are added when the element is written.
    // The outline is closed by repeating its first point.
    EXPECT_EQ(Narrow(foldwright::PosterSaxHandler::FormatClipCanvas(0, 0, 768, 960)),
              "Canvas Clip=\"M 0.00,0.00 L 768.00,0.00 768.00,960.00 0.00,960.00 0.00,0.00\"");
    // The leading space and the trailing slash let this text follow the crop path directly and end
    // the element.
    EXPECT_EQ(Narrow(foldwright::PosterSaxHandler::FormatCropLinesStroke()),
              " Stroke=\"#ff000000\" StrokeDashArray=\"10 3\" StrokeThickness=\"0.5\"/");
    // Tiny values are written as zero, never "-0.00".
    EXPECT_EQ(Narrow(foldwright::LayoutSaxHandler::FormatNumber(-0.0004f)), "0.00");
}

// COM and GDI+ for one paste.
class PastedPage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
    // Smart pointers local to a test body are released before TearDown runs, so no COM object
    // outlives CoUninitialize. One kept as a fixture member would.
    void TearDown() override { CoUninitialize(); }

    base::utility::SafeGdiplus m_gdiplus;
};

// The fixed part name matters: relative names in the markup are resolved against
// /Documents/1/Pages/. QueryInterface adds a reference for the smart pointer, so the one returned
// by the creation call is released here.
CComPtr<IFixedPage> MakePage(const std::string& markup)
{
    IUnknown* part = host::parts::CreateContentPart(host::parts::PartKind::Page, L"/Documents/1/Pages/1.fpage",
                                                    host::parts::contenttype::kFixedPage,
                                                    host::parts::XpsFlavour::Microsoft,
                                                    std::make_shared<const std::string>(markup));
    CComPtr<IFixedPage> page;
    part->QueryInterface(__uuidof(IFixedPage), reinterpret_cast<void**>(&page.p));
    part->Release();
    return page;
}

// The page mixes what must be dropped (declaration, processing instruction, loose text, size) with
// what must survive (other attributes, resources, escaped characters).
const char* const kSourcePage =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"768\" Height=\"960\" xml:lang=\"en-US\" "
    "BleedBox=\"-10,-10,788,980\"><?pi ignored?><FixedPage.Resources><ResourceDictionary/></FixedPage.Resources>"
    "text<Glyphs UnicodeString=\"it's A&amp;B &lt;C&gt;\" OriginX=\"1\"/></FixedPage>";

TEST_F(PastedPage, RootBecomesATransformedCanvasWithItsOtherAttributes)
{
    CComPtr<IFixedPage> page = MakePage(kSourcePage);
    foldwright::PosterLayoutManager manager(2, 2);
    std::ostringstream output;
    CComPtr<foldwright::LayoutSaxHandler> handler;
    // Attach takes over the reference the new handler starts with; plain assignment would add a
    // second one that nobody releases.
    handler.Attach(new foldwright::LayoutSaxHandler(&output, &manager, 1, 0, 0, 768, 960));
    foldwright::SheetMarkup::PastePage(page, handler);
    const std::string markup = output.str();
    EXPECT_EQ(markup.find("<?xml"), std::string::npos) << markup;
    EXPECT_EQ(markup.rfind("<Canvas RenderTransform=\"2.0000,0.0000,0.0000,2.0000,-768.00,0.00\" "
                           "BleedBox=\"-10,-10,788,980\" xml:lang=\"en-US\"",
                           0),
              0u)
        << markup;
    EXPECT_EQ(markup.find("Width="), std::string::npos);
    // The property element has to follow its owner's new name, or the resources would not belong
    // to the Canvas.
    EXPECT_NE(markup.find("<Canvas.Resources><ResourceDictionary></ResourceDictionary></Canvas.Resources>"),
              std::string::npos)
        << markup;
    EXPECT_NE(markup.find("UnicodeString=\"it&apos;s A&amp;B &lt;C&gt;\""), std::string::npos) << markup;
    // This and the next search cover the whole output, so nothing kept from the source page may
    // contain "text" or "pi".
    EXPECT_EQ(markup.find("text"), std::string::npos);
    EXPECT_EQ(markup.find("pi"), std::string::npos);
    EXPECT_EQ(markup.substr(markup.size() - 9), "</Canvas>");
}

TEST_F(PastedPage, PosterTileIsClippedAndMarkedAfterItsContent)
{
    CComPtr<IFixedPage> page = MakePage(kSourcePage);
    foldwright::PosterLayoutManager manager(2, 2);
    std::ostringstream output;
    CComPtr<foldwright::PosterSaxHandler> handler;
    handler.Attach(new foldwright::PosterSaxHandler(&output, &manager, 0, true, 0, 0, 768, 960));
    foldwright::SheetMarkup::PastePage(page, handler);
    const std::string markup = output.str();
    EXPECT_EQ(markup.rfind("<Canvas Clip=\"M 0.00,0.00 L 768.00,0.00 768.00,960.00 0.00,960.00 0.00,0.00\">"
                           "<Canvas RenderTransform=\"2.0000,0.0000,0.0000,2.0000,0.00,0.00\"",
                           0),
              0u)
        << markup;
    // The first closing Canvas ends the page and the second the clip. The marks come after both,
    // so they are drawn over the content and the clip does not cut strokes that run along its
    // edge.
    const std::string tail = "</Glyphs></Canvas></Canvas><Path Data=\"F1 M 0.00,0.00 L 39.00,0.00";
    EXPECT_NE(markup.find(tail), std::string::npos) << markup;
    EXPECT_EQ(markup.substr(markup.size() - 3), "\"/>");
}

// A SAX parser meets the mismatched tag only after reporting the elements before it, so the
// exception, not the state of the stream, tells the caller that the paste failed.
TEST_F(PastedPage, MalformedPageFailsThePaste)
{
    CComPtr<IFixedPage> page = MakePage("<FixedPage Width=\"10\" Height=\"10\"><Path></FixedPage>");
    foldwright::BookletLayoutManager manager(true);
    std::ostringstream output;
    CComPtr<foldwright::LayoutSaxHandler> handler;
    handler.Attach(new foldwright::LayoutSaxHandler(&output, &manager, 0, 0, 0, 768, 960));
    EXPECT_THROW(foldwright::SheetMarkup::PastePage(page, handler), base::exception::HresultError);
}

TEST_F(PastedPage, DocumentTypeDeclarationsAreRefused)
{
    CComPtr<IFixedPage> page =
        MakePage("<?xml version=\"1.0\"?><!DOCTYPE FixedPage [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                 "<FixedPage Width=\"10\" Height=\"10\"><Glyphs UnicodeString=\"&x;\"/></FixedPage>");
    foldwright::BookletLayoutManager manager(true);
    std::ostringstream output;
    CComPtr<foldwright::LayoutSaxHandler> handler;
    handler.Attach(new foldwright::LayoutSaxHandler(&output, &manager, 0, 0, 0, 768, 960));
    EXPECT_ANY_THROW(foldwright::SheetMarkup::PastePage(page, handler));
    // The stream is checked as well as the exception, because output could have been written
    // before the parse stopped.
    EXPECT_EQ(output.str().find("root:"), std::string::npos);
}

TEST_F(PastedPage, RelativePartNamesPointAtTheSameParts)
{
    // The sheet is a part at the package root: names relative to the page's
    // folder must be made absolute.
    CComPtr<IFixedPage> page = MakePage(
        "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"768\" Height=\"960\">"
        "<Glyphs FontUri=\"../Resources/f.odttf\" UnicodeString=\"a\"/>"
        "<Path><Path.Fill><ImageBrush ImageSource=\"./img.png\"/></Path.Fill></Path>"
        "<Canvas><Canvas.Resources><ResourceDictionary Source=\"/Resources/d.dict\"/></Canvas.Resources></Canvas>"
        "</FixedPage>");
    foldwright::BookletLayoutManager manager(true);
    std::ostringstream output;
    CComPtr<foldwright::LayoutSaxHandler> handler;
    handler.Attach(new foldwright::LayoutSaxHandler(&output, &manager, 0, 0, 0, 768, 960));
    foldwright::SheetMarkup::PastePage(page, handler);
    const std::string markup = output.str();
    // The page's folder is /Documents/1/Pages/, so ".." leads to /Documents/1/ and "." stays in
    // the folder. The name that is already absolute must come through unchanged.
    EXPECT_NE(markup.find("FontUri=\"/Documents/1/Resources/f.odttf\""), std::string::npos) << markup;
    EXPECT_NE(markup.find("ImageSource=\"/Documents/1/Pages/img.png\""), std::string::npos) << markup;
    EXPECT_NE(markup.find("Source=\"/Resources/d.dict\""), std::string::npos) << markup;
}

TEST(BookletSide, HeaderAndOperationOrder)
{
    // There is no fixture here, so GDI+ is started locally, and first, so that it goes down after
    // the side is destroyed.
    base::utility::SafeGdiplus gdiplus;
    base::xps::printschema::MediaSize a4(L"ISOA4", 210000, 297000, 9);
    foldwright::BookletPage side(a4, base::xps::printschema::ImageableRect{0, 0, 203200, 254000}, 0);
    std::ostringstream output;
    EXPECT_THROW(side.AddPage(nullptr, output), std::logic_error);
    EXPECT_THROW(side.Close(output), std::logic_error);
    side.WriteHeader(output);
    EXPECT_THROW(side.WriteHeader(output), std::logic_error);
    // Comparing the whole stream also shows that the three refused calls wrote nothing. The size
    // is that of the A4 media, not of the smaller imageable area.
    EXPECT_EQ(output.str(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage Width=\"793.70\" Height=\"1122.52\" "
              "xml:lang=\"en-US\" xmlns=\"http://schemas.microsoft.com/xps/2005/06\">");
    // A null page leaves its slot empty but still uses it up, so the third call is refused. With
    // both slots empty the side counts as blank.
    side.AddPage(nullptr, output);
    side.AddPage(nullptr, output);
    EXPECT_THROW(side.AddPage(nullptr, output), std::logic_error);
    EXPECT_TRUE(side.IsBlank());
    side.Close(output);
    EXPECT_EQ(output.str().substr(output.str().size() - 12), "</FixedPage>");
}

}  // namespace
