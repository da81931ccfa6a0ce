// The imageable area of media sizes from the PrintCapabilities: through the
// ticket manager and the PrintTicket API over the default driver package, and
// read from hand-made capabilities, all or nothing.
#include "../foundation/Fakes.h"
#include "FeatureTestSupport.h"

#include "base/xps/printschema/ImageableAreaHandler.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "base/xps/printschema/PrintTicketManager.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <prntvpt.h>
#include <winspool.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace base {
namespace xps {
namespace printschema {

// How a failing expectation shows an area.
void PrintTo(const ImageableArea& a, std::ostream* out)
{
    *out << a.m_width << "x" << a.m_height << " {" << a.m_rect.m_left << "," << a.m_rect.m_top << ","
         << a.m_rect.m_right << "," << a.m_rect.m_bottom << "}";
}

}  // namespace printschema
}  // namespace xps
}  // namespace base

namespace features_test {
namespace {

using namespace base::xps::printschema;

// The last two arguments are edges, not extents: an origin of 6350 with an extent of 203200 is
// passed as a right edge of 209550.
ImageableArea Area(int width, int height, int left, int top, int right, int bottom)
{
    ImageableArea area;
    area.m_width = width;
    area.m_height = height;
    area.m_rect = {left, top, right, bottom};
    return area;
}

// Put into the record before a call. No expected result of a successful read has these values, so
// a record that still equals it was not written at all, not even in part.
const ImageableArea Marker = Area(-7, -7, -7, -7, -7, -7);

// A file that cannot be opened gives an empty string and no error here. The missing content shows
// up later, in the checks on what was parsed from it.
std::string DriverFile(const char* name)
{
    std::ifstream file(std::string(BRIX_SOURCE_DIR) + "/driver/default/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The driver's own description of each media option, read with libxml2.
class Description {
public:
    // Parsing the driver's file with a second XML library gives the expected values a source
    // independent of the code under test.
    Description()
        : m_text(DriverFile("capabilities.xml")),
          m_doc(xmlReadMemory(m_text.data(), int(m_text.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc),
          m_context(xmlXPathNewContext(m_doc.get()), xmlXPathFreeContext)
    {
        xmlXPathRegisterNs(m_context.get(), BAD_CAST "f", BAD_CAST FrameworkUri);
    }
    // Yields the text of each matching node. An expression that fails or matches nothing gives an
    // empty vector.
    std::vector<std::string> Strings(const std::string& path) const
    {
        std::vector<std::string> texts;
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
            xmlXPathEvalExpression(BAD_CAST path.c_str(), m_context.get()), xmlXPathFreeObject);
        if (!result || !result->nodesetval) return texts;
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            texts.push_back(content ? reinterpret_cast<const char*>(content) : "");
            // xmlNodeGetContent returns a new copy for each node, which the caller has to free.
            xmlFree(content);
        }
        return texts;
    }
    // Returns -1 unless exactly one node matches, so a missing or ambiguous entry does not pass as
    // a plausible size.
    int Number(const std::string& path) const
    {
        auto texts = Strings(path);
        return texts.size() == 1 ? std::stoi(texts[0]) : -1;
    }
    // Options without any Property are left out, since they cannot describe an imageable area.
    std::vector<std::string> MediaNames() const { return Strings(Option("") + "/@name"); }
    // The file gives the area as origin and extent while the record holds edges, so the extents
    // are added to the origins.
    ImageableArea AreaOf(const std::string& name) const
    {
        const std::string size = Option(name) + "/f:Property[@name='psk:PageImageableSize']";
        const std::string area = size + "/f:Property[@name='psk:ImageableArea']";
        auto value = [&](const std::string& at, const char* property) {
            return Number(at + "/f:Property[@name='psk:" + property + "']/f:Value");
        };
        int left = value(area, "OriginWidth"), top = value(area, "OriginHeight");
        return Area(value(size, "ImageableSizeWidth"), value(size, "ImageableSizeHeight"), left, top,
                    left + value(area, "ExtentWidth"), top + value(area, "ExtentHeight"));
    }
    int MediaDimension(const std::string& name, const char* which) const
    {
        return Number(Option(name) + "/f:ScoredProperty[@name='psk:" + which + "']/f:Value");
    }

private:
    // An empty name selects all options that have a Property; any other name selects by its
    // qualified text, for example psk:ISOA4.
    static std::string Option(const std::string& name)
    {
        std::string path = "/f:PrintCapabilities/f:Feature[@name='psk:PageMediaSize']/f:Option";
        return name.empty() ? path + "[f:Property]" : path + "[@name='" + name + "']";
    }
    // The order of these three members matters. The document is parsed from the text and the
    // context is made from the document. Destruction runs the other way round and frees the
    // context before the document it points to.
    std::string m_text;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> m_doc;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> m_context;
};

// A provider that answers every PrintCapabilities request with one text.
class FixedCapabilities : public platform::IPrintTicketProvider {
public:
    FixedCapabilities(std::shared_ptr<platform::IPrintTicketProvider> next, std::string text, HRESULT result)
        : m_next(std::move(next)), m_text(std::move(text)), m_result(result)
    {
    }
    // The provider is opened, closed and used for merging by the wrapped provider, so its handles
    // are genuine and only the capabilities are replaced.
    HRESULT OpenProvider(PCWSTR printer, DWORD version, HPTPROVIDER* provider) override
    {
        return m_next->OpenProvider(printer, version, provider);
    }
    HRESULT CloseProvider(HPTPROVIDER provider) override { return m_next->CloseProvider(provider); }
    HRESULT MergeAndValidatePrintTicket(HPTPROVIDER provider, IStream* base, IStream* delta, EPrintTicketScope scope,
                                        IStream* result, BSTR* message) override
    {
        return m_next->MergeAndValidatePrintTicket(provider, base, delta, scope, result, message);
    }
    HRESULT GetPrintCapabilities(HPTPROVIDER, IStream*, IStream* capabilities, BSTR*) override
    {
        // A failure code returns before anything is written, so the text does not matter in that
        // case. The ticket passed in is ignored in both cases.
        if (FAILED(m_result)) return m_result;
        ULONG written = 0;
        return capabilities->Write(m_text.data(), ULONG(m_text.size()), &written);
    }

private:
    std::shared_ptr<platform::IPrintTicketProvider> m_next;
    std::string m_text;
    HRESULT m_result;
};

class ImageableAreaTest : public FeatureTest {
protected:
    void SetUp() override
    {
        // The base runs first because the rest of the fixture and its tests need COM.
        FeatureTest::SetUp();
        const std::wstring folder = std::wstring(BRIX_SOURCE_DIR_W) + L"/driver/default";
        // The record ties the printer name to the files of the default driver package. Manager
        // passes the same name, so its tickets and capabilities come from those files unless a
        // test replaces the answer.
        platform::PrinterDriverRecord record;
        record.printerName = PrinterName;
        record.driverName = L"Brix";
        record.dataFile = folder + L"/capabilities.xml";
        record.dependentFiles = {folder + L"/brix.ini"};
        m_printer = platform::RegisterPrinter(record);
    }
    void TearDown() override
    {
        // The manager goes first, while its provider, its printer and COM are all still there. The
        // provider is process-wide, so one set by a test must not remain for the next.
        m_manager.reset();
        platform::SetPrintTicketProvider(nullptr);
        platform::UnregisterPrinter(m_printer);
        FeatureTest::TearDown();
    }
    // A manager whose page ticket is the user's ticket.
    PrintTicketManager& Manager(const std::string& userTicket)
    {
        // Replaces any earlier manager, so a reference or handler obtained from a previous call
        // must not be used afterwards.
        m_manager = std::make_unique<PrintTicketManager>();
        CComPtr<IPrintReadStream> stream;
        // Attach takes over the new object's first reference. An ordinary assignment would add
        // another one and the stream would never be freed.
        stream.Attach(new fakes::ReadStream(userTicket));
        EXPECT_EQ(m_manager->Initialize(stream, CComBSTR(PrinterName), reinterpret_cast<HANDLE>(0x5150)), S_OK);
        return *m_manager;
    }
    // Gives the page ticket as text, so a test can compare it before and after a call and show
    // that the handler worked on a copy.
    std::string PageTicketText()
    {
        IXMLDOMDocument2* ticket = nullptr;
        EXPECT_EQ(m_manager->GetTicket(0, &ticket), S_OK);
        return ticket ? Save(ticket) : "";
    }
    // Only the answer about capabilities is replaced; opening and merging still reach the default
    // provider. The tests call this after Manager, so the manager is initialised with the normal
    // provider.
    void AnswerCapabilities(const std::string& text, HRESULT result = S_OK)
    {
        platform::SetPrintTicketProvider(
            std::make_shared<FixedCapabilities>(platform::DefaultPrintTicketProvider(), text, result));
    }

    const wchar_t* PrinterName = L"Imageable Area Printer";
    HANDLE m_printer = nullptr;
    std::unique_ptr<PrintTicketManager> m_manager;
    Xml x;
    const Description m_description;
};

std::string UserTicket(const Xml& x)
{
    // The user's size is Legal, so the area of another size cannot come from passing this ticket
    // on unchanged.
    return Root(x.Feature("psk:PageMediaSize", "psk:NorthAmericaLegal",
                          x.Scored("psk:MediaSizeWidth", x.Value("215900")) +
                              x.Scored("psk:MediaSizeHeight", x.Value("355600"))) +
                x.Feature("psk:PageOrientation", "psk:Portrait"));
}

// Asks for each standard size that the driver lists and compares the answer with the driver's own
// file. The user's page ticket must read the same afterwards, although each request is about a
// different size.
TEST_F(ImageableAreaTest, EveryListedMediaSizeGetsItsOwnArea)
{
    ImageableAreaHandler handler(&Manager(UserTicket(x)));
    const std::string pageTicket = PageTicketText();
    const std::vector<std::string> names = m_description.MediaNames();
    // Without this a driver file that failed to load would give an empty list, and the loop would
    // pass without checking anything.
    ASSERT_GE(names.size(), 10u);
    int asked = 0;
    for (const std::string& qualified : names) {
        // Cuts off the prefix, so psk:ISOA4 becomes ISOA4. A name without a colon stays whole,
        // because npos + 1 wraps to 0.
        const std::string name = qualified.substr(qualified.find(':') + 1);
        int id = MediaSizeOption::Instance().IndexOf(SchemaNamespace::Psk, Widen(name));
        if (id < MediaSizeSchema::FirstStandardId) continue;
        SCOPED_TRACE(name);
        const MediaSize& entry = *FindMediaSizeById(id);
        // A copy to compare with later: the entry is a reference into the shared table, which the
        // handler must leave alone.
        const MediaSize before = entry;
        ImageableArea area = Marker;
        handler.GetImageableArea(entry, &area);
        EXPECT_EQ(area, m_description.AreaOf(qualified));
        EXPECT_EQ(entry.m_width, before.m_width);
        EXPECT_EQ(entry.m_id, before.m_id);
        ++asked;
    }
    // Sizes without a standard id are skipped above, so this makes sure that enough of them were
    // really asked.
    EXPECT_GE(asked, 10);
    // Only the copy carried the media sizes.
    EXPECT_EQ(PageTicketText(), pageTicket);
}

// The driver lists no area for a custom size, so the margins of the first listed media are applied
// to it. As an example, a default width of 215900 with edges at 6350 and 209550 has margins of
// 6350 on both sides, and a custom width of 150000 would then leave 137300.
TEST_F(ImageableAreaTest, CustomSizesUseTheMarginsOfTheDefaultMedia)
{
    ImageableAreaHandler handler(&Manager(UserTicket(x)));
    const std::string first = m_description.MediaNames().front();
    const ImageableArea defaultArea = m_description.AreaOf(first);
    // The right and bottom margins are not in the file as such. They are what remains between the
    // edge of the area and the edge of the sheet.
    const int right = m_description.MediaDimension(first, "MediaSizeWidth") - defaultArea.m_rect.m_right;
    const int bottom = m_description.MediaDimension(first, "MediaSizeHeight") - defaultArea.m_rect.m_bottom;
    const int left = defaultArea.m_rect.m_left, top = defaultArea.m_rect.m_top;

    MediaSize custom(L"CustomMediaSize", 150000, 200000, MediaSizeSchema::CustomMediaSize);
    ImageableArea area = Marker;
    handler.GetImageableArea(custom, &area);
    const int width = 150000 - left - right, height = 200000 - top - bottom;
    EXPECT_EQ(area, Area(width, height, left, top, left + width, top + height));
}

TEST_F(ImageableAreaTest, ANearStandardCustomSizeIsAskedAsTheStandardSize)
{
    ImageableAreaHandler handler(&Manager(UserTicket(x)));
    const std::string pageTicket = PageTicketText();
    // 300 microns wider than A4: the table takes it for A4, whose ticket
    // option cannot carry another size.
    MediaSize nearA4(L"CustomMediaSize", 210300, 297000, MediaSizeSchema::CustomMediaSize);
    ImageableArea area = Marker;
    CapturedLog log;
    ASSERT_NO_THROW(handler.GetImageableArea(nearA4, &area));
    // The answer is the area of A4 itself, not one stretched by the extra 300 microns. The log
    // entry tells the reader of a log that the size was replaced.
    EXPECT_EQ(area, m_description.AreaOf("psk:ISOA4"));
    EXPECT_TRUE(log.Contains(3, "Imageable area of 210300 x 297000 asked as ISOA4"));
    EXPECT_EQ(PageTicketText(), pageTicket);
}

// The capabilities are valid and name a media size but carry no PageImageableSize. That counts as
// no answer, not as an error: nothing is thrown and the record stays as the caller set it.
TEST_F(ImageableAreaTest, CapabilitiesWithoutACompleteAreaLeaveTheRecord)
{
    Manager(UserTicket(x));
    AnswerCapabilities(Root(x.Feature("psk:PageMediaSize", "psk:ISOA4"), Prefixes(), "PrintCapabilities"));
    ImageableAreaHandler handler(m_manager.get());
    ImageableArea area = Marker;
    handler.GetImageableArea(*FindMediaSizeById(MediaSizeSchema::ISOA4), &area);
    EXPECT_EQ(area, Marker);
}

// Covers three failures at different points: a manager without tickets, a capabilities request
// that fails, and a null manager, which the constructor itself rejects.
TEST_F(ImageableAreaTest, FailuresOfTheTicketOrTheCapabilitiesThrow)
{
    PrintTicketManager uninitialised;
    ImageableArea area = Marker;
    EXPECT_THROW(ImageableAreaHandler(&uninitialised).GetImageableArea(*FindMediaSizeById(9), &area),
                 base::exception::HresultError);

    Manager(UserTicket(x));
    AnswerCapabilities("", E_PRINTTICKET_FORMAT);
    try {
        ImageableAreaHandler(m_manager.get()).GetImageableArea(*FindMediaSizeById(9), &area);
        ADD_FAILURE() << "a failed PrintCapabilities request must throw";
    } catch (const base::exception::HresultError& error) {
        // The code of the failed request must reach the caller unchanged.
        EXPECT_EQ(error.GetHresult(), E_PRINTTICKET_FORMAT);
    }
    // One record served both failed calls, so this shows that neither wrote to it.
    EXPECT_EQ(area, Marker);
    EXPECT_THROW(ImageableAreaHandler(nullptr), std::invalid_argument);
}

// --- reading the area ----------------------------------------------------------

class ReadImageableAreaTest : public FeatureTest {
protected:
    // A PageImageableSize at the root with the given values; an empty value
    // leaves its Property out, "@" makes it a ParameterRef.
    std::string Capabilities(const Prefixes& p, const std::vector<std::pair<const char*, std::string>>& values,
                             bool withArea = true) const
    {
        Xml x{p.psf};
        std::string size, area, inits;
        for (const auto& value : values) {
            if (value.second.empty()) continue;
            std::string name = p.psk + ":" + value.first;
            std::string inner = x.Value(value.second);
            // The value "@6350" for OriginWidth becomes a reference to psk:ParamOriginWidth and a
            // ParameterInit of that name with 6350 at the root.
            if (value.second[0] == '@') {
                inner = x.Ref(p.psk + ":Param" + value.first);
                inits += x.Init(p.psk + ":Param" + value.first, value.second.substr(1));
            }
            // Names that begin with Origin or Extent belong inside ImageableArea; the two
            // ImageableSize values sit directly below PageImageableSize.
            bool inArea = std::string(value.first).find("Origin") == 0 || std::string(value.first).find("Extent") == 0;
            (inArea ? area : size) += x.Property(name, inner);
        }
        // Without the area its values are dropped too. With it and no values an empty
        // ImageableArea is written, which is a separate case.
        if (withArea) size += x.Property(p.psk + ":ImageableArea", area);
        return Root(x.Property(p.psk + ":PageImageableSize", size) + inits, p, "PrintCapabilities");
    }
};

// One missing value out of six is enough to leave the whole record untouched. Prefixes and
// references make no difference to the result.
TEST_F(ReadImageableAreaTest, AllSixValuesOrNone)
{
    const Prefixes usual, other{"f", "k", "ns0000"};
    struct Case {
        const char* what;
        Prefixes prefixes;
        std::vector<std::pair<const char*, std::string>> values;
        bool withArea;
        ImageableArea expected;
    };
    auto values = [](std::string w, std::string h, std::string ow, std::string oh, std::string ew, std::string eh) {
        return std::vector<std::pair<const char*, std::string>>{{"ImageableSizeWidth", w}, {"ImageableSizeHeight", h},
                                                                 {"OriginWidth", ow},       {"OriginHeight", oh},
                                                                 {"ExtentWidth", ew},       {"ExtentHeight", eh}};
    };
    // The edges follow from origin plus extent: 6350 + 203200 = 209550 and 6350 + 266700 = 273050.
    const ImageableArea letter = Area(203200, 266700, 6350, 6350, 209550, 273050);
    const Case cases[] = {
        {"complete", usual, values("203200", "266700", "6350", "6350", "203200", "266700"), true, letter},
        {"other prefixes", other, values("203200", "266700", "6350", "6350", "203200", "266700"), true, letter},
        {"through ParameterRefs", usual, values("@203200", "266700", "6350", "@6350", "203200", "@266700"), true,
         letter},
        {"no ExtentHeight", usual, values("203200", "266700", "6350", "6350", "203200", ""), true, Marker},
        {"no ImageableSizeWidth", usual, values("", "266700", "6350", "6350", "203200", "266700"), true, Marker},
        {"no ImageableArea", usual, values("203200", "266700", "", "", "", ""), false, Marker},
        {"empty ImageableArea", usual, values("203200", "266700", "", "", "", ""), true, Marker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageableArea area = Marker;
        ImageableAreaHandler::ReadImageableArea(Load(Capabilities(c.prefixes, c.values, c.withArea)), &area);
        EXPECT_EQ(area, c.expected);
        EXPECT_EQ(area.m_rect.GetWidth(), c.expected.m_rect.GetWidth());
    }
}

// Each value is the first the document holds below any PageImageableSize
// (and ImageableArea): a size property that lacks one leaves it to the next.
TEST_F(ReadImageableAreaTest, ValuesMissingBelowTheFirstSizeComeFromTheNext)
{
    const Prefixes p;
    Xml x{p.psf};
    auto property = [&](const char* name, const std::string& inner) { return x.Property("psk:" + std::string(name), inner); };
    const std::string area = property("OriginWidth", x.Value("6350")) + property("OriginHeight", x.Value("6350")) +
                             property("ExtentWidth", x.Value("203200")) + property("ExtentHeight", x.Value("266700"));
    // The first size has only its width and the left origin. Its origin of 100 differs from the
    // 6350 below, so the source of each value can be seen.
    const std::string first = property("PageImageableSize", property("ImageableSizeWidth", x.Value("203200")) +
                                                                 property("ImageableArea", property("OriginWidth", x.Value("100"))));
    // The second size is complete, but its width of 1 must lose to the 203200 found earlier.
    const std::string second =
        property("PageImageableSize", property("ImageableSizeWidth", x.Value("1")) +
                                          property("ImageableSizeHeight", x.Value("266700")) + property("ImageableArea", area));
    ImageableArea read = Marker;
    ImageableAreaHandler::ReadImageableArea(Load(Root(first + second, p, "PrintCapabilities")), &read);
    // The width and left edge come from the first size, the height, top and extents from the
    // second. The right edge mixes both: 100 + 203200 = 203300.
    EXPECT_EQ(read, Area(203200, 266700, 100, 6350, 100 + 203200, 6350 + 266700));
}

// Two documents that offer nothing to read must both leave the record alone without throwing.
TEST_F(ReadImageableAreaTest, CapabilitiesWithoutPageImageableSizeOrKeywordPrefix)
{
    Xml x;
    ImageableArea area = Marker;
    ImageableAreaHandler::ReadImageableArea(
        Load(Root(x.Feature("psk:PageMediaSize", "psk:ISOA4"), Prefixes(), "PrintCapabilities")), &area);
    EXPECT_EQ(area, Marker);

    // Written by hand because Root declares the keywords namespace in each document. Here no
    // prefix is bound to it, so the reader cannot even form the names it looks for.
    const std::string noKeywords =
        std::string("<psf:PrintCapabilities xmlns:psf=\"") + FrameworkUri + "\" version=\"1\"/>";
    ImageableAreaHandler::ReadImageableArea(Load(noKeywords), &area);
    EXPECT_EQ(area, Marker);
}

}  // namespace
}  // namespace features_test
