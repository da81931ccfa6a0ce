// The layout filter over whole jobs: back-side turns, blank pages, booklets
// and posters, checked in the sent markup and in mutool's rendering.
#include "FoldwrightHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foldwrighttest {
namespace {

// Sends small jobs through the layout filter and checks which pages come out, in what order and
// with which turn. A test queues a job ticket, documents and pages, calls Run once, then reads the
// sent parts back from the consumer as part names, markup or rendered pixels. Under duplex, a
// page's place in the sent order decides its side: even indexes are fronts, odd ones backs. An
// inserted blank takes up a side too, so the pages after it move on by one index. The later
// fixtures do the same for media changes, booklets, posters and failing pages.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A blank is told from a source page by its part name alone; source pages are named like
// /Documents/1/Pages/2.fpage.
bool IsBlankName(const std::string& name)
{
    return Contains(name, "/BlankPage_page_");
}

// The string stops before the two offsets, so it matches a half turn for any page size. Negating x
// and y moves the page off its origin, and the offsets left out here bring it back.
const char* const kHalfTurn = "RenderTransform=\"-1.0000,0.0000,0.0000,-1.0000,";

class LayoutFilterTest : public FilterHarness {};

TEST_F(LayoutFilterTest, LongEdgeDuplexTurnsBackSidesAndEndsOnAFullSheet)
{
    StartJob(Duplex("TwoSidedLongEdge"));
    AddDocument(1);
    AddPages(1, 1, 3);
    ASSERT_EQ(Run(), S_OK);

    std::vector<IFixedPage*> pages = SentPages();
    // Three pages end on a front side, so one blank fills the last back: 3 + 1 = 4. The assertion
    // must stop the test on a mismatch, because the lines below index up to 3.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_FALSE(Contains(Markup(pages[0]), "RenderTransform"));
    EXPECT_TRUE(Contains(Markup(pages[1]), kHalfTurn));
    EXPECT_FALSE(Contains(Markup(pages[2]), "RenderTransform"));
    const std::vector<std::string> names = SentPageNames();
    EXPECT_TRUE(IsBlankName(names[3])) << names[3];
    // The blank page has the last page's root and nothing inside it.
    const std::string blank = Markup(pages[3]);
    // 793.70 is the A4 width in fixed-page units: 210000 microns / 25400 * 96.
    EXPECT_TRUE(Contains(blank, "Width=\"793.70\""));
    EXPECT_FALSE(Contains(blank, "Path"));
    EXPECT_EQ(m_consumer->closes, 1);

    // The back side shows its mark turned: from the top-left to the bottom-right.
    Rendering back = RenderSent(m_consumer->sent, 2);
    ASSERT_GT(back.width, 0) << "mutool could not render the job";
    // The source mark covers 40..240 by 40..340. After a half turn, x becomes width - x and y
    // becomes height - y, so this area must be empty on the back.
    EXPECT_EQ(back.DarkCount(40, 40, 240, 340), 0);
    const int right = back.width - 40, bottom = back.height - 40;
    // The 200 x 300 mark now ends 40 pixels from the right and bottom edges. Insetting by 3 pixels
    // keeps blurred edges out of the count: 194 x 294 = 57036 pixels are looked at and more than
    // 190 * 290 = 55100 must be dark.
    EXPECT_GT(back.DarkCount(right - 200 + 3, bottom - 300 + 3, right - 3, bottom - 3), 190 * 290);
    Rendering front = RenderSent(m_consumer->sent, 1);
    EXPECT_GT(front.DarkCount(43, 43, 237, 337), 190 * 290);
}

// No feed orientation list is in this ticket. Short-edge backs are turned only through such a
// list, as LandscapeBackSideIsLookedUpByItsOrientedMedia shows, so both pages stay as they are.
TEST_F(LayoutFilterTest, ShortEdgeDuplexLeavesUnlistedPagesAlone)
{
    StartJob(Duplex("TwoSidedShortEdge"));
    AddDocument(1);
    AddPages(1, 1, 2);
    ASSERT_EQ(Run(), S_OK);
    std::vector<IFixedPage*> pages = SentPages();
    ASSERT_EQ(pages.size(), 2u);
    for (IFixedPage* page : pages) EXPECT_FALSE(Contains(Markup(page), "RenderTransform"));
}

TEST_F(LayoutFilterTest, OneSidedJobGetsNoBlankAndNoTurn)
{
    StartJob(Duplex("OneSided"));
    AddDocument(1);
    AddPages(1, 1, 3);
    ASSERT_EQ(Run(), S_OK);
    std::vector<std::string> names = SentPageNames();
    ASSERT_EQ(names.size(), 3u);
    for (IFixedPage* page : SentPages()) EXPECT_FALSE(Contains(Markup(page), "RenderTransform"));
}

// Page 2 would fall on the back of page 1 but asks for another tray, and one sheet can't come from
// two trays. The blank takes that back, giving the order 1, blank, 2, 3.
TEST_F(LayoutFilterTest, TrayChangeOnABackSideStartsANewSheet)
{
    StartJob(Duplex("TwoSidedLongEdge"));
    AddDocument(1);
    AddPages(1, 1, 1);
    AddPages(1, 2, 2, InputBin("Manual"));
    ASSERT_EQ(Run(), S_OK);

    std::vector<std::string> names = SentPageNames();
    ASSERT_EQ(names.size(), 4u);
    EXPECT_TRUE(Contains(names[0], "/Pages/1.fpage"));
    EXPECT_TRUE(IsBlankName(names[1])) << names[1];
    EXPECT_TRUE(Contains(names[2], "/Pages/2.fpage"));
    EXPECT_TRUE(Contains(names[3], "/Pages/3.fpage"));
    std::vector<IFixedPage*> pages = SentPages();
    // Page 2 now lies on a front side, page 3 on the back.
    EXPECT_FALSE(Contains(Markup(pages[2]), "RenderTransform"));
    EXPECT_TRUE(Contains(Markup(pages[3]), kHalfTurn));
}

// Page 3 falls on a front anyway, so the tray change costs nothing. The one blank, at index 3,
// fills the back of page 3 at the end of the job.
TEST_F(LayoutFilterTest, TrayChangeOnAFrontSideNeedsNoBlank)
{
    StartJob(Duplex("TwoSidedLongEdge"));
    AddDocument(1);
    AddPages(1, 1, 2);
    AddPages(1, 3, 1, InputBin("Manual"));
    ASSERT_EQ(Run(), S_OK);
    std::vector<std::string> names = SentPageNames();
    ASSERT_EQ(names.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(IsBlankName(names[size_t(i)])) << names[size_t(i)];
    EXPECT_TRUE(IsBlankName(names[3]));
}

// Duplex is set per document here, so a sheet must not be shared by two documents. Each one-page
// document gets its own blank: page, blank, page, blank.
TEST_F(LayoutFilterTest, NewDocumentUnderDocumentDuplexStartsOnAFront)
{
    StartJob("");
    const std::string duplex = Duplex("TwoSidedLongEdge", "psk:DocumentDuplex");
    AddDocument(1, duplex);
    AddPages(1, 1, 1);
    AddDocument(2, duplex);
    AddPages(2, 1, 1);
    ASSERT_EQ(Run(), S_OK);
    std::vector<std::string> names = SentPageNames();
    ASSERT_EQ(names.size(), 4u);
    EXPECT_TRUE(Contains(names[0], "/Documents/1/Pages/1.fpage"));
    EXPECT_TRUE(IsBlankName(names[1])) << names[1];
    EXPECT_TRUE(Contains(names[2], "/Documents/2/Pages/1.fpage"));
    EXPECT_TRUE(IsBlankName(names[3])) << names[3];
}

// With duplex set for the whole job, the second document's page prints on the back of the first
// one's. Two pages fill the sheet and no blank is sent.
TEST_F(LayoutFilterTest, NewDocumentUnderJobDuplexRunsOn)
{
    StartJob(Duplex("TwoSidedLongEdge"));
    AddDocument(1);
    AddPages(1, 1, 1);
    AddDocument(2);
    AddPages(2, 1, 1);
    ASSERT_EQ(Run(), S_OK);
    std::vector<std::string> names = SentPageNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_FALSE(IsBlankName(names[1]));
}

class PclxlPrinterTest : public FilterHarness {
protected:
    void SetUp() override
    {
        // The flag has to be set before the base SetUp runs, so that it is already in place when
        // the harness builds its state.
        m_withPclxl = true;
        FilterHarness::SetUp();
    }
};

// Only page 3 carries the feed list, so the two turns are checked apart: page 2 is a long-edge
// back left unturned, page 3 a front with a quarter turn. The fourth part pads the back of page 3.
TEST_F(PclxlPrinterTest, PclxlOutputTakesNoBackSideTurnButTheFeedTurn)
{
    StartJob(Duplex("TwoSidedLongEdge") + Feature("ns0000:JobOutputPDLType", "ns0000:Pclxl"));
    AddDocument(1);
    AddPages(1, 1, 2);
    AddPages(1, 3, 1, Feature("ns0000:JobFeedOrientation", "ns0000:ShortEdgeFirst", NameList("Auto", "ISOA4")));
    ASSERT_EQ(Run(), S_OK);
    std::vector<IFixedPage*> pages = SentPages();
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_FALSE(Contains(Markup(pages[1]), "RenderTransform"));
    EXPECT_TRUE(Contains(Markup(pages[2]), "RenderTransform=\"0.0000,1.0000,-1.0000,0.0000,"));
}

TEST_F(LayoutFilterTest, FeedListedMediaIsTurnedOnEverySide)
{
    // A4 listed for the automatic bins: a quarter turn on every page; the
    // long-edge back side then takes no half turn.
    StartJob(Duplex("TwoSidedLongEdge") +
             Feature("ns0000:JobFeedOrientation", "ns0000:ShortEdgeFirst", NameList("Auto", "ISOA4")));
    AddDocument(1);
    AddPages(1, 1, 2);
    ASSERT_EQ(Run(), S_OK);
    std::vector<IFixedPage*> pages = SentPages();
    ASSERT_EQ(pages.size(), 2u);
    for (IFixedPage* page : pages) {
        const std::string markup = Markup(page);
        EXPECT_TRUE(Contains(markup, "RenderTransform=\"0.0000,1.0000,-1.0000,0.0000,")) << markup;
        EXPECT_FALSE(Contains(markup, kHalfTurn));
        // A quarter turn swaps the page's sides, so the width is now the A4 height: 297000 / 25400
        // * 96 = 1122.52.
        EXPECT_TRUE(Contains(markup, "Width=\"1122.52\"")) << markup;
    }
}

// The job is one-sided, so the half turn can come only from the rotation list. The doubled comma
// leaves an empty entry, which must not keep ISOA4 from being found.
TEST_F(LayoutFilterTest, ImageRotationListTurnsThePageHalfway)
{
    StartJob(Duplex("OneSided") +
             Feature("ns0000:JobImageRotation", "ns0000:Rotation", NameList("Auto", "ISOA4,,NorthAmericaLetter")));
    AddDocument(1);
    AddPages(1, 1, 1);
    ASSERT_EQ(Run(), S_OK);
    std::vector<IFixedPage*> pages = SentPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(Contains(Markup(pages[0]), kHalfTurn));
}

// A booklet with a document but no pages makes no sheets, yet the consumer still has to be told
// once that the job is over.
TEST_F(LayoutFilterTest, EmptyJobStillClosesTheSender)
{
    StartJob(Duplex("TwoSidedLongEdge") + Booklet("ON"));
    AddDocument(1);
    ASSERT_EQ(Run(), S_OK);
    EXPECT_TRUE(SentPages().empty());
    EXPECT_EQ(m_consumer->closes, 1);
}

}  // namespace
}  // namespace foldwrighttest

namespace foldwrighttest {
namespace {

std::string Integer(const std::string& name, int value)
{
    return "<psf:ScoredProperty name=\"psk:" + name + "\"><psf:Value xsi:type=\"xsd:integer\">" +
           std::to_string(value) + "</psf:Value></psf:ScoredProperty>";
}

// Sizes are in microns, so 210000 x 297000 is A4. The two integers are nested in the option as its
// scored properties.
std::string Media(const std::string& option, int width, int height)
{
    return Feature("psk:PageMediaSize", "psk:" + option,
                   Integer("MediaSizeWidth", width) + Integer("MediaSizeHeight", height));
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class SheetSequenceTest : public FilterHarness {};

TEST_F(SheetSequenceTest, LandscapeBackSideIsLookedUpByItsOrientedMedia)
{
    // The bin lists the turned A4 only: short-edge back sides of landscape
    // pages are turned, the portrait front is not, and no quarter turn applies
    // because the media itself (ISOA4) is not listed.
    StartJob(Duplex("TwoSidedShortEdge") + Feature("psk:PageOrientation", "psk:Landscape") +
             Feature("ns0000:JobFeedOrientation", "ns0000:ShortEdgeFirst", NameList("Auto", "ISOA4Rotated")));
    AddDocument(1);
    AddPages(1, 1, 2);
    ASSERT_EQ(Run(), S_OK);
    std::vector<IFixedPage*> pages = SentPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(Has(Markup(pages[0]), "RenderTransform"));
    EXPECT_TRUE(Has(Markup(pages[1]), "RenderTransform=\"-1.0000,0.0000,0.0000,-1.0000,"));
    // Two matrix elements are enough here: a quarter turn starts with 0.0000,1.0000 and a half
    // turn with -1.0000.
    EXPECT_FALSE(Has(Markup(pages[1]), "RenderTransform=\"0.0000,1.0000"));
}

// A4 and Letter can't share a sheet, so both pages are fronts and both backs are blank: page 1,
// blank, page 2, blank.
TEST_F(SheetSequenceTest, PaperChangeOnABackSideStartsANewSheet)
{
    StartJob(Duplex("TwoSidedLongEdge"));
    AddDocument(1);
    AddPages(1, 1, 1, Media("ISOA4", 210000, 297000));
    AddPages(1, 2, 1, Media("NorthAmericaLetter", 215900, 279400));
    ASSERT_EQ(Run(), S_OK);
    std::vector<std::string> names = SentPageNames();
    ASSERT_EQ(names.size(), 4u);
    EXPECT_TRUE(Has(names[1], "/BlankPage_page_")) << names[1];
    EXPECT_TRUE(Has(names[2], "/Pages/2.fpage"));
    EXPECT_TRUE(Has(names[3], "/BlankPage_page_")) << names[3];
}

// Four pages fill the two sides of one folded sheet, two to a side. The sheet takes the ticket's
// size: 100000 / 25400 * 96 = 377.95 and 150000 / 25400 * 96 = 566.93.
TEST_F(SheetSequenceTest, CustomMediaGivesBookletSheetsItsOwnSize)
{
    StartJob(Duplex("TwoSidedLongEdge") + Booklet("ON") + Media("CustomMediaSize", 100000, 150000));
    AddDocument(1);
    AddPages(1, 1, 4);
    ASSERT_EQ(Run(), S_OK);
    std::vector<IFixedPage*> sheets = SentPages();
    ASSERT_EQ(sheets.size(), 2u);
    for (IFixedPage* sheet : sheets)
        EXPECT_TRUE(Has(Markup(sheet), "<FixedPage Width=\"377.95\" Height=\"566.93\"")) << Markup(sheet);
}

TEST_F(SheetSequenceTest, PosterPageOutsideAPosterDocumentGoesOnUnchanged)
{
    // The document starts two-sided, so no poster document exists when the
    // page's own ticket makes it one-sided.
    StartJob(Duplex("TwoSidedLongEdge") + Poster("ON"));
    AddDocument(1);
    AddPages(1, 1, 1, Duplex("OneSided"));
    ASSERT_EQ(Run(), S_OK);
    std::vector<std::string> names = SentPageNames();
    // One sent page under its source name shows that it was neither tiled nor padded.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(Has(names[0], "/Pages/1.fpage"));
}

// Run has already closed the sender once. Shutdown closes it again without checking for that, so a
// consumer has to accept a second close.
TEST_F(SheetSequenceTest, ShutdownClosesTheSenderAgain)
{
    StartJob(Duplex("OneSided"));
    AddDocument(1);
    AddPages(1, 1, 1);
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(m_consumer->closes, 1);
    EXPECT_EQ(m_filter->ShutdownOperation(), S_OK);
    EXPECT_EQ(m_consumer->closes, 2);
}

}  // namespace
}  // namespace foldwrighttest

namespace foldwrighttest {
namespace {

class FailureTest : public FilterHarness {};

// Booklet pages are queued until the page count is known, so the bad markup comes to light only
// when the sides are composed. Two pages are padded to four: the first side pairs page 1 with an
// empty slot, the second an empty slot with the malformed page 2.
TEST_F(FailureTest, MalformedQueuedPageFailsTheBookletAtTheEndOfTheJob)
{
    StartJob(Duplex("TwoSidedLongEdge") + Booklet("ON"));
    AddDocument(1);
    AddPages(1, 1, 1);
    AddPage(1, 2, "<FixedPage Width=\"10\" Height=\"10\"><Path></FixedPage>");
    EXPECT_TRUE(FAILED(Run()));
    // Sides 1,4 | 3,2: the first side went out whole; the side that failed
    // half-way is dropped, also when the filter goes.
    m_filter.Release();
    std::vector<IFixedPage*> pages = SentPages();
    ASSERT_EQ(pages.size(), 1u);
    const std::string markup = Markup(pages[0]);
    EXPECT_EQ(markup.substr(markup.size() - 12), "</FixedPage>");
    EXPECT_NE(markup.find("Name=\"P1\""), std::string::npos);
}

// A half turn needs both width and height for its offsets. Page 2 lies on a back and has no
// Height, so the job fails instead of sending a misplaced page.
TEST_F(FailureTest, BackSideOfAPageWithoutSizeFailsTheJob)
{
    StartJob(Duplex("TwoSidedLongEdge"));
    AddDocument(1);
    AddPages(1, 1, 1);
    AddPage(1, 2, "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"10\"></FixedPage>");
    EXPECT_TRUE(FAILED(Run()));
}

TEST_F(FailureTest, BlankPageCarriesTheTicketOfItsSourcePage)
{
    StartJob(Duplex("TwoSidedLongEdge"));
    AddDocument(1);
    AddPages(1, 1, 1, InputBin("Manual"));
    ASSERT_EQ(Run(), S_OK);
    std::vector<IFixedPage*> pages = SentPages();
    ASSERT_EQ(pages.size(), 2u);
    CComPtr<IPartPrintTicket> source, blank;
    ASSERT_EQ(pages[0]->GetPrintTicket(&source), S_OK);
    ASSERT_EQ(pages[1]->GetPrintTicket(&blank), S_OK);
    // Equal URIs show that the blank refers to the source page's own ticket part, so both sides of
    // the sheet ask for the same tray.
    EXPECT_EQ(UriOf(source), UriOf(blank));
}

}  // namespace
}  // namespace foldwrighttest
