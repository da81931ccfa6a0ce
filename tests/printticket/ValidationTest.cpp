// What validation against the driver's capabilities keeps, resets, clamps
// and drops.
#include "PrintTicketFixture.h"

namespace printticket_test {
namespace {

using ValidationTest = PrintTicketTest;

// One row of the table in the next test. The feature becomes the whole content of the delta
// ticket, and the text in what labels a failure so the row can be found.
struct OptionCase {
    const char* what;
    std::string feature;  // a root Feature of the delta
    const char* featureName;
    // Compared as a whole vector, so the number and order of the surviving options count as well
    // as their names.
    std::vector<std::string> expectedOptions;  // names of the result's options; empty: the feature is gone
    HRESULT expected;
};

// Every row is merged into an empty base ticket, so what the result holds for the feature comes
// from the delta or from validation. The returned code is checked along with the content:
// S_PT_NO_CONFLICT when the setting passed as it was, S_PT_CONFLICT_RESOLVED when validation had
// to change it.
TEST_F(ValidationTest, OptionsAreKeptResetOrDropped)
{
    // The option carries no name, so its PagesPerSheet value is the only thing that can match it
    // with an option the driver lists.
    std::string unnamedNup4 = "<psf:Feature name=\"psk:JobNUpAllDocumentsContiguously\"><psf:Option>"
                              "<psf:ScoredProperty name=\"psk:PagesPerSheet\"><psf:Value xsi:type=\"xsd:integer\">4"
                              "</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>";
    std::string unnamedNup3 = unnamedNup4;
    // The angle brackets pin the search to the element's text, and both strings are three
    // characters long. The search has to succeed, because replace throws std::out_of_range when
    // given npos.
    unnamedNup3.replace(unnamedNup3.find(">4<"), 3, ">3<");
    // Two options in one feature, of which only Tray2 is offered. The expected result drops
    // Tractor and keeps Tray2: one valid option is enough to keep the feature from being reset,
    // yet the drop still counts as a conflict.
    std::string twoBins = "<psf:Feature name=\"psk:JobInputBin\"><psf:Option name=\"ns0000:Tray2\"/>"
                          "<psf:Option name=\"psk:Tractor\"/></psf:Feature>";
    // A feature that chooses nothing is a conflict too. It comes back with psk:Portrait, although
    // the ticket named no option at all.
    std::string noOption = "<psf:Feature name=\"psk:PageOrientation\"/>";
    // An option that is not offered is replaced by exactly one other option of the same feature:
    // DPI1200 turns into DPI600 and ISOA0 into ISOA4. A private feature follows the same rule once
    // the driver describes it, as JobBrixType shows with Type8 becoming Type6.
    const OptionCase cases[] = {
        {"listed option", Feature("psk:PageOrientation", "psk:Landscape"), "psk:PageOrientation", {"psk:Landscape"},
         S_PT_NO_CONFLICT},
        {"unlisted resolution", Feature("psk:PageResolution", "ns0000:DPI1200"), "psk:PageResolution",
         {"ns0000:DPI600"}, S_PT_CONFLICT_RESOLVED},
        {"unlisted media size", Feature("psk:PageMediaSize", "psk:ISOA0"), "psk:PageMediaSize", {"psk:ISOA4"},
         S_PT_CONFLICT_RESOLVED},
        {"private option not offered", Feature("ns0000:JobBrixType", "ns0000:Type8"), "ns0000:JobBrixType",
         {"ns0000:Type6"}, S_PT_CONFLICT_RESOLVED},
        {"private option offered", Feature("ns0000:JobCompress", "ns0000:Type3"), "ns0000:JobCompress",
         {"ns0000:Type3"}, S_PT_NO_CONFLICT},
        // Settings the driver does not describe pass unvalidated.
        {"right name, wrong namespace", Feature("psk:JobCompress", "ns0000:Type1"), "psk:JobCompress",
         {"ns0000:Type1"}, S_PT_NO_CONFLICT},
        {"undescribed standard feature", Feature("psk:JobStapleAllDocuments", "psk:StapleTopLeft"),
         "psk:JobStapleAllDocuments", {"psk:StapleTopLeft"}, S_PT_NO_CONFLICT},
        {"undescribed private feature", Feature("ns0000:JobOutputPaperSize", "ns0000:ISOA5"),
         "ns0000:JobOutputPaperSize", {"ns0000:ISOA5"}, S_PT_NO_CONFLICT},
        {"one of two options offered", twoBins, "psk:JobInputBin", {"ns0000:Tray2"}, S_PT_CONFLICT_RESOLVED},
        {"feature without option", noOption, "psk:PageOrientation", {"psk:Portrait"}, S_PT_CONFLICT_RESOLVED},
    };
    for (const OptionCase& c : cases) {
        Merged merged = Merge(Ticket(""), Ticket(c.feature));
        // EXPECT rather than ASSERT, here and below, so that one failing row does not hide the
        // rows after it.
        EXPECT_EQ(merged.hr, c.expected) << c.what;
        XmlQuery query(merged.text);
        // Only a Feature directly below the root matches. The name is compared as text with its
        // prefix, so psk:JobCompress and ns0000:JobCompress are different features here, and the
        // merge has to keep both prefixes as the ticket wrote them.
        std::string feature = std::string("/f:PrintTicket/f:Feature[@name='") + c.featureName + "']";
        if (c.expectedOptions.empty())
            EXPECT_EQ(query.Count(feature), 0u) << c.what << "\n" << merged.text;
        else
            EXPECT_EQ(query.Texts(feature + "/f:Option/@name"), c.expectedOptions) << c.what << "\n" << merged.text;
    }
    // Unnamed options match by their scored properties.
    Merged four = Merge(Ticket(""), Ticket(unnamedNup4));
    // Four pages per sheet is on offer, so the unnamed option stays and no conflict is reported.
    EXPECT_EQ(four.hr, S_PT_NO_CONFLICT);
    EXPECT_EQ(XmlQuery(four.text).Text("//f:ScoredProperty[@name='psk:PagesPerSheet']/f:Value"), "4");
    Merged three = Merge(Ticket(""), Ticket(unnamedNup3));
    // Three is not on offer. The value is not moved to a neighbour such as 2 or 4; the whole
    // option is reset, which gives 1.
    EXPECT_EQ(three.hr, S_PT_CONFLICT_RESOLVED);
    EXPECT_EQ(XmlQuery(three.text).Text("//f:ScoredProperty[@name='psk:PagesPerSheet']/f:Value"), "1");
}

// A reset has to bring the replacement option's data along, not just its name. Otherwise the
// ticket would say psk:ISOA4 without the size that belongs to it.
TEST_F(ValidationTest, ResetOptionCarriesTheDefaultsScoredPropertiesButNoDisplayName)
{
    Merged merged = Merge(Ticket(""), Ticket(Feature("psk:PageMediaSize", "psk:ISOA0")));
    // Fatal on purpose: the checks below describe the replacement option and mean nothing unless a
    // reset took place.
    ASSERT_EQ(merged.hr, S_PT_CONFLICT_RESOLVED);
    XmlQuery query(merged.text);
    // Width and height are in micrometres, so 210000 by 297000 is the 210 mm by 297 mm of ISO A4.
    EXPECT_EQ(query.Text("//f:Option/f:ScoredProperty[@name='psk:MediaSizeWidth']/f:Value"), "210000");
    EXPECT_EQ(query.Text("//f:Option/f:ScoredProperty[@name='psk:MediaSizeHeight']/f:Value"), "297000");
    // Searches the whole ticket, so a Property copied over from the capabilities fails the test at
    // any depth.
    EXPECT_EQ(query.Count("//f:Property"), 0u) << merged.text;
}

// One row of the parameter table. The init text is a complete ParameterInit element placed
// directly below the root of the delta, and name repeats its name for the query.
struct ParameterCase {
    const char* what;
    std::string init;
    const char* name;
    const char* expectedValue;  // null: the parameter is gone
    HRESULT expected;
};

// Integers outside the range move to the nearest bound, text that is no integer is replaced, and a
// parameter without a definition is removed. Only the first two count as conflicts.
TEST_F(ValidationTest, ParametersAreClampedResetOrDropped)
{
    // Builds a parameter whose value is typed xsd:string, which IntegerParameter cannot supply.
    // The text goes into the XML unescaped, so it must not contain markup characters.
    auto stringInit = [](const char* name, const char* text) {
        return std::string("<psf:ParameterInit name=\"") + name + "\"><psf:Value xsi:type=\"xsd:string\">" + text +
               "</psf:Value></psf:ParameterInit>";
    };
    // Both bounds are inclusive: 1 and 999 pass without a conflict, while 0 and -40 rise to 1 and
    // 5000 falls to 999. The far above row uses the largest signed 64-bit value, so the comparison
    // with the upper bound of 297000 must not overflow. The undefined parameter vanishes with
    // S_PT_NO_CONFLICT, unlike the undescribed features of the first test, which stay in the
    // ticket.
    const ParameterCase cases[] = {
        {"in range", IntegerParameter("psk:JobCopiesAllDocuments", 5), "psk:JobCopiesAllDocuments", "5",
         S_PT_NO_CONFLICT},
        {"lower bound", IntegerParameter("psk:JobCopiesAllDocuments", 1), "psk:JobCopiesAllDocuments", "1",
         S_PT_NO_CONFLICT},
        {"upper bound", IntegerParameter("psk:PageCopies", 999), "psk:PageCopies", "999", S_PT_NO_CONFLICT},
        {"below", IntegerParameter("psk:JobCopiesAllDocuments", 0), "psk:JobCopiesAllDocuments", "1",
         S_PT_CONFLICT_RESOLVED},
        {"negative", IntegerParameter("psk:PageCopies", -40), "psk:PageCopies", "1", S_PT_CONFLICT_RESOLVED},
        {"above", IntegerParameter("psk:DocumentCopiesAllPages", 5000), "psk:DocumentCopiesAllPages", "999",
         S_PT_CONFLICT_RESOLVED},
        {"far above", IntegerParameter("psk:PageMediaSizeMediaSizeWidth", 9223372036854775807LL),
         "psk:PageMediaSizeMediaSizeWidth", "297000", S_PT_CONFLICT_RESOLVED},
        {"not an integer", stringInit("psk:JobCopiesAllDocuments", "many"), "psk:JobCopiesAllDocuments", "1",
         S_PT_CONFLICT_RESOLVED},
        {"undefined parameter", IntegerParameter("psk:JobCopiesPerSheet", 3), "psk:JobCopiesPerSheet", nullptr,
         S_PT_NO_CONFLICT},
    };
    for (const ParameterCase& c : cases) {
        Merged merged = Merge(Ticket(""), Ticket(c.init));
        EXPECT_EQ(merged.hr, c.expected) << c.what;
        XmlQuery query(merged.text);
        std::string path = std::string("/f:PrintTicket/f:ParameterInit[@name='") + c.name + "']/f:Value";
        // A null expectation has to be handled before the value checks, which would otherwise
        // compare the text with a null pointer.
        if (!c.expectedValue) {
            EXPECT_EQ(query.Count(path), 0u) << c.what;
            continue;
        }
        EXPECT_EQ(query.Text(path), c.expectedValue) << c.what << "\n" << merged.text;
        // A clamped or reset value must still carry exactly one type attribute. Matching by
        // local-name makes the check independent of the prefix that the attribute has in the
        // result.
        EXPECT_EQ(query.Texts(path + "/@*[local-name()='type']").size(), 1u) << c.what;
    }
}

// An option that takes parameters gets what the ticket leaves out: its
// parameter ScoredProperties and the definitions' default values; what the
// ticket sets stays.
TEST_F(ValidationTest, ParametersAnOptionRefersToTakeTheirDefaults)
{
    // The ticket names an option that refers to parameters and leaves some or all of them unset.
    // In the second row the ticket sets the scale to 50, which must survive, while both offsets
    // are filled in with 0.
    const struct {
        const char* what;
        std::string ticket;
        std::vector<std::pair<const char*, const char*>> values;  // parameter, value
    } cases[] = {
        {"custom size alone", Feature("psk:PageMediaSize", "psk:CustomMediaSize"),
         {{"psk:PageMediaSizeMediaSizeWidth", "210000"}, {"psk:PageMediaSizeMediaSizeHeight", "297000"}}},
        {"custom square with its scale only",
         Feature("psk:PageScaling", "psk:CustomSquare") + IntegerParameter("psk:PageScalingScale", 50),
         {{"psk:PageScalingOffsetWidth", "0"}, {"psk:PageScalingOffsetHeight", "0"}, {"psk:PageScalingScale", "50"}}},
        {"custom scaling alone", Feature("psk:PageScaling", "psk:Custom"),
         {{"psk:PageScalingScaleWidth", "100"}, {"psk:PageScalingScaleHeight", "100"}}},
    };
    for (const auto& c : cases) {
        Merged merged = Merge(Ticket(""), Ticket(c.ticket));
        // Accepts either success code, because the test does not fix whether filling in defaults
        // counts as a resolved conflict.
        EXPECT_TRUE(SUCCEEDED(merged.hr)) << c.what;
        XmlQuery query(merged.text);
        for (const auto& value : c.values) {
            const std::string name = value.first;
            // The value itself belongs in a ParameterInit at the root of the ticket.
            EXPECT_EQ(query.Text("/f:PrintTicket/f:ParameterInit[@name='" + name + "']/f:Value"), value.second)
                << c.what << ": " << name << "\n" << merged.text;
            // The other half of the link: the option has to refer to that parameter exactly once.
            // A value without a reference, or a reference without a value, would leave the setting
            // incomplete.
            EXPECT_EQ(query.Count("//f:Option/f:ScoredProperty/f:ParameterRef[@name='" + name + "']"), 1u)
                << c.what << ": " << name;
        }
    }
}

// Validation covers the merged result and not just the delta. The delta is valid by itself, while
// the base asks for an unlisted resolution and zero copies, so both corrections stem from the
// base: DPI300 becomes DPI600 and 0 becomes 1.
TEST_F(ValidationTest, ConflictInTheBaseIsResolvedToo)
{
    std::string base = Ticket(Feature("psk:PageResolution", "ns0000:DPI300") + IntegerParameter("psk:PageCopies", 0));
    std::string delta = Ticket(Feature("psk:PageOrientation", "psk:Landscape"));
    Merged merged = Merge(base, delta, kPTPageScope);
    EXPECT_EQ(merged.hr, S_PT_CONFLICT_RESOLVED);
    XmlQuery query(merged.text);
    EXPECT_EQ(query.Text("//f:Feature[@name='psk:PageResolution']/f:Option/@name"), "ns0000:DPI600");
    EXPECT_EQ(query.Text("//f:ParameterInit[@name='psk:PageCopies']/f:Value"), "1");
}

// Capabilities of a small driver with string and decimal parameters.
std::string SmallCapabilities()
{
    // The limits here are what the small driver tests count on. JobComment takes two to four
    // characters and defaults to "none", which fits with its own four; PageGamma runs from 0.5 to
    // 2.5 and defaults to 1.0. That default differs from both bounds, so a reset can be told from
    // a clamp.
    return std::string("<psf:PrintCapabilities version=\"1\" xmlns:psf=\"") + kFramework + "\" xmlns:psk=\"" +
           kKeywords +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
           "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA5\">"
           "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">148000</psf:Value>"
           "</psf:ScoredProperty><psf:Property name=\"psk:PageImageableSize\">"
           "<psf:Property name=\"psk:ImageableSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">140000</psf:Value>"
           "</psf:Property><psf:Property name=\"psk:ImageableSizeHeight\"><psf:Value xsi:type=\"xsd:integer\">"
           "200000</psf:Value></psf:Property><psf:Property name=\"psk:ImageableArea\">"
           "<psf:Property name=\"psk:OriginWidth\"><psf:Value xsi:type=\"xsd:integer\">4000</psf:Value></psf:Property>"
           "<psf:Property name=\"psk:OriginHeight\"><psf:Value xsi:type=\"xsd:integer\">5000</psf:Value></psf:Property>"
           "<psf:Property name=\"psk:ExtentWidth\"><psf:Value xsi:type=\"xsd:integer\">140000</psf:Value></psf:Property>"
           "<psf:Property name=\"psk:ExtentHeight\"><psf:Value xsi:type=\"xsd:integer\">200000</psf:Value></psf:Property>"
           "</psf:Property></psf:Property></psf:Option></psf:Feature>"
           "<psf:ParameterDef name=\"psk:JobComment\">"
           "<psf:Property name=\"psk:DataType\"><psf:Value xsi:type=\"xsd:QName\">xsd:string</psf:Value></psf:Property>"
           "<psf:Property name=\"psk:DefaultValue\"><psf:Value xsi:type=\"xsd:string\">none</psf:Value></psf:Property>"
           "<psf:Property name=\"psk:MinLength\"><psf:Value xsi:type=\"xsd:integer\">2</psf:Value></psf:Property>"
           "<psf:Property name=\"psk:MaxLength\"><psf:Value xsi:type=\"xsd:integer\">4</psf:Value></psf:Property>"
           "</psf:ParameterDef>"
           "<psf:ParameterDef name=\"psk:PageGamma\">"
           "<psf:Property name=\"psk:DataType\"><psf:Value xsi:type=\"xsd:QName\">xsd:decimal</psf:Value></psf:Property>"
           "<psf:Property name=\"psk:DefaultValue\"><psf:Value xsi:type=\"xsd:decimal\">1.0</psf:Value></psf:Property>"
           "<psf:Property name=\"psk:MinValue\"><psf:Value xsi:type=\"xsd:decimal\">0.5</psf:Value></psf:Property>"
           "<psf:Property name=\"psk:MaxValue\"><psf:Value xsi:type=\"xsd:decimal\">2.5</psf:Value></psf:Property>"
           "</psf:ParameterDef></psf:PrintCapabilities>";
}

// Runs the fixture's merge against the capabilities above instead of the fixture's usual ones.
// This SetUp does not call the one of the base class, so it has to set up the printer name, the
// package and the provider itself.
class SmallDriverTest : public PrintTicketTest {
protected:
    void SetUp() override
    {
        m_printerName = L"PT Small Driver";
        // The package must be in place before the provider is opened, since PTOpenProvider finds
        // the driver by the printer name.
        m_package = std::make_unique<PrinterPackage>(SmallCapabilities(), m_printerName);
        // A fatal failure in SetUp keeps the test body from running, so no test merges without a
        // provider.
        ASSERT_EQ(PTOpenProvider(m_printerName.c_str(), 1, &m_provider), S_OK);
    }
};

// Strings and decimals are corrected in different ways. A string of the wrong length is neither
// cut nor padded but replaced by the default, so "abcde" becomes "none". A decimal out of range is
// clamped, so 3.5 becomes 2.5, and only text that is no decimal, such as "1,5" with its comma,
// falls back to the default 1.0.
TEST_F(SmallDriverTest, StringAndDecimalParameters)
{
    // Returns a whole ticket, unlike stringInit above, which returns only the element. The loop
    // below therefore passes it to Merge as it is.
    auto init = [](const char* name, const char* type, const std::string& text) {
        return Ticket(std::string("<psf:ParameterInit name=\"") + name + "\"><psf:Value xsi:type=\"xsd:" + type +
                      "\">" + text + "</psf:Value></psf:ParameterInit>");
    };
    struct Case {
        std::string ticket;
        const char* name;
        const char* expected;
        HRESULT hr;
    } cases[] = {
        {init("psk:JobComment", "string", "abcd"), "psk:JobComment", "abcd", S_PT_NO_CONFLICT},
        // Lengths count characters, not bytes: four characters, eight bytes.
        {init("psk:JobComment", "string", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"), "psk:JobComment",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", S_PT_NO_CONFLICT},
        {init("psk:JobComment", "string", "abcde"), "psk:JobComment", "none", S_PT_CONFLICT_RESOLVED},
        {init("psk:JobComment", "string", "a"), "psk:JobComment", "none", S_PT_CONFLICT_RESOLVED},
        {init("psk:PageGamma", "decimal", "1.75"), "psk:PageGamma", "1.75", S_PT_NO_CONFLICT},
        {init("psk:PageGamma", "decimal", "3.5"), "psk:PageGamma", "2.5", S_PT_CONFLICT_RESOLVED},
        {init("psk:PageGamma", "decimal", "0.25"), "psk:PageGamma", "0.5", S_PT_CONFLICT_RESOLVED},
        {init("psk:PageGamma", "decimal", "1,5"), "psk:PageGamma", "1.0", S_PT_CONFLICT_RESOLVED},
    };
    for (const Case& c : cases) {
        Merged merged = Merge(Ticket(""), c.ticket);
        // The rows have no label of their own, so the ticket text identifies the one that failed.
        EXPECT_EQ(merged.hr, c.hr) << c.ticket;
        EXPECT_EQ(XmlQuery(merged.text).Text(std::string("//f:ParameterInit[@name='") + c.name + "']/f:Value"),
                  c.expected)
            << c.ticket;
    }
}

}  // namespace
}  // namespace printticket_test
