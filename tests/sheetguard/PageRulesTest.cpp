/*
 * Sends whole jobs through the page validation filter and checks when it rewrites a page, and how:
 * by feed direction, output paper and printable range. The tests queue tickets and markup, call
 * Run, and read the result back from the consumer through ReadPageTicket and RenderTransformOf.
 * Several also render the sent parts and measure the edges of the one black box, which proves that
 * ticket, page size and transform agree. Ticket sizes are in micrometres, markup in 1/96 inch, and
 * a rendered pixel is one markup unit, so the conversion is value / 25400 * 96.
 */
#include "FilterHarness.h"

#include "base/xps/printschema/MediaSizeData.h"
#include "base/xps/printschema/OrientationData.h"
#include "base/xps/printschema/OutputPaperData.h"
#include "base/xps/printschema/ScalingData.h"

#include <cmath>

using namespace base::xps::printschema;
using namespace sheetguardtest;

namespace {

// What a rewritten page ticket says.
struct PageTicket {
    // The -2 stays when there is no ticket to read, which keeps that case apart from the -1
    // ReadPageTicket stores for a ticket without an orientation.
    int media = -2, width = 0, height = 0;
    int orientation = -2;
    // Keeps these defaults also when the ticket says nothing about scaling.
    int scaling = -2, offsetWidth = 0, offsetHeight = 0, scaleWidth = 0, scaleHeight = 0;
};

PageTicket ReadPageTicket(IXMLDOMDocument2* ticket)
{
    PageTicket read;
    // The defaults come back for a null ticket, so a test fails on a compared value and does not
    // crash.
    if (!ticket) return read;
    // Starts from the unknown option, so a known size in the result was read from the ticket.
    MediaSizeData media(*FindMediaSizeById(MediaSizeSchema::OptionUnknown));
    media.ReadFrom(ticket);
    read.media = media.TryGetOptionId();
    read.width = media.GetWidth();
    read.height = media.GetHeight();
    OrientationData orientation;
    orientation.ReadFrom(ticket);
    // A scope still at None after ReadFrom means that the ticket names no orientation; the option
    // id is then not asked for.
    read.orientation = orientation.GetScope() == Scope::None ? -1 : orientation.GetOptionId();
    ScalingData scaling;
    scaling.ReadFrom(ticket);
    if (scaling.GetScope() != Scope::None) {
        read.scaling = scaling.GetOptionId();
        read.offsetWidth = scaling.GetOffsetWidth();
        read.offsetHeight = scaling.GetOffsetHeight();
        read.scaleWidth = scaling.GetScaleWidth();
        read.scaleHeight = scaling.GetScaleHeight();
    }
    return read;
}

// Takes the first transform in document order. A missing attribute and one without a closing quote
// both give an empty string, which no expected matrix equals.
std::string RenderTransformOf(const std::string& markup)
{
    const std::string attribute = "RenderTransform=\"";
    size_t start = markup.find(attribute);
    if (start == std::string::npos) return "";
    start += attribute.size();
    size_t end = markup.find('"', start);
    return end == std::string::npos ? "" : markup.substr(start, end - start);
}

// The pixel that holds a coordinate: 822.52 lies in pixel 822.
int PixelOf(double units)
{
    return int(std::floor(units));
}

class PageRulesTest : public FilterHarness {};

// Landscape content fed short edge first is turned, and the ticket's orientation changes with it,
// each landscape kind to its own portrait kind. The media size stays 210000 x 297000.
TEST_F(PageRulesTest, LandscapePageFedShortEdgeFirstBecomesPortraitTurnedContent)
{
    struct Case {
        const char* orientation;
        int expected;
    };
    const Case cases[] = {{"Landscape", OrientationSchema::Portrait},
                          {"ReverseLandscape", OrientationSchema::ReversePortrait}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        // Each case needs a rebuilt fixture, or the pages sent by the first would be counted in
        // the second.
        TearDown();
        SetUp();
        StartJob("", "");
        AddDocument(1, Media("ISOA4", 210000, 297000));
        // The application's landscape page: a 200 x 100 box near its top left.
        AddPage(1, 1, PageMarkup(A4Height, A4Width, 100, 100, 200, 100),
                Media("ISOA4", 210000, 297000) + Orientation(c.orientation) + InputBin("AutoSelect", "ShortEdgeFirst"));
        // The input is rendered before the run, to give the box edges that the turned page is
        // compared with.
        Rendering before = RenderSent(AsSent(m_provider->parts), 1);
        ASSERT_GT(before.width, 0) << "mutool could not render the input";
        EXPECT_NEAR(before.width, 1123, 1);
        EXPECT_NEAR(before.left, 100, 1);
        EXPECT_NEAR(before.top, 100, 1);
        Run();

        std::vector<IFixedPage*> pages = SentPages();
        ASSERT_EQ(pages.size(), 1u);
        PageTicket ticket = ReadPageTicket(TicketOf(pages[0]));
        EXPECT_EQ(ticket.media, MediaSizeSchema::ISOA4);
        EXPECT_EQ(ticket.width, 210000);
        EXPECT_EQ(ticket.height, 297000);
        EXPECT_EQ(ticket.orientation, c.expected);
        std::string markup = Markup(pages[0]);
        // The matrix gives x' = y and y' = 1122.52 - x. The box corner (100, 100) goes to (100,
        // 1022.52) and (300, 200) to (200, 822.52). Both landscape kinds get the same matrix; only
        // the ticket tells them apart.
        EXPECT_EQ(RenderTransformOf(markup), "0.0000,-1.0000,1.0000,0.0000,0.00,1122.52") << markup;

        // Turned a quarter back: (x, y) -> (y, W - x) on a portrait sheet.
        for (Renderer renderer : {Renderer::Mutool, Renderer::Xpstopng}) {
            SCOPED_TRACE(renderer == Renderer::Mutool ? "mutool" : "xpstopng");
            Rendering page = RenderSent(m_consumer->sent, 1, renderer);
            ASSERT_GT(page.width, 0) << "could not render the output";
            EXPECT_NEAR(page.width, 794, 1);
            EXPECT_NEAR(page.height, 1123, 1);
            // The turn makes the old top edge the left one and the old bottom edge the right one.
            EXPECT_NEAR(page.left, before.top, 1);
            EXPECT_NEAR(page.right, before.bottom, 1);
            // The box's right end at x = 300 becomes its top: 1122.52 - 300 = 822.52, so pixel
            // 822.
            EXPECT_NEAR(page.top, PixelOf(A4Height - 300), 1);
            EXPECT_NEAR(page.bottom, PixelOf(A4Height - 100), 1);
        }
    }
}

TEST_F(PageRulesTest, AttributeTextFromThePageIsWrittenEscaped)
{
    StartJob("", "");
    AddDocument(1, "");
    std::string markup =
        "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"793.70\" Height=\"1122.52\" "
        "xml:lang=\"en-US\"><Path FixedPage.NavigateUri=\"http://example.com/?a=1&amp;b=&lt;2&gt;&quot;&apos;\" "
        "Fill=\"#FF000000\" Data=\"M 100,100 L 300,100 L 300,200 L 100,200 Z\"/></FixedPage>";
    // Long edge first makes the filter rewrite the page, so the attribute is read and written
    // again and not just passed on.
    AddPage(1, 1, markup, Media("ISOA4", 210000, 297000) + InputBin("AutoSelect", "LongEdgeFirst"));
    Run();
    std::string rewritten = Markup(SentPages().at(0));
    EXPECT_NE(rewritten.find("FixedPage.NavigateUri=\"http://example.com/?a=1&amp;b=&lt;2&gt;&quot;&apos;\""),
              std::string::npos)
        << rewritten;
    CComPtr<IXMLDOMDocument2> parsed;
    // Comparing one attribute does not show that the whole page is still well formed; loading it
    // does.
    EXPECT_NO_THROW(base::xml::XmlUtility::LoadXml(Wide(rewritten).c_str(), &parsed)) << rewritten;
    Rendering page = RenderSent(m_consumer->sent, 1);
    ASSERT_GT(page.width, 0);
    EXPECT_NEAR(page.left, 100, 1);
    // The box spans 100 to 200, so its last black row is 199.
    EXPECT_NEAR(page.bottom, 199, 1);
}

// A standard size is not exchanged for this feed. The page still gets a new ticket and a
// transform, but the transform is the identity and the box stays where it was.
TEST_F(PageRulesTest, PortraitPageFedLongEdgeFirstKeepsItsStandardSizeAndPlacement)
{
    StartJob("", "");
    AddDocument(1, "");
    AddPage(1, 1, PageMarkup(A4Width, A4Height, 100, 100, 200, 100),
            Media("ISOA4", 210000, 297000) + Orientation("Portrait") + InputBin("AutoSelect", "LongEdgeFirst"));
    Run();

    std::vector<IFixedPage*> pages = SentPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(TicketUri(pages[0]).find("/Documents/1/Metadata/pagevalidator_"), std::string::npos);
    // The old ticket's file name is kept behind the prefix and a counter.
    EXPECT_NE(TicketUri(pages[0]).find("_Page1_PT.xml"), std::string::npos);
    PageTicket ticket = ReadPageTicket(TicketOf(pages[0]));
    EXPECT_EQ(ticket.media, MediaSizeSchema::ISOA4);
    EXPECT_EQ(ticket.width, 210000);
    EXPECT_EQ(ticket.height, 297000);
    EXPECT_EQ(ticket.orientation, OrientationSchema::Portrait);
    EXPECT_EQ(RenderTransformOf(Markup(pages[0])), "1.0000,0.0000,0.0000,1.0000,0.00,0.00");

    Rendering page = RenderSent(m_consumer->sent, 1);
    ASSERT_GT(page.width, 0);
    EXPECT_NEAR(page.width, 794, 1);
    EXPECT_NEAR(page.left, 100, 1);
    EXPECT_NEAR(page.top, 100, 1);
    EXPECT_NEAR(page.right, 299, 1);
    EXPECT_NEAR(page.bottom, 199, 1);
}

TEST_F(PageRulesTest, CustomSizeFedLongEdgeFirstIsSwapped)
{
    StartJob("", "");
    AddDocument(1, "");
    // Micrometres to markup units: 100000 gives 377.95 and 150000 gives 566.93.
    double w = 100000.0 / 25400 * 96, h = 150000.0 / 25400 * 96;
    AddPage(1, 1, PageMarkup(w, h, 10, 10, 50, 50),
            Media("CustomMediaSize", 100000, 150000) + Orientation("Portrait") + InputBin("AutoSelect", "LongEdgeFirst"));
    Run();

    std::vector<IFixedPage*> pages = SentPages();
    ASSERT_EQ(pages.size(), 1u);
    PageTicket ticket = ReadPageTicket(TicketOf(pages[0]));
    EXPECT_EQ(ticket.media, MediaSizeSchema::CustomMediaSize);
    // A custom size does have its width and height exchanged for long edge first, unlike the A4
    // page above.
    EXPECT_EQ(ticket.width, 150000);
    EXPECT_EQ(ticket.height, 100000);
}

TEST_F(PageRulesTest, UntouchedPageIsSentAsItCame)
{
    StartJob("", "");
    AddDocument(1, "");
    std::string markup = PageMarkup(A4Width, A4Height, 100, 100, 200, 100);
    IFixedPage* page = AddPage(1, 1, markup,
                               Media("ISOA4", 210000, 297000) + Orientation("Portrait") +
                                   InputBin("AutoSelect", "ShortEdgeFirst"));
    Run();

    std::vector<IFixedPage*> pages = SentPages();
    ASSERT_EQ(pages.size(), 1u);
    // Compares pointers: the very object that came in must go out, not a copy with equal content.
    EXPECT_EQ(pages[0], page);
    EXPECT_EQ(TicketUri(pages[0]), "/Documents/1/Metadata/Page1_PT.xml");
    EXPECT_EQ(Markup(pages[0]), markup);
    EXPECT_TRUE(m_consumer->newParts.empty());
    EXPECT_GE(m_consumer->closes, 1);
}

// The feed decides together with the orientation: landscape with long edge first and portrait with
// short edge first pass unchanged, while the two opposite pairs are rewritten.
TEST_F(PageRulesTest, LandscapeAloneIsNotRewritten)
{
    StartJob("", "");
    AddDocument(1, "");
    std::string markup = PageMarkup(A4Height, A4Width, 100, 100, 200, 100);
    AddPage(1, 1, markup, Media("ISOA4", 210000, 297000) + Orientation("Landscape") + InputBin("AutoSelect", "LongEdgeFirst"));
    Run();
    std::vector<IFixedPage*> pages = SentPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Markup(pages[0]), markup);
    EXPECT_TRUE(m_consumer->newParts.empty());
}

TEST_F(PageRulesTest, OutputPaperScalesEveryPageOntoIt)
{
    // Only the job ticket names the output paper; document and pages ask for A4, so an A5 result
    // must come from the job.
    StartJob("", sheetguardtest::OutputPaper("ISOA5"));
    AddDocument(1, Media("ISOA4", 210000, 297000));
    for (int n = 1; n <= 2; ++n)
        AddPage(1, n, PageMarkup(A4Width, A4Height, 100, 100, 200, 100),
                Media("ISOA4", 210000, 297000) + InputBin("AutoSelect", "ShortEdgeFirst"));
    Run();

    // The document names the output paper, in a new ticket next to its old one.
    ASSERT_EQ(m_consumer->sent.size(), 5u);
    CComPtr<IFixedDocument> document = Query<IFixedDocument>(m_consumer->sent[2].part);
    ASSERT_TRUE(document);
    std::string documentUri = TicketUri(document.p);
    // The counter's starting value is not assumed: it is read from the document's ticket, and the
    // page names are checked relative to it.
    int first = CounterInName(documentUri, "/Documents/1/Metadata/pagevalidator_", "_Doc_PT.xml");
    ASSERT_GE(first, 0) << documentUri;
    PageTicket documentTicket = ReadPageTicket(TicketOf(document.p));
    EXPECT_EQ(documentTicket.media, MediaSizeSchema::ISOA5);
    EXPECT_EQ(documentTicket.width, 148000);
    EXPECT_EQ(documentTicket.height, 210000);

    std::vector<IFixedPage*> pages = SentPages();
    ASSERT_EQ(pages.size(), 2u);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // A document rewrite and two page rewrites take consecutive numbers.
        EXPECT_EQ(TicketUri(pages[size_t(n)]), "/Documents/1/Metadata/pagevalidator_" + std::to_string(first + 1 + n) +
                                                   "_Page" + std::to_string(n + 1) + "_PT.xml");
        EXPECT_EQ(ReadPageTicket(TicketOf(pages[size_t(n)])).media, MediaSizeSchema::ISOA5);
    }

    // Imageable extents of the driver's capabilities: A4 201534 x 288534, A5
    // 139534 x 201534, both from (4233, 4233). The content is scaled about the
    // margin's corner onto an A5 sheet.
    double s = std::min(139534.0 / 201534.0, 201534.0 / 288534.0);
    // 4233 micrometres are about 16.0 units. This corner stays in place under scaling, which is
    // why (1 - s) * margin is added to each edge below.
    double margin = 4233.0 / 25400 * 96;
    for (Renderer renderer : {Renderer::Mutool, Renderer::Xpstopng}) {
        SCOPED_TRACE(renderer == Renderer::Mutool ? "mutool" : "xpstopng");
        Rendering page = RenderSent(m_consumer->sent, 2, renderer);
        ASSERT_GT(page.width, 0);
        EXPECT_NEAR(page.width, 559, 1);
        EXPECT_NEAR(page.height, 794, 1);
        // Worked out: 69.24 + 4.92 = 74.16, so pixel 74; the right edge is 207.71 + 4.92 = 212.63,
        // so pixel 212.
        EXPECT_NEAR(page.left, PixelOf(s * 100 + (1 - s) * margin), 1);
        EXPECT_NEAR(page.top, PixelOf(s * 100 + (1 - s) * margin), 1);
        EXPECT_NEAR(page.right, PixelOf(s * 300 + (1 - s) * margin), 1);
        EXPECT_NEAR(page.bottom, PixelOf(s * 200 + (1 - s) * margin), 1);
    }
}

// A landscape page fed short edge first onto A5 paper: turned, then scaled
// about the margin corner; its far right end stays on the sheet.
TEST_F(PageRulesTest, TurnedPageOnOutputPaperKeepsAllItsContentOnTheSheet)
{
    StartJob("", sheetguardtest::OutputPaper("ISOA5"));
    AddDocument(1, Media("ISOA4", 210000, 297000));
    // The box lies at 1000 to 1100 of a page 1122.52 wide, the end that would leave the sheet
    // first if turn and scale were combined wrongly.
    AddPage(1, 1, PageMarkup(A4Height, A4Width, 1000, 100, 100, 100),
            Media("ISOA4", 210000, 297000) + Orientation("Landscape") + InputBin("AutoSelect", "ShortEdgeFirst"));
    Run();

    PageTicket ticket = ReadPageTicket(TicketOf(SentPages().at(0)));
    EXPECT_EQ(ticket.media, MediaSizeSchema::ISOA5);
    EXPECT_EQ(ticket.orientation, OrientationSchema::Portrait);
    double s = std::min(139534.0 / 201534.0, 201534.0 / 288534.0);
    double margin = 4233.0 / 25400 * 96;
    // (x, y) -> (y, W - x), then scaled by s about (margin, margin).
    for (Renderer renderer : {Renderer::Mutool, Renderer::Xpstopng}) {
        SCOPED_TRACE(renderer == Renderer::Mutool ? "mutool" : "xpstopng");
        Rendering page = RenderSent(m_consumer->sent, 1, renderer);
        ASSERT_GT(page.width, 0);
        EXPECT_NEAR(page.width, 559, 1);
        EXPECT_NEAR(page.height, 794, 1);
        EXPECT_NEAR(page.left, PixelOf(s * 100 + (1 - s) * margin), 1);
        EXPECT_NEAR(page.right, PixelOf(s * 200 + (1 - s) * margin), 1);
        // The turn uses the unscaled width and the scale follows: 1122.52 - 1100 = 22.52, times
        // 0.6924 plus 4.92 is 20.51, so pixel 20. The bottom edge lands at 89.75, so pixel 89.
        EXPECT_NEAR(page.top, PixelOf(s * (A4Height - 1100) + (1 - s) * margin), 1);
        EXPECT_NEAR(page.bottom, PixelOf(s * (A4Height - 1000) + (1 - s) * margin), 1);
    }
}

TEST_F(PageRulesTest, DocumentWithoutTicketGetsTheEmptyTicketWithItsOutputPaper)
{
    StartJob("", sheetguardtest::OutputPaper("ISOA5"));
    AddDocument(1, "");
    Run();
    // The job has no pages, so the document is the last of three parts.
    ASSERT_EQ(m_consumer->sent.size(), 3u);
    CComPtr<IFixedDocument> document = Query<IFixedDocument>(m_consumer->sent[2].part);
    ASSERT_EQ(m_consumer->newParts.size(), 1u);
    // With no old ticket there is no old name to append, so the extension follows the counter's
    // underscore.
    EXPECT_GE(CounterInName(m_consumer->newParts[0], "pagevalidator_", "_.xml"), 0);
    CComPtr<IXMLDOMDocument2> ticket = TicketOf(document.p);
    ASSERT_TRUE(ticket);
    std::string text = base::xml::XmlUtility::SaveToString(ticket);
    EXPECT_NE(text.find("<psf:Feature "), std::string::npos);
    EXPECT_EQ(ReadPageTicket(ticket).media, MediaSizeSchema::ISOA5);
    // The new ticket gains the paper size only; an orientation nobody asked for must not appear in
    // it.
    EXPECT_EQ(text.find("PageOrientation"), std::string::npos);
}

// Range 100000 x 150000 to 250000 x 350000: A3 is outside, A4 inside.
TEST_F(PageRulesTest, MediaOutsideThePrintableRangeGoesToTheDocumentsMediaWithFitScaling)
{
    StartJob("", "");
    AddDocument(1, Media("ISOA4", 210000, 297000));
    AddPage(1, 1, PageMarkup(297000.0 / 25400 * 96, 420000.0 / 25400 * 96, 100, 100, 200, 100),
            Media("ISOA3", 297000, 420000) + Orientation("Portrait") + Scaling("FitApplicationMediaSizeToPageMediaSize") +
                InputBin("AutoSelect", "ShortEdgeFirst") + Range(100000, 150000, 250000, 350000));
    Run();

    std::vector<IFixedPage*> pages = SentPages();
    ASSERT_EQ(pages.size(), 1u);
    PageTicket ticket = ReadPageTicket(TicketOf(pages[0]));
    EXPECT_EQ(ticket.media, MediaSizeSchema::ISOA4);
    EXPECT_EQ(ticket.width, 210000);
    EXPECT_EQ(ticket.height, 297000);
    // A3's imageable area 288534 x 411534 onto A4's 201534 x 288534, both at 4233.
    EXPECT_EQ(ticket.scaling, ScalingSchema::Custom);
    // Whole percent, rounded: 201534 / 288534 = 0.698 and 288534 / 411534 = 0.701 both give 70.
    // Cutting off the fraction would give 69 for the width.
    EXPECT_EQ(ticket.scaleWidth, 70);
    EXPECT_EQ(ticket.scaleHeight, 70);
    // Agrees with the origin less the origin divided by the unrounded smaller ratio: 4233 - 4233 /
    // 0.69848 = -1827. The rounded 70 percent would give -1814. The same ratio serves the height,
    // whose own would give about -1804.
    EXPECT_EQ(ticket.offsetWidth, -1827);
    EXPECT_EQ(ticket.offsetHeight, -1827);
}

TEST_F(PageRulesTest, NothingPrintableInTheTicketsTakesTheSmallestPrintableSize)
{
    StartJob("", "");
    AddDocument(1, Media("ISOA4", 210000, 297000));
    // The range is 100000 to 110000 both ways, so neither the page's nor the document's A4 fits
    // and the lower limits themselves become a custom size.
    AddPage(1, 1, PageMarkup(A4Width, A4Height, 100, 100, 200, 100),
            Media("ISOA4", 210000, 297000) + Scaling("None") + InputBin("AutoSelect", "ShortEdgeFirst") +
                Range(100000, 100000, 110000, 110000));
    Run();
    PageTicket ticket = ReadPageTicket(TicketOf(SentPages().at(0)));
    EXPECT_EQ(ticket.media, MediaSizeSchema::CustomMediaSize);
    EXPECT_EQ(ticket.width, 100000);
    EXPECT_EQ(ticket.height, 100000);
    // A page that asked for no scaling keeps that choice when its media changes, unlike the fitted
    // page above, which gets custom factors.
    EXPECT_EQ(ticket.scaling, ScalingSchema::None);
}

}  // namespace
