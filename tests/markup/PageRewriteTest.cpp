// Fixed pages rewritten in place: turned pages, their size and boxes, the
// element rules, attribute escaping, and the result rendered by mutool.
#include "MarkupSupport.h"

#include "../features/FeatureTestSupport.h"

#include "base/exception/HresultError.h"
#include "base/xps/FixedPageMatrixInserter.h"
#include "base/xps/FixedPageSaxConvertor.h"
#include "base/xps/PageLayoutSaxHandler.h"
#include "base/xps/XmlTagStacker.h"

#include <sstream>

using namespace markuptest;
using base::xps::FloatRect;

namespace {

// Both arguments are pasted in as they are, so callers escape values and supply the size
// themselves. The line breaks around the content are text, which the rewrite drops, so expected
// results have none. The x prefix is declared for the x:Key in Resources.
std::string LetterPage(const std::string& rootAttributes, const std::string& content)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
           "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\" " +
           rootAttributes + ">\n" + content + "\n</FixedPage>\n";
}

// The box finds its brush by key, so it renders black only while these resources stay in reach.
// BoxContent is built from this string during static initialisation and must stay below it.
const std::string Resources =
    "<FixedPage.Resources><ResourceDictionary><SolidColorBrush x:Key=\"Ink\" Color=\"#FF000000\"/>"
    "</ResourceDictionary></FixedPage.Resources>";

// A black box from (100, 50) to (300, 150) filled through the page's resources.
const std::string BoxContent =
    Resources + "<Canvas><Path Data=\"M 100,50 L 300,50 L 300,150 L 100,150 Z\" Fill=\"{StaticResource Ink}\"/></Canvas>";

// Each pass runs a new inserter over the page the previous pass has already rewritten. Two passes
// of 90 therefore nest two canvases instead of adding up to one matrix of 180.
std::string Turn(const std::string& markup, float angle, int passes = 1)
{
    CComPtr<IFixedPage> page = MakePage(markup);
    for (int i = 0; i < passes; ++i) base::xps::FixedPageMatrixInserter(angle, page).Convert();
    return Markup(page);
}

// Runs the layout handler in fit mode from one page into a new one.
class FitConvertor : public base::xps::FixedPageSaxConvertor {
public:
    // The pointers are kept without AddRef, so the caller must hold page and stream until Convert
    // has returned.
    FitConvertor(IFixedPage* page, IPrintWriteStream* target, float scale, const FloatRect& rect)
        : m_pPage(page), m_pTarget(target), m_scale(scale), m_rect(rect)
    {
    }
    // The reference that GetStream hands out is passed on to the caller.
    IPrintReadStream* GetSourceStream() override
    {
        IPrintReadStream* stream = nullptr;
        m_pPage->GetStream(&stream);
        return stream;
    }
    IPrintWriteStream* GetTargetStream() override
    {
        // The member is only borrowed, so the caller gets a reference of its own, just as it does
        // for the source stream.
        m_pTarget->AddRef();
        return m_pTarget;
    }
    ISAXContentHandler* CreateContentHandler(std::ostream* output) override
    {
        // Angle 0 leaves scale and rectangle to shape the matrix. The new handler starts with one
        // reference, which goes to the caller.
        return new base::xps::PageLayoutSaxHandler(output, 0.0f, m_scale, true, m_rect);
    }

private:
    IFixedPage* m_pPage;
    IPrintWriteStream* m_pTarget;
    float m_scale;
    FloatRect m_rect;
};

// Unlike Turn, which rewrites a page in place, this reads one part and writes to a second, empty
// one. A failed creation is recorded with EXPECT, since the function returns a value.
std::string Fit(const std::string& markup, float scale, const FloatRect& rect, IFixedPage** result = nullptr)
{
    CComPtr<IFixedPage> page = MakePage(markup);
    CComPtr<IFixedPage> target;
    CComPtr<IPrintWriteStream> stream;
    EXPECT_EQ(host::parts::CreateEmptyPart(L"/Documents/1/Pages/fit.fpage", __uuidof(IFixedPage), Xps,
                                           reinterpret_cast<void**>(&target), &stream),
              S_OK);
    FitConvertor(page, stream, scale, rect).Convert();
    if (result) {
        *result = target;
        // The local smart pointer releases its reference on return, so the caller needs one more.
        // The call goes through p because CComPtr hides AddRef behind its arrow operator.
        target.p->AddRef();
    }
    return Markup(target);
}

class PageRewriteTest : public MarkupTest {};

TEST_F(PageRewriteTest, LetterPageTurnedByAQuarterBecomesLandscapeWithOneTransformedCanvas)
{
    std::string out = Turn(LetterPage("Width=\"816\" Height=\"1056\" xml:lang=\"en-US\"", BoxContent), 90);
    // The whole text is compared, which also pins the details: root attributes come out in name
    // order, the two sizes are swapped, an empty element gets a separate end tag, and white space
    // between elements is gone. The page's resources move into the new canvas under the name
    // Canvas.Resources.
    EXPECT_EQ(out,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
              "<FixedPage Height=\"816.00\" Width=\"1056.00\" xml:lang=\"en-US\" "
              "xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
              "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\">"
              "<Canvas RenderTransform=\"0.0000,1.0000,-1.0000,0.0000,1056.00,0.00\">"
              "<Canvas.Resources><ResourceDictionary><SolidColorBrush x:Key=\"Ink\" Color=\"#FF000000\">"
              "</SolidColorBrush></ResourceDictionary></Canvas.Resources>"
              "<Canvas><Path Data=\"M 100,50 L 300,50 L 300,150 L 100,150 Z\" Fill=\"{StaticResource Ink}\"></Path>"
              "</Canvas></Canvas></FixedPage>");
}

TEST_F(PageRewriteTest, HalfTurnKeepsTheSizeAndTwoQuarterPassesNestTwoCanvases)
{
    // A half turn maps (x, y) to (816 - x, 1056 - y), so both sides appear as offsets and the size
    // stays as it was.
    std::string half = Turn(LetterPage("Width=\"816\" Height=\"1056\"", ""), 180);
    EXPECT_NE(half.find("<FixedPage Height=\"1056.00\" Width=\"816.00\""), std::string::npos) << half;
    EXPECT_NE(half.find("RenderTransform=\"-1.0000,0.0000,0.0000,-1.0000,816.00,1056.00\""), std::string::npos);

    // The second pass sees a page 1056 wide and 816 high. Its canvas is the outer one and has the
    // offset 816, while the first pass's canvas, with 1056, lies inside it.
    std::string twice = Turn(LetterPage("Width=\"816\" Height=\"1056\"", BoxContent), 90, 2);
    EXPECT_NE(twice.find("<FixedPage Height=\"1056.00\" Width=\"816.00\""), std::string::npos) << twice;
    EXPECT_NE(twice.find("<Canvas RenderTransform=\"0.0000,1.0000,-1.0000,0.0000,816.00,0.00\">"
                         "<Canvas RenderTransform=\"0.0000,1.0000,-1.0000,0.0000,1056.00,0.00\">"),
              std::string::npos)
        << twice;
    // Three canvases are closed: one from each pass and the one in the content.
    EXPECT_NE(twice.find("</Canvas></Canvas></Canvas></FixedPage>"), std::string::npos);
}

struct BoxCase {
    const char* attribute;
    const char* expected;  // nullptr: removed
};

TEST_F(PageRewriteTest, BleedAndContentBoxesFollowTheTurnOrAreDropped)
{
    // Boxes are x, y, width and height. Under (x, y) -> (1056 - y, x) the bleed box's y range
    // -10..1066 becomes the x range -10..1066, so width and height swap to 1076 x 836 while the
    // corner stays at (-10, -10).
    const BoxCase cases[] = {
        {"BleedBox=\"-10,-10,836,1076\"", "BleedBox=\"-10.00,-10.00,1076.00,836.00\""},
        {"BleedBox=\"5,0,836,1076\"", nullptr},          // starts inside the page
        {"BleedBox=\"0,0,800,1056\"", nullptr},          // smaller than the page
        {"BleedBox=\"0,0,816\"", nullptr},               // three values
        {"BleedBox=\"0,0,816,1056,3\"", nullptr},        // five values
        {"ContentBox=\"10,10,796,1036\"", "ContentBox=\"10.00,10.00,1036.00,796.00\""},
        {"ContentBox=\"-1,0,10,10\"", nullptr},          // starts outside the page
        {"ContentBox=\"0,0,900,100\"", nullptr},         // larger than the page
        {"ContentBox=\"\"", nullptr},                    // empty
    };
    for (const BoxCase& c : cases) {
        std::string out = Turn(LetterPage(std::string("Width=\"816\" Height=\"1056\" ") + c.attribute, ""), 90);
        // The search for the bare suffix covers both box names, so a dropped box can't reappear
        // under the other one.
        if (c.expected) EXPECT_NE(out.find(c.expected), std::string::npos) << c.attribute << "\n" << out;
        else EXPECT_EQ(out.find("Box="), std::string::npos) << c.attribute << "\n" << out;
    }
}

TEST_F(PageRewriteTest, ABoxThatDoesNotParseIsLoggedOnce)
{
    // The capture has to exist before the rewrite runs, or the message would be missed.
    features_test::CapturedLog log;
    Turn(LetterPage("Width=\"816\" Height=\"1056\" BleedBox=\"0,0,816\"", ""), 90);
    // The rewrite goes on without the box, and the exact count guards against a second message for
    // the same value.
    EXPECT_EQ(log.Size(), 1u);
    EXPECT_TRUE(log.Contains(2, "the value comma deliminated should consist 4 value."));
}

TEST_F(PageRewriteTest, APageWithoutWidthOrHeightFailsTheRewrite)
{
    // Each root lacks one side, so either one missing has to be enough to stop the rewrite.
    const char* roots[] = {"Width=\"816\"", "Height=\"1056\""};
    for (const char* root : roots) {
        try {
            Turn(LetterPage(root, ""), 90);
            ADD_FAILURE() << root;
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "FixedPage Hegiht/Width attribute is required by XPS.");
        }
        // Fit mode takes its output size from the rectangle, yet it still insists on both source
        // attributes.
        EXPECT_THROW(Fit(LetterPage(root, ""), 0.9f, FloatRect{20, 30, 780, 1030}), std::logic_error) << root;
    }
}

TEST_F(PageRewriteTest, FitModeScalesAboutTheRectangleCornerAndRepeatsItsMargins)
{
    CComPtr<IFixedPage> fitted;
    std::string out = Fit(LetterPage("Width=\"816\" Height=\"1056\"", BoxContent), 0.9f, FloatRect{20, 30, 780, 1030},
                          &fitted);
    // The left and top margins are repeated on the far sides: 780 + 20 = 800 and 1030 + 30 = 1060.
    // The source size of 816 x 1056 plays no part in these numbers.
    EXPECT_NE(out.find("<FixedPage Height=\"1060.00\" Width=\"800.00\""), std::string::npos) << out;
    // Scale 0.9 keeping (20, 30): offsets (1 - 0.9) * (20, 30).
    EXPECT_NE(out.find("RenderTransform=\"0.9000,0.0000,0.0000,0.9000,2.00,3.00\""), std::string::npos) << out;

    // Rendered: the box (100..300, 50..150) lands at 0.9 * box + (2, 3).
    Rendering r = Render({fitted.p}, 1);
    // A width of 0 means nothing was rendered, which would make the checks below meaningless, so
    // the test ends here.
    ASSERT_GT(r.width, 0) << "mutool could not render the page";
    EXPECT_EQ(r.width, 800);
    EXPECT_EQ(r.height, 1060);
    // Left is 0.9 * 100 + 2 = 92 and top 0.9 * 50 + 3 = 48. The far edges are 272 and 138, and as
    // right and bottom name the last dark pixel, 271 and 137 are expected. The tolerance of 1
    // allows for edge rounding.
    EXPECT_NEAR(r.left, 92, 1);
    EXPECT_NEAR(r.top, 48, 1);
    EXPECT_NEAR(r.right, 271, 1);
    EXPECT_NEAR(r.bottom, 137, 1);

    // A landscape rectangle still gives a portrait page.
    std::string wide = Fit(LetterPage("Width=\"816\" Height=\"1056\"", ""), 1.0f, FloatRect{10, 20, 1000, 700});
    // The sums are 1000 + 10 = 1010 and 700 + 20 = 720, and the larger one becomes the height.
    EXPECT_NE(wide.find("<FixedPage Height=\"1010.00\" Width=\"720.00\""), std::string::npos) << wide;
}

// mutool renders the page before and after: the box of a quarter turn lands
// where the transform puts it, (x, y) -> (1056 - y, x).
TEST_F(PageRewriteTest, RenderedTurnedPageShowsTheContentWhereTheTransformPutsIt)
{
    // All three pages start from the same markup, and the first stays untouched as the reference.
    // Each has its own part name because they are rendered together.
    std::string markup = LetterPage("Width=\"816\" Height=\"1056\"", BoxContent);
    CComPtr<IFixedPage> before = MakePage(markup, L"/Documents/1/Pages/1.fpage");
    CComPtr<IFixedPage> after = MakePage(markup, L"/Documents/1/Pages/2.fpage");
    base::xps::FixedPageMatrixInserter(90, after).Convert();
    CComPtr<IFixedPage> upsideDown = MakePage(markup, L"/Documents/1/Pages/3.fpage");
    base::xps::FixedPageMatrixInserter(180, upsideDown).Convert();

    Rendering original = Render({before.p, after.p, upsideDown.p}, 1);
    ASSERT_GT(original.width, 0) << "mutool could not render the page";
    EXPECT_EQ(original.width, 816);
    EXPECT_EQ(original.height, 1056);
    EXPECT_EQ(original.left, 100);
    EXPECT_EQ(original.top, 50);
    // The box ends at 300 and 150, so its last dark pixels are 299 and 149.
    EXPECT_EQ(original.right, 299);
    EXPECT_EQ(original.bottom, 149);

    // The y range 50..150 becomes the x range 906..1006 with 1005 as the last dark column, and the
    // x range 100..300 becomes the y range unchanged.
    Rendering turned = Render({before.p, after.p, upsideDown.p}, 2);
    EXPECT_EQ(turned.width, 1056);
    EXPECT_EQ(turned.height, 816);
    EXPECT_EQ(turned.left, 1056 - 150);
    EXPECT_EQ(turned.top, 100);
    EXPECT_EQ(turned.right, 1056 - 50 - 1);
    EXPECT_EQ(turned.bottom, 299);
    // Pixel for pixel: turned(1055 - y, x) is original(x, y).
    for (int y = 0; y < original.height; y += 7)
        for (int x = 0; x < original.width; x += 7)
            ASSERT_EQ(original.Dark(x, y), turned.Dark(1055 - y, x)) << x << "," << y;

    // Both axes are mirrored: the box spans 516..716 across and 906..1006 down, so its last dark
    // pixels are 715 and 1005.
    Rendering half = Render({before.p, after.p, upsideDown.p}, 3);
    EXPECT_EQ(half.width, 816);
    EXPECT_EQ(half.left, 816 - 300);
    EXPECT_EQ(half.top, 1056 - 150);
    EXPECT_EQ(half.right, 816 - 100 - 1);
    EXPECT_EQ(half.bottom, 1056 - 50 - 1);
}

// Values holding markup characters come out escaped, so the page is still
// well-formed and reads back with the same values.
TEST_F(PageRewriteTest, AttributeValuesWithMarkupCharactersStayWellFormed)
{
    // The input covers the five named entities, two numeric references and a value in single
    // quotes. The root's own Name below checks that root attributes are escaped too.
    std::string content =
        "<Canvas Name=\"A&amp;B &lt;C&gt;\"><Glyphs UnicodeString=\"it&apos;s &quot;q&quot; &amp;&lt;&gt;\" "
        "OriginX=\"1\" OriginY=\"2\" FontRenderingEmSize=\"9\" FontUri=\"/f.ttf\"/>"
        "<Path Data=\"M 0,0 L 1,1\" Tag='two&#10;lines&#9;tab'/></Canvas>";
    std::string out = Turn(LetterPage("Width=\"816\" Height=\"1056\" Name=\"a&quot;&apos;&lt;\"", content), 90);
    EXPECT_NE(out.find("Name=\"A&amp;B &lt;C&gt;\""), std::string::npos) << out;
    EXPECT_NE(out.find("UnicodeString=\"it&apos;s &quot;q&quot; &amp;&lt;&gt;\""), std::string::npos) << out;
    EXPECT_NE(out.find("Name=\"a&quot;&apos;&lt;\""), std::string::npos) << out;
    // Line feed and tab have to be written as references: an XML parser turns the bare characters
    // inside an attribute value into spaces, so they would be lost on the next read.
    EXPECT_NE(out.find("Tag=\"two&#10;lines&#9;tab\""), std::string::npos) << out;

    // Read back: the same values.
    RecordingHandler handler;
    CComPtr<ISAXXMLReader> reader = NewReader();
    reader->putContentHandler(&handler);
    ASSERT_EQ(ParseBytes(reader, out), S_OK);
    bool glyphs = false, tag = false;
    for (const std::wstring& e : handler.events) {
        // Each recorded event lists attributes as [name=value] with the entities already resolved.
        // The flags gather over all events because the two attributes sit on different elements.
        glyphs |= e.find(L"[UnicodeString=it's \"q\" &<>]") != std::wstring::npos;
        tag |= e.find(L"[Tag=two\nlines\ttab]") != std::wstring::npos;
    }
    EXPECT_TRUE(glyphs);
    EXPECT_TRUE(tag);
}

TEST_F(PageRewriteTest, TextCommentsAndProcessingInstructionsAreNotCarriedOver)
{
    // Loose text, a processing instruction, a comment and a CDATA section are all fed in. Angle 0
    // still adds the outer canvas, with an identity matrix.
    std::string out = Turn(LetterPage("Width=\"8\" Height=\"9\"",
                                      "loose text<?keep me?><!-- note --><Canvas>\n\tinner<![CDATA[x]]></Canvas>"),
                           0);
    EXPECT_EQ(out,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage Height=\"9.00\" Width=\"8.00\" "
              "xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
              "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\">"
              "<Canvas RenderTransform=\"1.0000,0.0000,0.0000,1.0000,0.00,0.00\"><Canvas></Canvas></Canvas>"
              "</FixedPage>");
}

TEST_F(PageRewriteTest, AMalformedOrRefusedPageFailsWithItsHresultAndLeavesTheTargetOpen)
{
    // The first page has a mismatched end tag. The second is well-formed but carries a document
    // type declaration, which the reader refuses.
    const char* pages[] = {"<FixedPage Width=\"1\" Height=\"1\"><Canvas></FixedPage>",
                           "<!DOCTYPE FixedPage [<!ENTITY e \"x\">]><FixedPage Width=\"1\" Height=\"1\"/>"};
    for (const char* markup : pages) {
        CComPtr<IFixedPage> page = MakePage(markup);
        try {
            base::xps::FixedPageMatrixInserter(90, page).Convert();
            ADD_FAILURE() << markup;
        } catch (const base::exception::HresultError& error) {
            // The two pages fail for different reasons, so the check asks for a failure code
            // without naming one.
            EXPECT_TRUE(FAILED(error.GetHresult()));
        }
        // The write stream was not closed: the page keeps its old content.
        EXPECT_EQ(Markup(page), markup);
    }
}

// Driven directly: an end without an open element fails the parse, and a
// handler destroyed with open elements closes them, newest first.
TEST_F(PageRewriteTest, HandlerClosesWhatIsOpenAndRefusesAnUnmatchedEnd)
{
    // The handler writes to this stream even while it is being destroyed, so the stream must
    // outlive it.
    std::ostringstream out;
    base::xps::PageLayoutSaxHandler* handler =
        new base::xps::PageLayoutSaxHandler(&out, 90.0f, 1.0f, false, FloatRect());
    // With nothing open there is no element to close, and the call reports that through its return
    // value instead of an exception. The handler stays usable: the parse below runs on the same
    // object.
    EXPECT_EQ(handler->endElement(L"", 0, L"Canvas", 6, L"Canvas", 6), E_FAIL);
    // The root's attributes come from a real reader run.
    struct Forward : RecordingHandler {
        ISAXContentHandler* target = nullptr;
        // Start events alone reach the handler, while end events stop in RecordingHandler. That
        // leaves all three elements, the added canvas included, open after a complete parse.
        HRESULT STDMETHODCALLTYPE startElement(const wchar_t* u, int cu, const wchar_t* l, int cl, const wchar_t* q,
                                               int cq, ISAXAttributes* a) override
        {
            return target->startElement(u, cu, l, cl, q, cq, a);
        }
    } forward;
    forward.target = handler;
    CComPtr<ISAXXMLReader> reader = NewReader();
    reader->putContentHandler(&forward);
    ASSERT_EQ(ParseBytes(reader, "<FixedPage Width=\"10\" Height=\"20\"><Path/></FixedPage>"), S_OK);
    // The 10 x 20 page is turned to 20 x 10 with the old height as offset, and no end tag has been
    // written yet.
    EXPECT_EQ(out.str(), "<FixedPage Height=\"10.00\" Width=\"20.00\"><Canvas "
                         "RenderTransform=\"0.0000,1.0000,-1.0000,0.0000,20.00,0.00\"><Path>");
    // This drops the last reference, and the destructor then closes Path, Canvas and FixedPage in
    // that order.
    handler->Release();
    EXPECT_EQ(out.str(), "<FixedPage Height=\"10.00\" Width=\"20.00\"><Canvas "
                         "RenderTransform=\"0.0000,1.0000,-1.0000,0.0000,20.00,0.00\"><Path></Path></Canvas>"
                         "</FixedPage>");
}

TEST(XmlTagStackerTest, DeferredTextsComeOutAfterWhatWasPushedLater)
{
    std::ostringstream out;
    {
        // The inner block sets the stacker's lifetime: end tags and deferred texts are written
        // when it is destroyed.
        base::xml::XmlTagStacker stacker(&out);
        // Nothing is written at this point. The text takes its place at the bottom of the stack
        // and so comes out last, put between angle brackets without an end tag of its own.
        stacker.PushDeferred("Path Data=\"M 0,0\" /");
        // White space around the text is trimmed, while the tab inside the next one is kept. The
        // caller leaves out the angle brackets.
        stacker.Push(" \tCanvas Name=\"a\"\n");
        stacker.Push("\nGlyphs\tUnicodeString=\"x\" ");
        EXPECT_EQ(out.str(), "<Canvas Name=\"a\"><Glyphs\tUnicodeString=\"x\">");
    }
    // End tags carry the element name only, whatever white space follows it.
    EXPECT_EQ(out.str(), "<Canvas Name=\"a\"><Glyphs\tUnicodeString=\"x\"></Glyphs></Canvas><Path Data=\"M 0,0\" />");
}

}  // namespace
