// PrintCapabilities for a ticket, and the driver's capabilities description.
#include "PrintTicketFixture.h"

#include "platform/src/printticket/DocumentReader.h"

#include <set>

namespace printticket_test {
namespace {

using CapabilitiesTest = PrintTicketTest;

// The default of -1 is also what Number returns for a missing value, so an area that was not found
// equals a default one, and two missing areas equal each other. Tests therefore need a check on
// real numbers besides a comparison. The order of the fields matters, because the expected areas
// are written as brace lists: size, origin, extent.
struct Area {
    long long width = -1, height = -1, originWidth = -1, originHeight = -1, extentWidth = -1, extentHeight = -1;
    bool operator==(const Area& o) const
    {
        return width == o.width && height == o.height && originWidth == o.originWidth &&
               originHeight == o.originHeight && extentWidth == o.extentWidth && extentHeight == o.extentHeight;
    }
};

// GoogleTest finds this operator through the namespace of Area and prints a failed comparison with
// it, for example "207434x270934 at 4233,4233 extent 207434x270934".
std::ostream& operator<<(std::ostream& out, const Area& a)
{
    return out << a.width << "x" << a.height << " at " << a.originWidth << "," << a.originHeight << " extent "
               << a.extentWidth << "x" << a.extentHeight;
}

// Returns -1 when the text is empty or starts with markup. Other text goes to std::stoll, which
// ignores what follows the digits and throws when no digits lead.
long long Number(const XmlQuery& query, const std::string& path)
{
    std::string text = query.Text(path);
    return text.empty() || text[0] == '<' ? -1 : std::stoll(text);
}

// Expects sizePath to select the PageImageableSize property itself, so the same code reads the
// area of an option and the one at the root.
Area ReadArea(const XmlQuery& query, const std::string& sizePath)
{
    auto value = [&](const std::string& relative) { return Number(query, sizePath + relative + "/f:Value"); };
    Area area;
    area.width = value("/f:Property[@name='psk:ImageableSizeWidth']");
    area.height = value("/f:Property[@name='psk:ImageableSizeHeight']");
    // Ends in the middle of the predicate on purpose: adding "OriginWidth']" closes the quote and
    // the bracket.
    const std::string inner = "/f:Property[@name='psk:ImageableArea']/f:Property[@name='psk:";
    area.originWidth = value(inner + "OriginWidth']");
    area.originHeight = value(inner + "OriginHeight']");
    area.extentWidth = value(inner + "ExtentWidth']");
    area.extentHeight = value(inner + "ExtentHeight']");
    return area;
}

// Anchored at the root element, so an area nested in an option cannot match it.
const std::string kRootSize = "/f:PrintCapabilities/f:Property[@name='psk:PageImageableSize']";

TEST_F(CapabilitiesTest, EveryMediaSizeAnswersItsOwnImageableArea)
{
    XmlQuery description(DriverCapabilities());
    ASSERT_TRUE(description.Valid());
    const std::string options = "/f:PrintCapabilities/f:Feature[@name='psk:PageMediaSize']/f:Option";
    // Takes the options that have a scored property with a literal Value. An option without one
    // offers no media size to measure against and is left out.
    auto names = description.Texts(options + "[f:ScoredProperty/f:Value]/@name");
    // Stops here on a short list; with an empty one the loop below would pass without checking
    // anything.
    ASSERT_GE(names.size(), 15u);
    for (const std::string& name : names) {
        std::string option = options + "[@name='" + name + "']";
        long long mediaWidth = Number(description, option + "/f:ScoredProperty[@name='psk:MediaSizeWidth']/f:Value");
        long long mediaHeight = Number(description, option + "/f:ScoredProperty[@name='psk:MediaSizeHeight']/f:Value");
        Area own = ReadArea(description, option + "/f:Property[@name='psk:PageImageableSize']");
        // The description itself must make sense for a page printer.
        EXPECT_GT(own.extentWidth, 0) << name;
        EXPECT_GT(own.extentHeight, 0) << name;
        // The printable area has to end within the sheet. For a width of 100000 with an origin of
        // 4233 and an extent of 91534, the right edge lies at 95767.
        EXPECT_LE(own.originWidth + own.extentWidth, mediaWidth) << name;
        EXPECT_LE(own.originHeight + own.extentHeight, mediaHeight) << name;
        EXPECT_EQ(own.width, own.extentWidth) << name;

        // The ticket names the option but gives no dimensions, so the area in the answer has to be
        // found through the name.
        std::string ticket = Ticket(Feature("psk:PageMediaSize", name));
        XmlQuery answer(Capabilities(&ticket));
        ASSERT_TRUE(answer.Valid()) << name;
        EXPECT_EQ(answer.Count(kRootSize), 1u) << name;
        EXPECT_EQ(ReadArea(answer, kRootSize), own) << name;
    }
}

TEST_F(CapabilitiesTest, AnswerIsAValidCapabilitiesDocumentWithoutPerOptionAreas)
{
    std::string ticket = Ticket(Feature("psk:PageMediaSize", "psk:NorthAmericaLetter"));
    std::string text = Capabilities(&ticket);
    // The project's own reader checks the structure first; the XPath queries afterwards look at
    // single values.
    platform::printschema::Document document;
    std::string error;
    ASSERT_TRUE(platform::printschema::DocumentReader::Parse(
        text, platform::printschema::ElementKind::PrintCapabilities, document, error))
        << error;
    XmlQuery answer(text);
    // The driver's description carries an area in each sized option, as the test above reads them.
    // The answer has to drop those and keep the one at the root.
    EXPECT_EQ(answer.Count("//f:Option/f:Property[@name='psk:PageImageableSize']"), 0u);
    // The parentheses around the Area keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ(ReadArea(answer, kRootSize), (Area{207434, 270934, 4233, 4233, 207434, 270934}));
    EXPECT_GE(answer.Count("/f:PrintCapabilities/f:Feature"), 20u);
    EXPECT_GE(answer.Count("/f:PrintCapabilities/f:ParameterDef"), 3u);
}

TEST_F(CapabilitiesTest, TicketWithoutKnownSizeGetsTheDefaultsArea)
{
    // This is A4 less a margin of 4233 on each side: 210000 - 8466 = 201534 and 297000 - 8466 =
    // 288534. The three cases below reach it by different ways: no ticket at all, a ticket without
    // a media size, and a size name that gets no area of its own.
    const Area a4{201534, 288534, 4233, 4233, 201534, 288534};
    EXPECT_EQ(ReadArea(XmlQuery(Capabilities(nullptr)), kRootSize), a4);
    std::string noMedia = Ticket(Feature("psk:PageOrientation", "psk:Landscape"));
    EXPECT_EQ(ReadArea(XmlQuery(Capabilities(&noMedia)), kRootSize), a4);
    std::string unknown = Ticket(Feature("psk:PageMediaSize", "psk:ISOA0"));
    EXPECT_EQ(ReadArea(XmlQuery(Capabilities(&unknown)), kRootSize), a4);
}

TEST_F(CapabilitiesTest, CustomSizeUsesTheDefaultMargins)
{
    auto scored = [](const char* name, const std::string& inner) {
        return std::string("<psf:ScoredProperty name=\"psk:") + name + "\">" + inner + "</psf:ScoredProperty>";
    };
    std::string byValue = Ticket(Feature("psk:PageMediaSize", "psk:CustomMediaSize",
                                         scored("MediaSizeWidth", "<psf:Value xsi:type=\"xsd:integer\">100000</psf:Value>") +
                                             scored("MediaSizeHeight", "<psf:Value xsi:type=\"xsd:integer\">200000</psf:Value>")));
    // 8466 is twice the margin of 4233, so the expected extent is 91534 by 191534, starting at
    // 4233,4233.
    const Area expected{100000 - 8466, 200000 - 8466, 4233, 4233, 100000 - 8466, 200000 - 8466};
    EXPECT_EQ(ReadArea(XmlQuery(Capabilities(&byValue)), kRootSize), expected);
    // The same size, given indirectly: each scored property refers to a parameter, and the number
    // stands beside the feature. The name in the reference and the name of the parameter have to
    // agree for the size to be found.
    std::string byReference = Ticket(
        Feature("psk:PageMediaSize", "psk:CustomMediaSize",
                scored("MediaSizeWidth", "<psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeWidth\"/>") +
                    scored("MediaSizeHeight", "<psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeHeight\"/>")) +
        IntegerParameter("psk:PageMediaSizeMediaSizeWidth", 100000) +
        IntegerParameter("psk:PageMediaSizeMediaSizeHeight", 200000));
    EXPECT_EQ(ReadArea(XmlQuery(Capabilities(&byReference)), kRootSize), expected);
}

TEST_F(CapabilitiesTest, InvalidTicketIsRefused)
{
    // This is well-formed XML, so the refusal has to come from the rules for tickets and not from
    // the XML syntax.
    std::string bad = "<!DOCTYPE x []><x/>";
    EXPECT_EQ(Capabilities(&bad, E_PRINTTICKET_FORMAT), "");
}

// Uses TEST and not the fixture, because the description is read without a provider or a ticket.
TEST(DriverDescription, OffersTheDriversFeaturesAndParameters)
{
    platform::printschema::Document document;
    std::string error;
    ASSERT_TRUE(platform::printschema::DocumentReader::Parse(
        DriverCapabilities(), platform::printschema::ElementKind::PrintCapabilities, document, error))
        << error;
    XmlQuery description(DriverCapabilities());
    auto features = description.Texts("/f:PrintCapabilities/f:Feature/@name");
    // Names are compared as written, prefix included, so the description has to spell them with
    // psk and ns0000.
    std::set<std::string> names(features.begin(), features.end());
    for (const char* expected :
         {"psk:PageMediaSize", "psk:PageOrientation", "psk:PageOutputColor", "psk:PageResolution",
          "psk:JobCollateAllDocuments", "psk:JobDuplexAllDocumentsContiguously", "psk:JobInputBin", "psk:PageScaling",
          "psk:JobNUpAllDocumentsContiguously", "psk:DocumentNUp", "ns0000:JobCompress", "ns0000:JobBrixType",
          "ns0000:JobDacsType", "ns0000:JobDlutContentType", "ns0000:JobFeedOrientation"})
        EXPECT_TRUE(names.count(expected)) << expected;
    auto parameters = description.Texts("/f:PrintCapabilities/f:ParameterDef/@name");
    EXPECT_NE(std::find(parameters.begin(), parameters.end(), "psk:JobCopiesAllDocuments"), parameters.end());
    EXPECT_NE(std::find(parameters.begin(), parameters.end(), "psk:PageCopies"), parameters.end());
    // Compares the whole list, so a further resolution option with values of its own would fail
    // here, as would a different order.
    EXPECT_EQ(description.Texts("//f:Feature[@name='psk:PageResolution']//f:ScoredProperty/f:Value"),
              (std::vector<std::string>{"600", "600"}));
    auto sizes = description.Texts("//f:Feature[@name='psk:PageMediaSize']/f:Option/@name");
    for (const char* expected : {"psk:ISOA4", "psk:ISOA3", "psk:ISOA5", "psk:JISB5", "psk:NorthAmericaLetter",
                                 "psk:NorthAmericaLegal", "psk:NorthAmericaExecutive", "psk:ISODLEnvelope"})
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), expected), sizes.end()) << expected;
}

}  // namespace
}  // namespace printticket_test
