// The N-up filter on whole jobs: sheets assembled as new fixed pages, each
// logical page scaled and turned into its cell (checked on mutool's
// rendering), borders, one page per sheet passed through, and when the
// pending sheet is sent.
#include "NupFilterSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace nup_test {
namespace {

using host::package::SentKind;

// A4 in fixed-page units, and its imageable area in the default package's
// capabilities: 4233-micron margins, 201534 x 288534 microns.
const float A4Width = 210000.0f / 25400.0f * 96.0f;   // 793.70
const float A4Height = 297000.0f / 25400.0f * 96.0f;  // 1122.52
const float Margin = 4233.0f / 25400.0f * 96.0f;     // 16.00
// The far edges are origin plus extent: 4233 + 201534 = 205767 microns here, and 4233 + 288534 =
// 292767 for the bottom.
const float AreaRight = 205767.0f / 25400.0f * 96.0f;   // 777.70
const float AreaBottom = 292767.0f / 25400.0f * 96.0f;  // 1106.52

const char* const Colours[] = {"#FFFF0000", "#FF00C000", "#FF0000FF", "#FFFFC000",
                               "#FF00C0C0", "#FFC000C0", "#FF808000", "#FF800000"};
// The same colours as above without the alpha byte, in the same order. The two arrays are read
// with one index and have to change together; with eight entries, a longer job wraps round with %
// 8.
const std::vector<int> Rgb[] = {{255, 0, 0}, {0, 192, 0},   {0, 0, 255}, {255, 192, 0},
                                {0, 192, 192}, {192, 0, 192}, {128, 128, 0}, {128, 0, 0}};
const std::vector<int> Black{0, 0, 0};
const std::vector<int> White{255, 255, 255};

// A page whose content rectangle (the page less the sheet area's margins) is
// filled with its colour, with a black 100-unit marker at the content's
// top-left corner.
PageSpec ColouredPage(int index, bool landscape = false)
{
    // Landscape swaps the two sides instead of turning the content, so the marker is at the
    // top-left of the page in both cases. Where it lands on a sheet shows the turn, and its size
    // shows the scale.
    float width = landscape ? A4Height : A4Width, height = landscape ? A4Width : A4Height;
    return PageSpec{width, height,
                    Rect(Margin, Margin, width - Margin, height - Margin, Colours[index]) +
                        Rect(Margin, Margin, Margin + 100, Margin + 100, "#FF000000"),
                    ""};
}

::testing::AssertionResult PixelIs(const Image& image, float x, float y, const std::vector<int>& rgb)
{
    // Coordinates are cut to whole pixels. The tolerance of 40 per channel absorbs rendering
    // differences but cannot mix up two test colours: any two of them, black and white included,
    // differ by at least 127 in some channel.
    std::vector<int> actual = image.At(int(x), int(y));
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(actual[i] - rgb[i]) > 40)
            return ::testing::AssertionFailure() << "pixel (" << int(x) << ", " << int(y) << ") is " << actual[0]
                                                 << "," << actual[1] << "," << actual[2];
    return ::testing::AssertionSuccess();
}

class NupJobTest : public NupFilterTest {
protected:
    // Sets up one document and runs it to the end. The assertion inside returns only from this
    // helper, not from the calling test, which is why the tests assert the number of sheets
    // themselves before they index into them.
    void Job(const std::string& features, int pages, bool landscape = false)
    {
        SetJobTicket(features);
        AddStart();
        AddDocument();
        for (int i = 0; i < pages; ++i) AddPage(ColouredPage(i % 8, landscape));
        ASSERT_EQ(Run(), S_OK);
    }
    size_t SentPageCount() const
    {
        auto kinds = SentKinds();
        return size_t(std::count(kinds.begin(), kinds.end(), SentKind::Page));
    }
};

TEST_F(NupJobTest, FourUpPagesLandUprightInReadingOrder)
{
    Job(NupFeature("JobNUpAllDocumentsContiguously", 4), 4);
    ASSERT_EQ(SentPageCount(), 1u);
    std::vector<Image> sheets = RenderSent();
    ASSERT_EQ(sheets.size(), 1u);
    const Image& sheet = sheets[0];
    // The sheet has the media's size.
    EXPECT_NEAR(sheet.width, 794, 1);
    EXPECT_NEAR(sheet.height, 1123, 1);
    // Each cell is 380.85 wide and 545.26 high. The pages' content is 761.70 wide, so the scale is
    // one half and the 100-unit marker becomes 50 units: the probe at 45 is still black, the one
    // at 56 already shows the page colour.
    const float cw = (AreaRight - Margin) / 2, ch = (AreaBottom - Margin) / 2;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("page " + std::to_string(k + 1));
        // Row by row from the left: the third page has k = 2, so column 0 and row 1, with its top
        // at 16.00 + 545.26 = 561.26.
        float left = Margin + cw * float(k % 2), top = Margin + ch * float(k / 2);
        EXPECT_TRUE(PixelIs(sheet, left + cw / 2, top + ch / 2, Rgb[k]));
        // Half-size marker at the cell's top-left corner, nothing elsewhere.
        EXPECT_TRUE(PixelIs(sheet, left + 10, top + 10, Black));
        EXPECT_TRUE(PixelIs(sheet, left + 45, top + 45, Black));
        EXPECT_TRUE(PixelIs(sheet, left + 56, top + 56, Rgb[k]));
        EXPECT_TRUE(PixelIs(sheet, left + cw - 10, top + 10, Rgb[k]));
        EXPECT_TRUE(PixelIs(sheet, left + 10, top + ch - 10, Rgb[k]));
    }
    // The margins stay blank.
    EXPECT_TRUE(PixelIs(sheet, 8, 500, White));
    // Just below the imageable area, which ends at 1106.52; the probe before it lies left of the
    // area's edge at 16.00.
    EXPECT_TRUE(PixelIs(sheet, 400, 1115, White));
}

TEST_F(NupJobTest, TwoUpPortraitPagesAreTurnedIntoTheHalves)
{
    // The order turns to TopRight: page 1 in the bottom half, page 2 in the
    // top half, each turned a quarter counter-clockwise, scaled to the width.
    Job(NupFeature("JobNUpAllDocumentsContiguously", 2), 2);
    std::vector<Image> sheets = RenderSent();
    ASSERT_EQ(sheets.size(), 1u);
    const Image& sheet = sheets[0];
    const float cw = AreaRight - Margin, ch = (AreaBottom - Margin) / 2;
    // Turned, the content is 1090.52 wide and 761.70 high. Width allows a scale of 0.6985 and
    // height 545.26 / 761.70 = 0.716; the smaller one applies, so the width decides and about 13
    // units of the cell's height are left over.
    const float s = cw / (A4Height - 2 * Margin);  // 0.6985
    const float boxHeight = (A4Width - 2 * Margin) * s;  // 532
    // Indexed by page, not by position: the first page's box starts at 561.26 in the lower half,
    // the second's at 16.00.
    const float tops[] = {Margin + ch, Margin};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("page " + std::to_string(k + 1));
        float top = tops[k];
        EXPECT_TRUE(PixelIs(sheet, Margin + cw / 2, top + boxHeight / 2, Rgb[k]));
        // The page's top-left marker at the bottom-left of its box.
        EXPECT_TRUE(PixelIs(sheet, Margin + 10, top + boxHeight - 10, Black));
        // The corner where the marker would be if the page had stayed upright must show plain page
        // colour.
        EXPECT_TRUE(PixelIs(sheet, Margin + 10, top + 10, Rgb[k]));
        EXPECT_TRUE(PixelIs(sheet, Margin + cw - 10, top + boxHeight - 10, Rgb[k]));
        // The box is not centred: the rest of the cell stays blank.
        EXPECT_TRUE(PixelIs(sheet, Margin + cw / 2, top + boxHeight + 6, White));
    }
}

TEST_F(NupJobTest, TwoUpLandscapePagesStayUpright)
{
    Job(NupFeature("JobNUpAllDocumentsContiguously", 2), 2, true);
    std::vector<Image> sheets = RenderSent();
    ASSERT_EQ(sheets.size(), 1u);
    // The cell and the scale are the same as for portrait pages, but here the content already has
    // the shape of the cell. Without a turn the order runs downwards, with page 1 in the upper
    // half.
    const float cw = AreaRight - Margin, ch = (AreaBottom - Margin) / 2;
    const float s = cw / (A4Height - 2 * Margin);
    const float boxHeight = (A4Width - 2 * Margin) * s;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("page " + std::to_string(k + 1));
        float top = Margin + ch * float(k);
        EXPECT_TRUE(PixelIs(sheets[0], Margin + cw / 2, top + boxHeight / 2, Rgb[k]));
        EXPECT_TRUE(PixelIs(sheets[0], Margin + 10, top + 10, Black));
        EXPECT_TRUE(PixelIs(sheets[0], Margin + 10, top + boxHeight - 10, Rgb[k]));
    }
}

TEST_F(NupJobTest, EveryCountFillsItsCellsInOrder)
{
    // Portrait pages; counts with landscape cells (2, 6, 8) run TopRight.
    struct Case {
        // Pages is both the count in the ticket and the number of pages printed, so each case
        // fills exactly one sheet.
        int pages, columns, rows;
        bool turned;
    };
    const Case cases[] = {{6, 2, 3, true}, {8, 2, 4, true}, {9, 3, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + "-up");
        // Every case needs a fresh filter, provider and consumer, so the fixture is taken down and
        // set up again by hand. The document and page counters are put back to zero in between, so
        // numbering starts over.
        TearDown();
        m_documents = m_pages = 0;
        SetUp();
        Job(NupFeature("JobNUpAllDocumentsContiguously", c.pages), c.pages);
        std::vector<Image> sheets = RenderSent();
        ASSERT_EQ(sheets.size(), 1u);
        const float cw = (AreaRight - Margin) / float(c.columns), ch = (AreaBottom - Margin) / float(c.rows);
        for (int k = 0; k < c.pages; ++k) {
            // Turned pages go up a column and then on to the next one to the right. For 6-up, page
            // 1 is in column 0, row 2, and page 4 (k = 3) in column 1, row 2. Upright pages go
            // along the rows: in 9-up, page 6 (k = 5) is in column 2, row 1.
            int column = c.turned ? k / c.rows : k % c.columns;
            int row = c.turned ? c.rows - 1 - k % c.rows : k / c.columns;
            float left = Margin + cw * float(column), top = Margin + ch * float(row);
            // Upright pages fill the cell; turned ones fill its width from
            // the top. Sample a point inside both.
            float y = c.turned ? top + (A4Width - 2 * Margin) * (cw / (A4Height - 2 * Margin)) / 2 : top + ch / 2;
            // The ninth page of 9-up takes the first colour again, as it did when the job was
            // built.
            EXPECT_TRUE(PixelIs(sheets[0], left + cw / 2, y, Rgb[k % 8])) << "page " << k + 1;
        }
    }
}

TEST_F(NupJobTest, SheetsAreNewPartsWithTheLogicalPagesAsCanvases)
{
    SetJobTicket(NupFeature("JobNUpAllDocumentsContiguously", 2));
    AddStart();
    AddDocument();
    PageSpec named = ColouredPage(0);
    // One attribute that has to survive on the canvas and one that must not. The blank at the
    // front separates them from the root's language attribute.
    named.rootAttributes = " Name=\"First\" BleedBox=\"-10,-10,813.7,1142.5\"";
    AddPage(named);
    PageSpec withResources = ColouredPage(1);
    // Adds what the copying has to treat specially: a resource dictionary under the page's own
    // element name, an XML comment, and text with a bare apostrophe and escaped characters.
    withResources.content = "<FixedPage.Resources><ResourceDictionary/></FixedPage.Resources><!-- note -->" +
                            withResources.content + "<Glyphs UnicodeString=\"it's &lt;A&amp;B&gt;\" />";
    AddPage(withResources);
    ASSERT_EQ(Run(), S_OK);
    ASSERT_EQ(m_consumer->newParts.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix of
    // the new part's name.
    EXPECT_EQ(m_consumer->newParts[0].rfind(L"tilepress__", 0), 0u);
    std::vector<std::string> pages = SentMarkups();
    ASSERT_EQ(pages.size(), 1u);
    const std::string& sheet = pages[0];
    // Compared as text, so the order of the attributes and the two decimals of the sizes count as
    // well, not just their values.
    EXPECT_EQ(sheet.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage Width=\"793.70\" Height=\"1122.52\" "
                          "xml:lang=\"en-US\" xmlns=\"http://schemas.microsoft.com/xps/2005/06\">",
                          0),
              0u)
        << sheet;
    EXPECT_EQ(sheet.substr(sheet.size() - 12), "</FixedPage>");
    // Name and language move to the canvas; size and boxes do not.
    size_t first = sheet.find("<Canvas RenderTransform=");
    ASSERT_NE(first, std::string::npos);
    // Cut at the first closing bracket after the canvas begins, so the checks below cannot be met
    // by attributes of the other canvas or of the sheet.
    std::string firstTag = sheet.substr(first, sheet.find('>', first) - first);
    EXPECT_NE(firstTag.find("Name=\"First\""), std::string::npos) << firstTag;
    EXPECT_NE(firstTag.find("xml:lang=\"en-US\""), std::string::npos) << firstTag;
    EXPECT_EQ(firstTag.find("Width="), std::string::npos) << firstTag;
    EXPECT_EQ(firstTag.find("BleedBox="), std::string::npos) << firstTag;
    // The resource element takes the canvas's name, and an empty element comes out as a start and
    // an end tag.
    EXPECT_NE(sheet.find("<Canvas.Resources><ResourceDictionary></ResourceDictionary></Canvas.Resources>"),
              std::string::npos);
    EXPECT_EQ(sheet.find("note"), std::string::npos);
    // The text is parsed and escaped again on the way out: the bare apostrophe of the source comes
    // back as an entity, while the other characters keep their escapes.
    EXPECT_NE(sheet.find("UnicodeString=\"it&apos;s &lt;A&amp;B&gt;\""), std::string::npos);
    size_t canvases = 0;
    // The blank after the name keeps the search from counting the Canvas.Resources element as a
    // canvas.
    for (size_t at = sheet.find("<Canvas "); at != std::string::npos; at = sheet.find("<Canvas ", at + 1)) ++canvases;
    EXPECT_EQ(canvases, 2u);
}

TEST_F(NupJobTest, PageResourcesAreCopiedToTheSheet)
{
    // A 4 x 4 blue PNG drawn over the page's whole content, named absolutely
    // by one page and relative to its own part by another: the sheet is a
    // part of another folder, so the relative name must be made absolute.
    static const char png[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x04\x08\x02"
        "\x00\x00\x00\x26\x93\x09\x29\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\x60\x60\xf8\x8f\x84\x88\xe2\x00"
        "\x00\x8e\xb3\x0f\xf1\xb3\xa3\x2f\x33\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    SetJobTicket(NupFeature("JobNUpAllDocumentsContiguously", 4));
    AddStart();
    AddDocument();
    AddPage(ColouredPage(0));
    CComPtr<IUnknown> image;
    // The bytes contain zeros, so the length comes from the array, less the terminating zero,
    // rather than from a string function. Attach takes over the reference that the creating
    // function returns, without adding another.
    image.Attach(host::parts::CreateContentPart(host::parts::PartKind::Image, L"/Documents/1/Resources/blue.png",
                                                host::parts::contenttype::kPng, Xps,
                                                std::make_shared<const std::string>(png, sizeof(png) - 1)));
    // Both spellings name the same part. The second one also holds a "." segment, which has to be
    // resolved together with the "..".
    for (const char* source : {"/Documents/1/Resources/blue.png", "../Resources/./blue.png"}) {
        PageSpec imaged{A4Width, A4Height,
                        std::string("<Path Data=\"M 16,16 L 777.7,16 777.7,1106.5 16,1106.5 Z\"><Path.Fill><ImageBrush "
                                    "ImageSource=\"") + source +
                            "\" Viewbox=\"0,0,4,4\" ViewboxUnits=\"Absolute\" "
                            "Viewport=\"16,16,761.7,1090.5\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>",
                        ""};
        // The one image part is attached to both pages, so the sheet receives the same resource
        // twice and has to cope with that.
        ASSERT_EQ(AddPage(imaged)->SetPagePart(image), S_OK);
    }
    ASSERT_EQ(Run(), S_OK);
    std::vector<std::string> pages = SentMarkups();
    ASSERT_EQ(pages.size(), 1u);
    // No relative step may be left in the sheet's markup; the rendering below then shows that the
    // resulting names lead to the image.
    EXPECT_EQ(pages[0].find("../"), std::string::npos);
    std::vector<Image> sheets = RenderSent();
    ASSERT_EQ(sheets.size(), 1u);
    const float cw = (AreaRight - Margin) / 2, ch = (AreaBottom - Margin) / 2;
    EXPECT_TRUE(PixelIs(sheets[0], Margin + cw / 2, Margin + ch / 2, Rgb[0]));
    EXPECT_TRUE(PixelIs(sheets[0], Margin + cw + cw / 2, Margin + ch / 2, {0, 0, 255}));
    EXPECT_TRUE(PixelIs(sheets[0], Margin + cw / 2, Margin + ch + ch / 2, {0, 0, 255}));
}

TEST_F(NupJobTest, BorderFollowsEachCanvasAndOutlinesTheCell)
{
    // Only two of the four cells are used, so the test can also see whether empty cells get a
    // border.
    Job(NupFeature("JobNUpAllDocumentsContiguously", 4) +
            Option("ns0000:JobPrintNupBorder", "ns0000:ON"),
        2);
    std::vector<std::string> pages = SentMarkups();
    ASSERT_EQ(pages.size(), 1u);
    const std::string& sheet = pages[0];
    // After each canvas, never inside one.
    size_t firstEnd = sheet.find("</Canvas>");
    ASSERT_NE(firstEnd, std::string::npos);
    // 9 is the length of the closing canvas tag and 22 that of the expected text, so the border
    // has to begin directly behind the canvas, at the left edge of the area.
    EXPECT_EQ(sheet.compare(firstEnd + 9, 22, "<Path Data=\"F1 M 16.00"), 0) << sheet.substr(firstEnd, 120);
    // A border directly before the end of the sheet means nothing is drawn after the last used
    // cell.
    EXPECT_NE(sheet.find("Stroke=\"#ff000000\" StrokeThickness=\"0.5\" /></FixedPage>"), std::string::npos);
    // At 192 dpi the half-unit line is one pixel wide. Positions in page units have to be doubled
    // from here on.
    std::vector<Image> sheets = RenderSent(192);
    ASSERT_EQ(sheets.size(), 1u);
    // Thin dark lines on the cells' outer edges; the empty cells stay white.
    const float cw = (AreaRight - Margin) / 2;
    bool dark = false;
    // The line between the columns is at (16.00 + 380.85) * 2 = 793.7, so pixels 791 to 795 are
    // searched, at a height inside the first row. Requiring all three channels below 160 leaves
    // out the red and the green page beside the line.
    for (int x = int((Margin + cw) * 2) - 2; x <= int((Margin + cw) * 2) + 2; ++x) {
        std::vector<int> pixel = sheets[0].At(x, 600);
        dark = dark || (pixel[0] < 160 && pixel[1] < 160 && pixel[2] < 160);
    }
    EXPECT_TRUE(dark);
    EXPECT_TRUE(PixelIs(sheets[0], (Margin + cw * 1.5f) * 2, 1600, White));
}

TEST_F(NupJobTest, NoBorderByDefault)
{
    Job(NupFeature("JobNUpAllDocumentsContiguously", 4), 2);
    std::vector<std::string> pages = SentMarkups();
    ASSERT_EQ(pages.size(), 1u);
    // The borders' path data begins with F1, whereas the pages' own rectangles begin with M, so
    // only a border could match.
    EXPECT_EQ(pages[0].find("<Path Data=\"F1"), std::string::npos);
}

TEST_F(NupJobTest, OnePerSheetPassesPagesAndTicketsThrough)
{
    SetJobTicket(NupFeature("JobNUpAllDocumentsContiguously", 1));
    AddStart();
    AddDocument();
    std::vector<IFixedPage*> pages;
    for (int i = 0; i < 3; ++i) pages.push_back(AddPage(ColouredPage(i)));
    CComPtr<IUnknown> ticket;
    ticket.Attach(host::parts::CreateContentPart(host::parts::PartKind::PrintTicket, L"/Documents/1/P2.xml",
                                                 host::parts::contenttype::kPrintTicket, Xps,
                                                 std::make_shared<const std::string>(TicketOf(""))));
    CComPtr<IPartPrintTicket> typed = As<IPartPrintTicket>(ticket);
    // Only the second page gets a ticket of its own, and it gets it before the run, so the check
    // at the end can tell whether the filter replaced it.
    pages[1]->SetPrintTicket(typed);
    ASSERT_EQ(Run(), S_OK);
    EXPECT_TRUE(m_consumer->newParts.empty());
    std::vector<IUnknown*> sentPages;
    for (const auto& part : m_consumer->sent)
        if (part.kind == SentKind::Page) sentPages.push_back(part.part);
    ASSERT_EQ(sentPages.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        CComPtr<IUnknown> identity;
        // Pointers to different interfaces of one COM object may differ. Only the IUnknown
        // obtained through QueryInterface identifies the object, so both sides are reduced to it
        // before they are compared.
        pages[i]->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
        CComPtr<IUnknown> sentIdentity;
        sentPages[i]->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&sentIdentity));
        EXPECT_EQ(identity, sentIdentity) << i;
    }
    CComPtr<IPartPrintTicket> kept;
    ASSERT_EQ(pages[1]->GetPrintTicket(&kept), S_OK);
    EXPECT_EQ(static_cast<IPartPrintTicket*>(kept), static_cast<IPartPrintTicket*>(typed));
}

TEST_F(NupJobTest, SheetsAreSentWhenFullAndBeforeTheNextDocument)
{
    struct Case {
        int pages;
        size_t sheets;
    };
    // Ten pages make sheets of 4, 4 and 2. Eight fill two sheets exactly, and the next document
    // must not then push out an additional empty one.
    for (const Case& c : {Case{10, 3}, Case{8, 2}}) {
        SCOPED_TRACE(c.pages);
        TearDown();
        m_documents = m_pages = 0;
        SetUp();
        SetJobTicket(NupFeature("JobNUpAllDocumentsContiguously", 4));
        AddStart();
        AddDocument();
        for (int i = 0; i < c.pages; ++i) AddPage(ColouredPage(i % 8));
        AddDocument();
        AddPage(ColouredPage(0));
        ASSERT_EQ(Run(), S_OK);
        // The exact order matters here: the pages of the first document, its unfinished sheet
        // included, have to come before the second document's part.
        std::vector<SentKind> expected = {SentKind::XpsDocument, SentKind::Sequence, SentKind::Document};
        for (size_t i = 0; i < c.sheets; ++i) expected.push_back(SentKind::Page);
        expected.push_back(SentKind::Document);
        expected.push_back(SentKind::Page);
        EXPECT_EQ(SentKinds(), expected);
        std::vector<std::string> pages = SentMarkups();
        size_t last = c.sheets - 1;
        size_t canvases = 0;
        for (size_t at = pages[last].find("<Canvas "); at != std::string::npos;
             at = pages[last].find("<Canvas ", at + 1))
            ++canvases;
        // The full sheets before the last took four pages each, which leaves 10 - 8 = 2 or 8 - 4 =
        // 4 canvases for the last one.
        EXPECT_EQ(canvases, size_t(c.pages - 4 * int(last)));
        EXPECT_EQ(m_consumer->closes, 1);
    }
}

TEST_F(NupJobTest, DocumentTicketCountWinsOverTheJob)
{
    SetJobTicket(NupFeature("JobNUpAllDocumentsContiguously", 4));
    AddStart();
    // Four pages at two per sheet give two sheets; with the job's count of four there would be
    // only one.
    AddDocument(NupFeature("DocumentNUp", 2));
    for (int i = 0; i < 4; ++i) AddPage(ColouredPage(i));
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(SentMarkups().size(), 2u);
}

TEST_F(NupJobTest, EmptyDocumentStillMakesOneEmptySheet)
{
    SetJobTicket(NupFeature("JobNUpAllDocumentsContiguously", 2));
    AddStart();
    AddDocument();
    ASSERT_EQ(Run(), S_OK);
    std::vector<std::string> pages = SentMarkups();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].find("<Canvas"), std::string::npos);
    // The last 14 characters are the end of the root's start tag followed at once by its end tag,
    // so the sheet has no content at all.
    EXPECT_EQ(pages[0].substr(pages[0].size() - 14), "\"></FixedPage>");
}

TEST_F(NupJobTest, CustomMediaGivesTheSheetSize)
{
    Job(Option("psk:PageMediaSize", "psk:CustomMediaSize").substr(0, 0) +
            "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:CustomMediaSize\">"
            "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">100000</psf:Value>"
            "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value "
            "xsi:type=\"xsd:integer\">150000</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>" +
            NupFeature("JobNUpAllDocumentsContiguously", 2),
        1);
    std::vector<std::string> pages = SentMarkups();
    ASSERT_EQ(pages.size(), 1u);
    // 100000 and 150000 microns are 377.95 and 566.93 units. The only page of the job is A4, so
    // the size must come from the ticket's media and not from the page.
    EXPECT_NE(pages[0].find("<FixedPage Width=\"377.95\" Height=\"566.93\""), std::string::npos) << pages[0].substr(0, 200);
}

TEST_F(NupJobTest, LandscapeTabloidMirrorsTheMarginsAndLaysTheGridOnTheSheet)
{
    // Tabloid is one of the media whose area is taken landscape with the
    // capabilities' left and top margins repeated: {4233, 4233, 427567,
    // 275167}. The sheet stays portrait (1056 x 1632); the grid is laid on it
    // as {16, 16, 1040, 1616}. Landscape pages then turn the order to
    // TopRight: page 1 upright in the bottom half, page 2 in the top half.
    SetJobTicket(Option("psk:PageMediaSize", "psk:NorthAmericaTabloid") +
                 Option("psk:PageOrientation", "psk:Landscape") + NupFeature("JobNUpAllDocumentsContiguously", 2));
    AddStart();
    AddDocument();
    // The pages are drawn to match: 1632 x 1056 with content from 16 to 1616 and 16 to 1040, so
    // the content is 1600 x 1024 and the marker is in its top-left corner.
    for (int k = 0; k < 2; ++k)
        AddPage(PageSpec{1632, 1056,
                         Rect(16, 16, 1616, 1040, Colours[k]) + Rect(16, 16, 116, 116, "#FF000000"), ""});
    ASSERT_EQ(Run(), S_OK);
    std::vector<std::string> pages = SentMarkups();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("<FixedPage Width=\"1056.00\" Height=\"1632.00\""), std::string::npos);
    std::vector<Image> sheets = RenderSent();
    ASSERT_EQ(sheets.size(), 1u);
    const float s = 0.64f, boxHeight = 1024 * s;  // min(1024 / 1600, 800 / 1024)
    // The area is 1600 high, which gives cells of 800: the lower one starts at 816 and holds page
    // 1. A box is 655.36 high, so the last probe, 8 units below it, is still inside the cell but
    // outside the page.
    const float tops[] = {816, 16};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("page " + std::to_string(k + 1));
        EXPECT_TRUE(PixelIs(sheets[0], 528, tops[k] + boxHeight / 2, Rgb[k]));
        EXPECT_TRUE(PixelIs(sheets[0], 16 + 10, tops[k] + 10, Black));
        EXPECT_TRUE(PixelIs(sheets[0], 1040 - 10, tops[k] + boxHeight - 10, Rgb[k]));
        EXPECT_TRUE(PixelIs(sheets[0], 528, tops[k] + boxHeight + 8, White));
    }
}

TEST_F(NupJobTest, LandscapeFourBySixTakesTheMarginsOfTheCapabilities)
{
    // A printer whose capabilities also offer NorthAmerica4x6 with an
    // imageable origin of (4233, 4233). Printed landscape, the area becomes
    // 152400 x 101600 with right 148167 and bottom 97367: in page units
    // {16, 16, 560, 368}, laid on the portrait 384 x 576 sheet as
    // {16, 16, 368, 560}. Two landscape pages: TopRight, upright, page 1 in
    // the bottom half, scaled by min(352 / 544, 272 / 352).
    namespace fs = std::filesystem;
    // The test works on a copy of the default driver package in the fixture's folder, so the added
    // media does not touch the source files.
    const fs::path package = fs::path(BRIX_SOURCE_DIR) / "driver" / "default";
    for (const char* name : {"brix.ini", "brix-defaultticket.xml"})
        fs::copy_file(package / name, m_folder.Path() / name, fs::copy_options::overwrite_existing);
    std::ifstream source(package / "capabilities.xml");
    std::string capabilities((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    // The sizes agree with each other: 101600 - 2 * 4233 = 93134 and 152400 - 2 * 4233 = 143934,
    // so the margin is the same on all four sides.
    const std::string option =
        "<psf:Option name=\"psk:NorthAmerica4x6\"><psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value "
        "xsi:type=\"xsd:integer\">101600</psf:Value></psf:ScoredProperty><psf:ScoredProperty "
        "name=\"psk:MediaSizeHeight\"><psf:Value xsi:type=\"xsd:integer\">152400</psf:Value></psf:ScoredProperty>"
        "<psf:Property name=\"psk:PageImageableSize\"><psf:Property name=\"psk:ImageableSizeWidth\"><psf:Value "
        "xsi:type=\"xsd:integer\">93134</psf:Value></psf:Property><psf:Property name=\"psk:ImageableSizeHeight\">"
        "<psf:Value xsi:type=\"xsd:integer\">143934</psf:Value></psf:Property><psf:Property "
        "name=\"psk:ImageableArea\"><psf:Property name=\"psk:OriginWidth\"><psf:Value "
        "xsi:type=\"xsd:integer\">4233</psf:Value></psf:Property><psf:Property name=\"psk:OriginHeight\"><psf:Value "
        "xsi:type=\"xsd:integer\">4233</psf:Value></psf:Property><psf:Property name=\"psk:ExtentWidth\"><psf:Value "
        "xsi:type=\"xsd:integer\">93134</psf:Value></psf:Property><psf:Property name=\"psk:ExtentHeight\">"
        "<psf:Value xsi:type=\"xsd:integer\">143934</psf:Value></psf:Property></psf:Property></psf:Property>"
        "</psf:Option>";
    // The new option goes in front of an existing one, which puts it inside the same feature.
    // Without that anchor the insertion would have no valid position, so the test stops.
    size_t at = capabilities.find("<psf:Option name=\"psk:CustomMediaSize\">");
    ASSERT_NE(at, std::string::npos);
    capabilities.insert(at, option);
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the printer that refers to it is registered.
    std::ofstream(m_folder.Path() / "capabilities.xml") << capabilities;
    platform::PrinterDriverRecord record;
    record.printerName = L"Nup 4x6 Printer";
    record.driverName = L"Brix";
    record.driverPath = (m_folder.Path() / "libinkforge.so").wstring();
    record.dataFile = (m_folder.Path() / "capabilities.xml").wstring();
    record.dependentFiles = {(m_folder.Path() / "brix.ini").wstring()};
    HANDLE printer = platform::RegisterPrinter(record);
    // The handle and the name in the property bag have to denote the same printer, so both are
    // given before the run.
    m_bag->SetHandle(L"PrinterHandle", printer);
    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    name.bstrVal = SysAllocString(L"Nup 4x6 Printer");
    m_bag->AddProperty(L"PrinterName", &name);
    VariantClear(&name);

    SetJobTicket(Option("psk:PageMediaSize", "psk:NorthAmerica4x6") + Option("psk:PageOrientation", "psk:Landscape") +
                 NupFeature("JobNUpAllDocumentsContiguously", 2));
    AddStart();
    AddDocument();
    for (int k = 0; k < 2; ++k)
        AddPage(PageSpec{576, 384, Rect(16, 16, 560, 368, Colours[k]) + Rect(16, 16, 116, 116, "#FF000000"), ""});
    ASSERT_EQ(Run(), S_OK);
    std::vector<std::string> pages = SentMarkups();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("<FixedPage Width=\"384.00\" Height=\"576.00\""), std::string::npos);
    std::vector<Image> sheets = RenderSent();
    ASSERT_EQ(sheets.size(), 1u);
    // The width gives the smaller scale, 0.647 against 0.773, and a box about 228 high in a cell
    // of 272. The blank strip below is therefore some 44 units high.
    const float s = 352.0f / 544.0f, boxHeight = 352 * s;
    // The lower cell starts at 16 + 272 = 288 and takes page 1.
    const float tops[] = {288, 16};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("page " + std::to_string(k + 1));
        EXPECT_TRUE(PixelIs(sheets[0], 192, tops[k] + boxHeight / 2, Rgb[k]));
        EXPECT_TRUE(PixelIs(sheets[0], 16 + 8, tops[k] + 8, Black));
        EXPECT_TRUE(PixelIs(sheets[0], 368 - 8, tops[k] + boxHeight - 8, Rgb[k]));
        EXPECT_TRUE(PixelIs(sheets[0], 192, tops[k] + boxHeight + 8, White));
    }
    // The filter is let go before the registration of the printer it worked with is removed.
    m_filter.Release();
    platform::UnregisterPrinter(printer);
}

TEST_F(NupJobTest, RefusedCountsEndTheJob)
{
    struct Case {
        int pages;
        const char* logged;
    };
    // The two counts are refused at different points: 3 is a proper number without a layout, while
    // -1 is already turned down when the ticket is read.
    for (const Case& c : {Case{3, "Nup number you specified is not registered."},
                          Case{-1, "PagesPerSheet is negative. invalid printticket format."}}) {
        SCOPED_TRACE(c.pages);
        TearDown();
        m_documents = m_pages = 0;
        SetUp();
        SetJobTicket(NupFeature("JobNUpAllDocumentsContiguously", c.pages));
        AddStart();
        AddDocument();
        AddPage(ColouredPage(0));
        // Set up just before the run, so it catches what the run logs for this case.
        fakes::CapturingConsumer log;
        EXPECT_TRUE(FAILED(Run()));
        EXPECT_TRUE(log.Contains(c.logged));
        auto kinds = SentKinds();
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), SentKind::Page), 0);
        // A refused count has to shut the pipeline down once, besides failing the run.
        EXPECT_EQ(m_control->shutdownReasons.size(), 1u);
    }
}

TEST_F(NupJobTest, OneColumnOrderFillsTheWholeGrid)
{
    // RightorBottom continues as RightBottom on a 2 x 2 sheet: the third
    // page goes to the second row, the last cell stays empty.
    SetJobTicket(NupFeature("JobNUpAllDocumentsContiguously", 4) +
                 Option("ns0000:JobNUpContiguouslyPresentationOrder", "ns0000:RightorBottom"));
    AddStart();
    AddDocument();
    for (int i = 0; i < 3; ++i) AddPage(ColouredPage(i));
    ASSERT_EQ(Run(), S_OK);
    std::vector<Image> sheets = RenderSent();
    ASSERT_EQ(sheets.size(), 1u);
    const float cw = (AreaRight - Margin) / 2, ch = (AreaBottom - Margin) / 2;
    EXPECT_TRUE(PixelIs(sheets[0], Margin + cw / 2, Margin + ch / 2, Rgb[0]));
    EXPECT_TRUE(PixelIs(sheets[0], Margin + cw + cw / 2, Margin + ch / 2, Rgb[1]));
    // The third page is at the left of the second row; an order that went down the columns would
    // have put the second page here.
    EXPECT_TRUE(PixelIs(sheets[0], Margin + cw / 2, Margin + ch + ch / 2, Rgb[2]));
    EXPECT_TRUE(PixelIs(sheets[0], Margin + cw + cw / 2, Margin + ch + ch / 2, White));
}

// A page that fails to parse after its canvas was written would leave the
// sheet's markup cut off inside it.
TEST_F(NupJobTest, BrokenPageIsNotSentAsPartOfASheet)
{
    SetJobTicket(NupFeature("JobNUpAllDocumentsContiguously", 4));
    AddStart();
    AddDocument();
    AddPage(ColouredPage(0));
    // The end tag does not match the innermost open element, so the page is not well-formed. The
    // page before it is sound and already on the pending sheet.
    AddPage(PageSpec{A4Width, A4Height, "<Path Data=\"M 0,0 L 1,1\"><Unclosed></Path>", ""});
    EXPECT_TRUE(FAILED(Run()));
    auto kinds = SentKinds();
    // The first page is not sent either: the sheet is given up as a whole.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), SentKind::Page), 0);
    EXPECT_GE(m_consumer->closes, 1);
}

TEST_F(NupJobTest, PageWithoutHeightTakesItFromItsTicket)
{
    SetJobTicket(NupFeature("JobNUpAllDocumentsContiguously", 2));
    AddStart();
    AddDocument();
    // The part is made by hand because the fixture's page markup always writes a height.
    m_provider->Add(host::parts::CreateContentPart(
        host::parts::PartKind::Page, L"/Documents/1/Pages/x.fpage", host::parts::contenttype::kFixedPage, Xps,
        std::make_shared<const std::string>(
            "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"800\">" +
            Rect(100, 100, 700, 1000, Colours[0]) + "</FixedPage>")));
    ASSERT_EQ(Run(), S_OK);
    // The page is 800 x 1122.52 (the A4 height of the ticket's media), a
    // portrait page: turned into the first cell of 2-up, the bottom half.
    std::vector<Image> sheets = RenderSent();
    ASSERT_EQ(sheets.size(), 1u);
    const float ch = (AreaBottom - Margin) / 2;
    EXPECT_TRUE(PixelIs(sheets[0], A4Width / 2, Margin + ch + ch / 2, Rgb[0]));
    // The upper half belongs to the second page, which this job does not have.
    EXPECT_TRUE(PixelIs(sheets[0], A4Width / 2, Margin + ch / 2, White));
}

// The provider calls the filter's cancel when asked for the part after the
// given number of parts, as the pipeline does from its own thread.
TEST_F(NupJobTest, CancelSendsThePendingSheetAndRefusesLaterParts)
{
    SetJobTicket(NupFeature("JobNUpAllDocumentsContiguously", 4));
    AddStart();
    AddDocument();
    AddPage(ColouredPage(0));
    AddPage(ColouredPage(1));
    AddPage(ColouredPage(2));
    // After the fourth part, cancel arrives (from another thread).
    size_t before = m_provider->parts.size() - 2;
    std::thread canceller;
    m_consumer->onPage = nullptr;
    class CancellingProvider : public fakes::Provider {
    public:
        std::function<void()> cancel;
        size_t at = 0;
        HRESULT STDMETHODCALLTYPE GetXpsPart(IUnknown** part) override
        {
            // After zero the unsigned count wraps to its largest value, so the cancel is called
            // once and not again on later requests.
            if (at-- == 0 && cancel) cancel();
            return fakes::Provider::GetXpsPart(part);
        }
    };
    CComPtr<CancellingProvider> provider;
    provider.Attach(new CancellingProvider);
    // Moves the queued parts over from the front, which keeps the order of the job.
    while (!m_provider->parts.empty()) {
        provider->Add(m_provider->parts.front());
        m_provider->parts.pop_front();
    }
    provider->at = before;
    provider->cancel = [&] {
        // Joining here holds the request back until the cancel has finished, so page 2 reliably
        // arrives after it, although another thread made the call.
        std::thread([&] { m_filter->ShutdownOperation(); }).join();
    };
    m_communicator->m_pReader = static_cast<IXpsDocumentProvider*>(provider);
    EXPECT_TRUE(FAILED(Run()));
    std::vector<std::string> pages = SentMarkups();
    ASSERT_EQ(pages.size(), 1u);
    size_t canvases = 0;
    for (size_t at = pages[0].find("<Canvas "); at != std::string::npos; at = pages[0].find("<Canvas ", at + 1))
        ++canvases;
    // Page 1 alone: it was pending when the cancel came, and the parts delivered afterwards were
    // refused.
    EXPECT_EQ(canvases, 1u);
    EXPECT_GE(m_consumer->closes, 2);
}

TEST_F(NupJobTest, CancelDuringAPageNeitherWaitsNorLosesTheSheet)
{
    // The cancel arrives from another thread while the fifth page is being
    // handled (inside the send of the full first sheet). It must not wait for
    // the handler, which sends the sheet holding page 5 as it leaves; page 6
    // is refused.
    SetJobTicket(NupFeature("JobNUpAllDocumentsContiguously", 4));
    AddStart();
    AddDocument();
    for (int i = 0; i < 6; ++i) AddPage(ColouredPage(i));
    int cancels = 0;
    HRESULT cancelResult = E_UNEXPECTED;
    // Runs while the filter is inside the consumer's send. If the cancel waited for the page
    // handler, the handler would in turn be waiting for this join, and the test would hang.
    // Sending the second sheet comes here again, so the counter lets only the first call start a
    // cancel.
    m_consumer->onPage = [&] {
        if (cancels++) return;
        std::thread([&] { cancelResult = m_filter->ShutdownOperation(); }).join();
    };
    // The run has to report the cancellation, while the cancel itself succeeds. Its result starts
    // as E_UNEXPECTED, so S_OK can only have come from the call.
    EXPECT_EQ(Run(), HRESULT_FROM_WIN32(ERROR_CANCELLED));
    EXPECT_EQ(cancelResult, S_OK);
    std::vector<std::string> pages = SentMarkups();
    // The first sheet holds pages 1 to 4, the second only page 5.
    ASSERT_EQ(pages.size(), 2u);
    size_t canvases = 0;
    for (size_t at = pages[1].find("<Canvas "); at != std::string::npos; at = pages[1].find("<Canvas ", at + 1))
        ++canvases;
    EXPECT_EQ(canvases, 1u);
    EXPECT_GE(m_consumer->closes, 2);
}

TEST_F(NupJobTest, EndOfJobSendsThePendingSheetAndClosesOnce)
{
    // Three pages leave the sheet one short of full, so only the end of the job can send it.
    Job(NupFeature("JobNUpAllDocumentsContiguously", 4), 3);
    EXPECT_EQ(SentMarkups().size(), 1u);
    EXPECT_EQ(m_consumer->closes, 1);
    // A later cancel closes the consumer once more and sends nothing.
    EXPECT_EQ(m_filter->ShutdownOperation(), S_OK);
    EXPECT_EQ(m_consumer->closes, 2);
    // Still one sheet: the one sent at the end of the job is no longer pending, so the cancel must
    // not send it again.
    EXPECT_EQ(SentMarkups().size(), 1u);
}

}  // namespace
}  // namespace nup_test
