// Features whose options carry parameters: compression, colour parameter
// file, look-up table indexes, resolution, input-bin feed direction,
// feed-orientation lists and PJL attribute lists.
#include "FeatureTestSupport.h"

#include "base/xps/printschema/CompressData.h"
#include "base/xps/printschema/DacsTypeData.h"
#include "base/xps/printschema/DefaultPrintTicket.h"
#include "base/xps/printschema/DlutContentTypeData.h"
#include "base/xps/printschema/FeedOrientationData.h"
#include "base/xps/printschema/InputBinData.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "base/xps/printschema/OptionalPjlJobAttributesData.h"
#include "base/xps/printschema/ResolutionData.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

namespace features_test {
namespace {

using namespace base::xps::printschema;
using base::exception::HresultError;

// A fresh fixture object is built for each test, so a change one test makes to these members can't
// reach another.
class ParameterTest : public FeatureTest {
protected:
    Xml x;
    // Stands for a property that is absent from the ticket. The tables below keep it apart from an
    // empty string, which yields a property that is present with an empty value.
    std::optional<std::string> None;
};

// --- compression ---------------------------------------------------------------

TEST_F(ParameterTest, CompressThresholdAndAlignmentFallBackToTheirDefaults)
{
    struct Case {
        std::optional<std::string> threshold, alignment;
        int expectedThreshold, expectedAlignment;
    };
    // A threshold below zero becomes 0, and an alignment outside 1 to 127 becomes 1: "127" is
    // kept, while "128", "0" and "-1" all give 1. Numbers are read from their leading digits, so
    // "12dpi" gives 12. Absent and empty values both end at the defaults 0 and 1.
    const Case cases[] = {
        {None, None, 0, 1},
        {std::string("0"), std::string("128"), 0, 1},
        {std::string("5"), std::string("127"), 5, 127},
        {std::string("1"), std::string("1"), 1, 1},
        {std::string("-3"), std::string("0"), 0, 1},
        {std::string("12dpi"), std::string("-1"), 12, 1},
        {std::string(""), std::string(""), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold.value_or("(absent)") + " / " + c.alignment.value_or("(absent)"));
        std::string inner;
        // Adds the property only when the case has a value, so an absent case produces a ticket
        // without the element instead of one with an empty Value.
        if (c.threshold) inner += x.Property("ns0000:Threshold", x.Value(*c.threshold));
        // The property name is matched as text, so this spelling has to agree with the one
        // CompressData reads and writes.
        if (c.alignment) inner += x.Property("ns0000:AlignementBytes", x.Value(*c.alignment));
        CComPtr<IXMLDOMDocument2> ticket = Load(Root(x.Feature("ns0000:JobCompress", "ns0000:Type2", inner)));
        CompressData compress(0, 0);
        // 99 appears in neither expected column, so a ReadFrom that left a field untouched instead
        // of resetting it to its default would be noticed.
        compress.SetThreshold(99);
        compress.SetAlignmentBytes(99);
        compress.ReadFrom(ticket);
        EXPECT_EQ(compress.GetOptionId(), CompressSchema::Type2);
        EXPECT_EQ(compress.GetThreshold(), c.expectedThreshold);
        EXPECT_EQ(compress.GetAlignmentBytes(), c.expectedAlignment);
    }
}

TEST_F(ParameterTest, CompressWritesItsParametersAsPrivateIntegerProperties)
{
    // The ticket already holds the same feature with Type1. WriteTo therefore has to make Type3
    // the option that a later read finds, not merely add a feature to an empty document.
    CComPtr<IXMLDOMDocument2> ticket = Load(Root(x.Feature("ns0000:JobCompress", "ns0000:Type1")));
    CompressData compress(0, CompressSchema::Type3);
    compress.SetThreshold(7);
    compress.SetAlignmentBytes(4);
    compress.WriteTo(ticket, Scope::Job);
    const std::string option = "//f:Feature[@name='ns0000:JobCompress']/f:Option[@name='ns0000:Type3']";
    // The xsi:type test in the path makes the type part of the check: a value of 7 written with
    // another type would not be found.
    EXPECT_EQ(Text(ticket, option + "/f:Property[@name='ns0000:Threshold']/f:Value[@xsi:type='xsd:integer']"), "7");
    EXPECT_EQ(Text(ticket, option + "/f:Property[@name='ns0000:AlignementBytes']/f:Value"), "4");
    CompressData reread(0, 0);
    reread.ReadFrom(ticket);
    EXPECT_EQ(reread.GetOptionId(), CompressSchema::Type3);
    EXPECT_EQ(reread.GetThreshold(), 7);
    EXPECT_EQ(reread.GetAlignmentBytes(), 4);
}

// --- colour parameter file -------------------------------------------------------

std::string DacsTicket(const Xml& x, const std::string& option, const std::optional<std::string>& fileName)
{
    // Without a file name the option stays empty, which differs from a FileName property holding
    // an empty string.
    std::string inner = fileName ? x.Property("ns0000:FileName", x.Value(*fileName, "xsd:string")) : "";
    return Root(x.Feature("ns0000:JobDacsType", "ns0000:" + option, inner));
}

TEST_F(ParameterTest, DacsFileNameIsTakenOnlyForTheFileOption)
{
    struct Case {
        const char* option;
        std::optional<std::string> fileName;
        const char* expected;
    };
    // A namespace prefix before the name is dropped, so "ns0000:colour.dacs" reads as
    // "colour.dacs". With the Debug option the property is present but ignored.
    const Case cases[] = {
        {"File", std::string("colour.dacs"), "colour.dacs"},
        {"File", std::string("ns0000:colour.dacs"), "colour.dacs"},
        {"File", None, ""},
        {"Debug", std::string("colour.dacs"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.fileName.value_or("(absent)"));
        DacsTypeData dacs(0, 0);
        // Seeds a name that no case expects. The rows expecting an empty string pass only if
        // ReadFrom clears the earlier name when it takes none from the ticket.
        dacs.SetFileName(L"previous.dacs");
        dacs.ReadFrom(Load(DacsTicket(x, c.option, c.fileName)));
        EXPECT_EQ(Narrow(dacs.GetFileName()), c.expected);
    }
}

TEST_F(ParameterTest, DacsFileNameFromTheTicketStaysInsideTheDriverFolder)
{
    // Covers parent steps, absolute, drive, drive-relative and share paths, subfolders with either
    // slash, the dot entries, a trailing dot, device names with or without an extension or in
    // lower case, a stream suffix and a wildcard. "C:colour.dacs" and "colour.dacs:stream" also
    // limit the prefix removal seen above: if any text before a colon were dropped, both would
    // turn into acceptable names.
    const char* refused[] = {
        "../colour.dacs",         "..\\..\\Windows\\System32\\drivers\\etc\\hosts", "/etc/passwd",
        "C:\\temp\\colour.dacs",  "C:colour.dacs",   "\\\\server\\share\\colour.dacs", "sub/colour.dacs",
        "sub\\colour.dacs",       "..",              ".",                "colour.dacs.",
        "CON",             "nul.txt",          "COM1",
        "LPT9.dacs",              "colour.dacs:stream", "colour*.dacs",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        CapturedLog log;
        DacsTypeData dacs(0, 0);
        dacs.SetFileName(L"previous.dacs");
        dacs.ReadFrom(Load(DacsTicket(x, "File", std::string(name))));
        // Refusing the name doesn't undo the option: the object ends with File selected and an
        // empty file name, not with the earlier "previous.dacs".
        EXPECT_EQ(dacs.GetOptionId(), DacsTypeSchema::File);
        EXPECT_EQ(Narrow(dacs.GetFileName()), "");
        EXPECT_TRUE(log.Contains(2, "refused: only a file name inside the driver folder is accepted."));
        // Asks the predicate directly with the raw name, so the rule holds for callers that use it
        // without going through a ticket.
        EXPECT_FALSE(DacsTypeData::IsDriverFolderFileName(Widen(name)));
    }

    // Every accepted name joined to a real folder names an entry of that folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brix_dacs_" + std::to_string(::getpid()));
    // The folder has to exist because std::filesystem::canonical fails on a missing path. The
    // process id in its name keeps test processes running at the same time from sharing a folder,
    // which matters since it is deleted at the end.
    std::filesystem::create_directories(folder);
    // Near misses that must stay accepted: dots inside a name are no parent step, a leading dot is
    // allowed, and "CONSOLE" and "COM10" merely begin like the device names CON and COM1.
    for (const char* name : {"colour.dacs", "Colour Table 2.dacs", "a..b", ".hidden", "CONSOLE.dacs", "COM10"}) {
        SCOPED_TRACE(name);
        DacsTypeData dacs(0, 0);
        dacs.ReadFrom(Load(DacsTicket(x, "File", std::string(name))));
        EXPECT_EQ(Narrow(dacs.GetFileName()), name);
        // weakly_canonical is used because the named file is never created: it resolves the part
        // that exists, the folder, and normalises the rest.
        std::filesystem::path resolved = std::filesystem::weakly_canonical(folder / dacs.GetFileName());
        // Both sides are canonical, so a temporary directory reached through a symbolic link still
        // compares equal.
        EXPECT_EQ(resolved.parent_path(), std::filesystem::canonical(folder));
    }
    // A failed EXPECT doesn't leave the test, so the folder is also removed after a mismatch.
    std::filesystem::remove_all(folder);
}

TEST_F(ParameterTest, DacsSetFileNameRefusesPathsToo)
{
    CapturedLog log;
    DacsTypeData dacs(0, DacsTypeSchema::File);
    dacs.SetFileName(L"../../secret");
    EXPECT_EQ(dacs.GetFileName(), L"");
    // The log has to quote the refused text, so the rejected name can be traced.
    EXPECT_TRUE(log.Contains(2, "../../secret"));
    // A trailing space is refused as a whole, not trimmed to "colour.dacs".
    dacs.SetFileName(L"colour.dacs ");
    EXPECT_EQ(dacs.GetFileName(), L"");
    // A null pointer is valid input and means no file name.
    dacs.SetFileName(nullptr);
    EXPECT_EQ(dacs.GetFileName(), L"");
}

TEST_F(ParameterTest, DacsWritesTheFileNameOnlyForTheFileOption)
{
    for (int option : {int(DacsTypeSchema::Debug), int(DacsTypeSchema::File)}) {
        CComPtr<IXMLDOMDocument2> ticket = Load(Root(""));
        DacsTypeData dacs(0, option);
        // The name is set for both options, so its absence from the Debug ticket comes from
        // WriteTo looking at the option, not from an empty name.
        dacs.SetFileName(L"colour.dacs");
        dacs.WriteTo(ticket, Scope::Job);
        const std::string property = "//f:Feature[@name='ns0000:JobDacsType']/f:Option/f:Property[@name='ns0000:FileName']";
        if (option == DacsTypeSchema::Debug) {
            EXPECT_EQ(Count(ticket, property), 0);
            continue;
        }
        EXPECT_EQ(Text(ticket, property + "/f:Value[@xsi:type='xsd:string']"), "colour.dacs");
        DacsTypeData reread(0, 0);
        reread.ReadFrom(ticket);
        EXPECT_EQ(reread.GetFileName(), L"colour.dacs");
    }
}

// --- look-up table indexes -----------------------------------------------------

TEST_F(ParameterTest, DlutContentTypeReadsThreeIndexesAndFailsOnAMissingOne)
{
    std::string all = x.Property("ns0000:Image", x.Value("1")) + x.Property("ns0000:Text", x.Value("2")) +
                      x.Property("ns0000:Graphics", x.Value("70000"));
    DlutContentTypeData dlut(0, 0);
    dlut.ReadFrom(Load(Root(x.Feature("ns0000:JobDlutContentType", "ns0000:DlutIndex", all))));
    EXPECT_EQ(dlut.GetImage(), 1);
    EXPECT_EQ(dlut.GetText(), 2);
    // Indexes are kept to 16 bits: 70000 - 65536 leaves 4464. A larger value wraps and is neither
    // rejected nor clamped.
    EXPECT_EQ(dlut.GetGraphics(), 70000 & 0xFFFF);

    std::string noGraphics = x.Property("ns0000:Image", x.Value("5")) + x.Property("ns0000:Text", x.Value("6"));
    DlutContentTypeData partial(0, 0);
    // Written as try and catch instead of EXPECT_THROW so that the HRESULT carried by the
    // exception can be checked as well.
    try {
        partial.ReadFrom(Load(Root(x.Feature("ns0000:JobDlutContentType", "ns0000:DlutIndex", noGraphics))));
        ADD_FAILURE() << "a missing Graphics index must fail";
    } catch (const HresultError& error) {
        EXPECT_EQ(error.GetHresult(), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    }
    // The failed read is not rolled back: Image and Text were stored before the missing Graphics
    // raised the error, so a caller that catches it holds a partly updated object.
    EXPECT_EQ(partial.GetImage(), 5);
    EXPECT_EQ(partial.GetText(), 6);
    EXPECT_EQ(partial.GetGraphics(), 0);
}

TEST_F(ParameterTest, DlutContentTypeRoundTrip)
{
    CComPtr<IXMLDOMDocument2> ticket = Load(Root(""));
    DlutContentTypeData dlut(0, 0);
    dlut.SetImage(3);
    dlut.SetText(4);
    // 65535 is the largest index that fits in 16 bits, so it has to come back unchanged.
    dlut.SetGraphics(65535);
    dlut.WriteTo(ticket, Scope::Job);
    DlutContentTypeData reread(0, 0);
    reread.ReadFrom(ticket);
    EXPECT_EQ(reread.GetImage(), 3);
    EXPECT_EQ(reread.GetText(), 4);
    EXPECT_EQ(reread.GetGraphics(), 65535);
}

// --- resolution ----------------------------------------------------------------

TEST_F(ParameterTest, ResolutionComesFromTheOptionAndItsScoredProperties)
{
    ResolutionData resolution(0, ResolutionSchema::DPI600);
    EXPECT_EQ(resolution.GetResolutionX(), 600);
    resolution.SetOptionId(ResolutionSchema::DPI300);
    EXPECT_EQ(resolution.GetResolutionY(), 300);
    // 7 selects no resolution here, so the 300 set by the previous option stays in place.
    resolution.SetOptionId(7);
    EXPECT_EQ(resolution.GetResolutionX(), 300);

    // The scored properties take precedence over the option name: DPI600 alone would give 600 on
    // both axes, yet Y has to follow its property and become 300.
    std::string unequal = x.Scored("psk:ResolutionX", x.Value("600")) + x.Scored("psk:ResolutionY", x.Value("300"));
    resolution.ReadFrom(Load(Root(x.Feature("psk:PageResolution", "ns0000:DPI600", unequal))));
    EXPECT_EQ(resolution.GetResolutionX(), 600);
    EXPECT_EQ(resolution.GetResolutionY(), 300);

    std::string noY = x.Scored("psk:ResolutionX", x.Value("1200"));
    EXPECT_THROW(resolution.ReadFrom(Load(Root(x.Feature("psk:PageResolution", "ns0000:DPI1200", noY)))),
                 std::runtime_error);
    // The option is applied before the properties are read, so it survives the failure. Y was 300
    // before this call and the ticket has no Y, so its 1200 can only come from DPI1200 setting
    // both axes.
    EXPECT_EQ(resolution.GetOptionId(), ResolutionSchema::DPI1200);
    EXPECT_EQ(resolution.GetResolutionX(), 1200);
    EXPECT_EQ(resolution.GetResolutionY(), 1200);
}

TEST_F(ParameterTest, WrittenResolutionReadsBack)
{
    CComPtr<IXMLDOMDocument2> ticket = Load(Root(""));
    ResolutionData resolution(0, ResolutionSchema::DPI1200);
    resolution.WriteTo(ticket, Scope::Page);
    EXPECT_EQ(Text(ticket, "//f:Option[@name='ns0000:DPI1200']/f:ScoredProperty[@name='psk:ResolutionX']/f:Value"),
              "1200");
    // Starts from option 0 so that the 1200 values have to come from the ticket.
    ResolutionData reread(0, 0);
    reread.ReadFrom(ticket);
    EXPECT_EQ(reread.GetOptionId(), ResolutionSchema::DPI1200);
    EXPECT_EQ(reread.GetResolutionY(), 1200);
}

// --- input-bin feed direction --------------------------------------------------

TEST_F(ParameterTest, InputBinFeedDirection)
{
    struct Case {
        Prefixes prefixes;
        std::optional<std::string> direction;
        int expected;
    };
    const Prefixes usual, other{"f", "k", "ns0000"};
    // A direction is recognised with the document's own keyword prefix, whether "psk" or "k", and
    // also with no prefix. An unknown name gives -1, while an empty or absent one gives 1.
    const Case cases[] = {
        {usual, std::string("psk:LongEdgeFirst"), InputBinSchema::LongEdgeFirst},
        {usual, std::string("psk:ShortEdgeFirst"), InputBinSchema::ShortEdgeFirst},
        {other, std::string("k:LongEdgeFirst"), InputBinSchema::LongEdgeFirst},
        {usual, std::string("LongEdgeFirst"), InputBinSchema::LongEdgeFirst},
        {usual, std::string("psk:Diagonal"), -1},
        {usual, std::string(""), 1},
        {usual, None, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction.value_or("(absent)"));
        Xml xml{c.prefixes.psf};
        std::string inner = c.direction ? xml.Property(c.prefixes.psk + ":FeedDirection", xml.Value(*c.direction, "xsd:QName")) : "";
        // The direction is attached to the page feature alone, so if the page bin were used by
        // mistake, its Tray2 direction would show up in the checks that follow.
        std::string content = xml.Feature(c.prefixes.psk + ":JobInputBin", c.prefixes.psk + ":AutoSelect") +
                              xml.Feature(c.prefixes.psk + ":PageInputBin", c.prefixes.psk + ":Tray2", inner);
        InputBinData bin(0, 0, 1);
        bin.ReadFrom(Load(Root(content, c.prefixes)));
        // The job keyword comes first: its bin wins, and its options carry no direction.
        EXPECT_EQ(bin.GetFeatureId(), InputBinSchema::JobInputBin);
        EXPECT_EQ(bin.GetFeedDirection(), 1);

        // The same object now reads a ticket with just the page feature, so the bin and direction
        // from the first read have to give way to Tray2 and the case's direction.
        CComPtr<IXMLDOMDocument2> pageOnly = Load(Root(xml.Feature(c.prefixes.psk + ":PageInputBin", c.prefixes.psk + ":Tray2", inner), c.prefixes));
        bin.ReadFrom(pageOnly);
        EXPECT_EQ(bin.GetOptionId(), InputBinSchema::Tray2);
        EXPECT_EQ(bin.GetFeedDirection(), c.expected);
    }
}

TEST_F(ParameterTest, InputBinWritesItsDirectionWithTheDocumentsKeywordPrefix)
{
    for (const Prefixes& prefixes : {Prefixes(), Prefixes{"f", "k", "ns0000"}}) {
        CComPtr<IXMLDOMDocument2> ticket = Load(Root("", prefixes));
        InputBinData bin(0, InputBinSchema::Tray1, InputBinSchema::ShortEdgeFirst);
        bin.WriteTo(ticket, Scope::Page);
        // XPath resolves the "f:" of element names through the namespace, but compares name
        // attributes as plain text. The keyword prefix must therefore be spelled as this document
        // declares it.
        const std::string property = "//f:Feature[@name='" + prefixes.psk + ":PageInputBin']/f:Option[@name='" +
                                     prefixes.psk + ":Tray1']/f:Property[@name='" + prefixes.psk + ":FeedDirection']";
        EXPECT_EQ(Text(ticket, property + "/f:Value[@xsi:type='xsd:QName']"), prefixes.psk + ":ShortEdgeFirst");
        // Starts at -1, so ShortEdgeFirst can't be a leftover from construction.
        InputBinData reread(0, 0, -1);
        reread.ReadFrom(ticket);
        EXPECT_EQ(reread.GetFeedDirection(), InputBinSchema::ShortEdgeFirst);
    }
    CComPtr<IXMLDOMDocument2> ticket = Load(Root(""));
    // A direction of -1 has no keyword to write, so WriteTo leaves the FeedDirection property out
    // altogether.
    InputBinData unknown(0, InputBinSchema::Tray1, -1);
    unknown.WriteTo(ticket, Scope::Job);
    EXPECT_EQ(Count(ticket, "//f:Property"), 0);
}

// --- feed-orientation lists ------------------------------------------------------

TEST_F(ParameterTest, FeedOrientationListsAnswerPerBinGroup)
{
    // Joins one Value element per name, in the given order, for use as the content of a list
    // property.
    auto values = [&](std::initializer_list<const char*> names) {
        std::string text;
        for (const char* name : names) text += x.Value(name, "xsd:string");
        return text;
    };
    // Only Value children are entries: a nested property and an element of
    // another namespace are not.
    std::string inner = x.Property("ns0000:Auto", values({"ISOA5"}) + x.Property("ns0000:Auto", values({"ISOA4"})) +
                                                      "<app:Size xmlns:app=\"urn:app\">ISOA4</app:Size>") +
                        x.Property("ns0000:Tray1", values({"ISOA4", "NorthAmericaLetter"})) +
                        x.Property("ns0000:Tray2", values({"psk:ISOA4", "ISOA3", "NoSuchSize"}));
    FeedOrientationData orientation;
    orientation.ReadFrom(Load(Root(x.Feature("ns0000:JobFeedOrientation", "ns0000:LongEdgeFirst", inner))));
    // The option read back is ShortEdgeFirst although the ticket names LongEdgeFirst, and the
    // lists are filled all the same.
    EXPECT_EQ(orientation.GetOptionId(), FeedOrientationSchema::ShortEdgeFirst);
    EXPECT_EQ(orientation.GetTray1List(), (std::vector<std::wstring>{L"ISOA4", L"NorthAmericaLetter"}));

    const int A3 = MediaSizeSchema::ISOA3, A4 = MediaSizeSchema::ISOA4, A5 = MediaSizeSchema::ISOA5;
    const int Letter = MediaSizeSchema::NorthAmericaLetter;
    struct Case {
        int media, bin;
        bool listed;
    };
    // Tray1 and Tray2 use their own lists, and Manual uses Bypass. The other bins tried, including
    // the unknown 42, use Auto. Manual doesn't fall back to Auto: with no Bypass list, A5 is not
    // listed there. A4 fails for Tray2 because its entry "psk:ISOA4" is compared with its prefix,
    // and the unknown media id doesn't match "NoSuchSize".
    const Case cases[] = {
        {A4, InputBinSchema::Tray1, true},       {Letter, InputBinSchema::Tray1, true},
        {A4, InputBinSchema::Tray2, false},      {A3, InputBinSchema::Tray2, true},
        {A5, InputBinSchema::AutoSelect, true},  {A5, InputBinSchema::Tray5, true},
        {A5, InputBinSchema::Cassette, true},    {A5, 42, true},
        {A4, InputBinSchema::AutoSelect, false}, {A5, InputBinSchema::Manual, false},
        {A4, InputBinSchema::Manual, false},     {MediaSizeSchema::OptionUnknown, InputBinSchema::Tray2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orientation.IsListed(c.media, c.bin), c.listed) << "media " << c.media << " bin " << c.bin;

    // A copy keeps the lists; a later ticket replaces them, emptying what it lacks.
    FeedOrientationData copy = orientation;
    orientation.ReadFrom(Load(Root(x.Feature("ns0000:JobFeedOrientation", "ns0000:ShortEdgeFirst",
                                             x.Property("ns0000:Bypass", values({"ISOA4"}))))));
    EXPECT_TRUE(orientation.IsListed(A4, InputBinSchema::Manual));
    EXPECT_FALSE(orientation.IsListed(A4, InputBinSchema::Tray1));
    EXPECT_TRUE(orientation.GetAutoList().empty());
    EXPECT_TRUE(copy.IsListed(A4, InputBinSchema::Tray1));
}

// --- optional PJL attributes -------------------------------------------------------

TEST_F(ParameterTest, PjlAttributeListsOfTheBuiltInDefaultTicket)
{
    CComPtr<IXMLDOMDocument2> ticket;
    // Attach takes over the reference the loader returns without adding another. A plain
    // assignment would add one and leave the document unreleased.
    ticket.Attach(LoadBuiltInPrintTicket());
    ASSERT_TRUE(ticket);
    OptionalPjlJobAttributesData attributes;
    attributes.ReadFrom(ticket);
    // The size is asserted, not merely expected, because front() on an empty vector is undefined.
    // The same holds for back() below.
    ASSERT_EQ(attributes.GetColorList().size(), 12u);
    EXPECT_EQ(attributes.GetColorList().front(), L"@TCPR=11");
    ASSERT_EQ(attributes.GetNoneList().size(), 13u);
    EXPECT_EQ(attributes.GetNoneList().back(), L"@FCMS=ON");
    EXPECT_EQ(attributes.GetGrayscaleList().size(), 12u);
}

TEST_F(ParameterTest, PjlAttributeListsRoundTripInOrder)
{
    for (const Prefixes& prefixes : {Prefixes(), Prefixes{"pf", "kw", "ns0000"}}) {
        CComPtr<IXMLDOMDocument2> ticket = Load(Root("", prefixes));
        OptionalPjlJobAttributesData attributes;
        // The repeated entry shows that the list keeps duplicates and order, and the characters
        // special to XML have to be escaped on the way out.
        attributes.SetColorList({L"@TCPR=11", L"@A=<&>\"", L"@TCPR=11"});
        attributes.SetNoneList({L"@FCMS=ON"});
        attributes.WriteTo(ticket, Scope::Job);
        const std::string option = "//f:Feature[@name='ns0000:JobOptionalPjlJobAttributes']/f:Option";
        EXPECT_EQ(Count(ticket, option + "/f:Property[@name='ns0000:Color']/f:Value[@xsi:type='xsd:string']"), 3);
        // The Grayscale list was never set, yet its property is still written, with no children.
        EXPECT_EQ(Count(ticket, option + "/f:Property[@name='ns0000:Grayscale']"), 1);
        EXPECT_EQ(Count(ticket, option + "/f:Property[@name='ns0000:Grayscale']/*"), 0);

        OptionalPjlJobAttributesData reread;
        // The stale entry has to disappear, which shows that reading an empty property empties the
        // list instead of keeping the old one.
        reread.SetGrayscaleList({L"stale"});
        // Saves and parses the ticket again instead of reusing the document in memory, so the
        // escaping of the special characters is tested too.
        reread.ReadFrom(Load(Save(ticket)));
        EXPECT_EQ(reread.GetColorList(), attributes.GetColorList());
        EXPECT_EQ(reread.GetNoneList(), attributes.GetNoneList());
        EXPECT_TRUE(reread.GetGrayscaleList().empty());
    }
}

}  // namespace
}  // namespace features_test
