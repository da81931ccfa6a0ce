// inkforge's settings read from merged PrintTickets, the configurations of
// the raster chain filled from them, and the option-to-code conversions.
#include "StageTestSupport.h"

#include "base/xml/XmlUtility.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "base/xps/printschema/PrintSchemaHandler.h"
#include "inkforge/CompressConfiguration.h"
#include "inkforge/CstConfiguration.h"
#include "inkforge/PrintTicketParams.h"

#include <atlbase.h>
#include <objbase.h>
#include <gtest/gtest.h>

#include <string>

namespace stages_test {
namespace {

using namespace base::xps::printschema;
using inkforge::PrintTicketParams;

// The head leaves the psf:PrintTicket element open, so it is well-formed XML only with TicketTail
// after it. The ns0000 prefix bound here has to be the one SetUp hands to PrintSchemaHandler,
// because the private features of the tickets below are written with it.
const char* const TicketHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"
                 xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"
                 xmlns:ns0000="http://schemas.brixdriver.local/2010/printing/printschemakeywords"
                 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
                 xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1">
)";
const char* const TicketTail = "</psf:PrintTicket>\n";

// A page-scope ticket as the merge hands it on: the application's settings
// over the driver's default ticket.
const char* const MergedPageTicket = R"(
  <psf:Feature name="psk:JobCollateAllDocuments"><psf:Option name="psk:Uncollated"/></psf:Feature>
  <psf:Feature name="psk:JobDuplexAllDocumentsContiguously"><psf:Option name="psk:TwoSidedShortEdge"/></psf:Feature>
  <psf:Feature name="psk:JobInputBin">
    <psf:Option name="psk:Tray2">
      <psf:Property name="psk:FeedDirection"><psf:Value xsi:type="xsd:QName">psk:LongEdgeFirst</psf:Value></psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="psk:PageMediaType"><psf:Option name="psk:HeavyweightGloss"/></psf:Feature>
  <psf:Feature name="psk:PageMediaSize">
    <psf:Option name="psk:NorthAmericaLetter">
      <psf:ScoredProperty name="psk:MediaSizeWidth"><psf:Value xsi:type="xsd:integer">215900</psf:Value></psf:ScoredProperty>
      <psf:ScoredProperty name="psk:MediaSizeHeight"><psf:Value xsi:type="xsd:integer">279400</psf:Value></psf:ScoredProperty>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="psk:PageOrientation"><psf:Option name="psk:ReverseLandscape"/></psf:Feature>
  <psf:Feature name="psk:PageOutputColor">
    <psf:Option name="psk:Grayscale">
      <psf:ScoredProperty name="psk:DeviceBitsPerPixel"><psf:Value xsi:type="xsd:integer">8</psf:Value></psf:ScoredProperty>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="psk:PageResolution">
    <psf:Option name="ns0000:DPI1200">
      <psf:ScoredProperty name="psk:ResolutionX"><psf:Value xsi:type="xsd:integer">1200</psf:Value></psf:ScoredProperty>
      <psf:ScoredProperty name="psk:ResolutionY"><psf:Value xsi:type="xsd:integer">1200</psf:Value></psf:ScoredProperty>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="psk:PageScaling"><psf:Option name="psk:None"/></psf:Feature>
  <psf:Feature name="ns0000:JobCompress">
    <psf:Option name="ns0000:Type3">
      <psf:Property name="ns0000:Threshold"><psf:Value xsi:type="xsd:integer">1048576</psf:Value></psf:Property>
      <psf:Property name="ns0000:AlignementBytes"><psf:Value xsi:type="xsd:integer">32</psf:Value></psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="ns0000:JobBrixType"><psf:Option name="ns0000:Type6"/></psf:Feature>
  <psf:Feature name="ns0000:JobBrixVersion"><psf:Option name="ns0000:Version2"/></psf:Feature>
  <psf:Feature name="ns0000:JobBitsPerPixel"><psf:Option name="ns0000:Bits1"/></psf:Feature>
  <psf:Feature name="ns0000:JobIcmMode"><psf:Option name="ns0000:BxAcct"/></psf:Feature>
  <psf:Feature name="ns0000:JobPaperSizeMismatchSetting"><psf:Option name="ns0000:Ignore"/></psf:Feature>
  <psf:Feature name="ns0000:JobDacsType">
    <psf:Option name="ns0000:File">
      <psf:Property name="ns0000:FileName"><psf:Value xsi:type="xsd:string">office.dacs</psf:Value></psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="ns0000:JobDlutContentType">
    <psf:Option name="ns0000:DlutIndex">
      <psf:Property name="ns0000:Image"><psf:Value xsi:type="xsd:integer">4</psf:Value></psf:Property>
      <psf:Property name="ns0000:Text"><psf:Value xsi:type="xsd:integer">5</psf:Value></psf:Property>
      <psf:Property name="ns0000:Graphics"><psf:Value xsi:type="xsd:integer">6</psf:Value></psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="ns0000:JobOptionalPjlJobAttributes">
    <psf:Option name="ns0000:ImageParameters">
      <psf:Property name="ns0000:Color"><psf:Value xsi:type="xsd:string">@TCPR=11</psf:Value></psf:Property>
      <psf:Property name="ns0000:Grayscale"><psf:Value xsi:type="xsd:string">@TCPR=33</psf:Value></psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="ns0000:JobFeedOrientation">
    <psf:Option name="ns0000:ShortEdgeFirst">
      <psf:Property name="ns0000:Tray1"><psf:Value xsi:type="xsd:string">ISOA5</psf:Value></psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:ParameterInit name="psk:JobCopiesAllDocuments"><psf:Value xsi:type="xsd:integer">4</psf:Value></psf:ParameterInit>
)";

// The capabilities the PrintTicket API gives for a Letter page.
const char* const LetterCapabilities = R"(<?xml version="1.0" encoding="UTF-8"?>
<psf:PrintCapabilities xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"
                 xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"
                 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
                 xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1">
  <psf:Property name="psk:PageImageableSize">
    <psf:Property name="psk:ImageableSizeWidth"><psf:Value xsi:type="xsd:integer">207434</psf:Value></psf:Property>
    <psf:Property name="psk:ImageableSizeHeight"><psf:Value xsi:type="xsd:integer">270934</psf:Value></psf:Property>
    <psf:Property name="psk:ImageableArea">
      <psf:Property name="psk:OriginWidth"><psf:Value xsi:type="xsd:integer">4233</psf:Value></psf:Property>
      <psf:Property name="psk:OriginHeight"><psf:Value xsi:type="xsd:integer">4233</psf:Value></psf:Property>
      <psf:Property name="psk:ExtentWidth"><psf:Value xsi:type="xsd:integer">207434</psf:Value></psf:Property>
      <psf:Property name="psk:ExtentHeight"><psf:Value xsi:type="xsd:integer">270934</psf:Value></psf:Property>
    </psf:Property>
  </psf:Property>
</psf:PrintCapabilities>
)";

// This root loads without error but holds no properties. It stands for capabilities that succeed
// and say nothing, unlike an empty capabilitiesText, which makes the stub fail the request.
const char* const EmptyCapabilities = R"(<?xml version="1.0" encoding="UTF-8"?>
<psf:PrintCapabilities xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"
                 xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords" version="1"/>
)";

// The content goes in unescaped as child elements of the root, so it must be markup that is well
// formed by itself. An empty string would give a ticket that names no feature.
std::string Ticket(const std::string& content)
{
    return TicketHead + content + TicketTail;
}

// Each char is widened by itself to one wchar_t, which gives the right text for ASCII only. A test
// ticket with other characters would need a real UTF-8 conversion here.
CComPtr<IXMLDOMDocument2> Load(const std::string& text)
{
    CComPtr<IXMLDOMDocument2> document;
    base::xml::XmlUtility::LoadXml(std::wstring(text.begin(), text.end()).c_str(), &document);
    // EXPECT_TRUE records the failure with the text that did not load but does not stop the test,
    // so a null pointer can still reach the caller.
    EXPECT_TRUE(document) << text;
    return document;
}

// A manager whose page ticket is the ticket being read and whose
// PrintCapabilities are a fixed document (or a failure).
class StubTicketManager : public PrintTicketManager {
public:
    // Only scope 0 is answered, and only once a page ticket has been set. Other scopes get E_FAIL,
    // so a test that needs a ticket of another scope has to extend this stub.
    HRESULT GetTicket(int scope, IXMLDOMDocument2** ticket) override
    {
        if (scope != 0 || !m_pageTicket) return E_FAIL;
        *ticket = m_pageTicket;
        return S_OK;
    }
    // The reply does not depend on the ticket passed in: it is parsed anew from capabilitiesText
    // on each call. Detach hands the reference held by the local pointer to the caller, who must
    // release it.
    HRESULT GetPrintCapabilities(IXMLDOMDocument2* ticket, IXMLDOMDocument2** capabilities) override
    {
        // The count and the ticket text are recorded before the failure check, so a refused
        // request leaves its trace as well.
        ++capabilityRequests;
        // The ticket is kept as text, so tests can search what was asked for without holding on to
        // the document, and later changes to the document do not show.
        requestedTicket = base::xml::XmlUtility::SaveToString(ticket);
        // Empty is the initial state. A test that expects Parse to succeed must therefore set
        // capabilitiesText first, while CapabilitiesFailureIsAnHresultError depends on leaving it
        // alone.
        if (capabilitiesText.empty()) return E_FAIL;
        *capabilities = Load(capabilitiesText).Detach();
        return S_OK;
    }

    // This reference must be dropped before COM is shut down, which is why TearDown releases it by
    // hand instead of leaving it to the destructor.
    CComPtr<IXMLDOMDocument2> m_pageTicket;
    std::string capabilitiesText;
    std::string requestedTicket;
    int capabilityRequests = 0;
};

// googletest builds a new fixture for each test, so no settings pass from one test to the next.
// Within a test, m_params and m_manager are shared by all calls of Parse, and this is what lets
// the tests see whether an earlier ticket shows through a later one.
class TicketSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // COM has to be running on this thread before Load creates its first document, so no
        // ticket can be loaded in the constructor of the fixture or of its members.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // The prefix is set through the class and not on an object, so it has to be in place
        // before the first Parse. It matches the ns0000 declared in TicketHead.
        PrintSchemaHandler::SetPrivatePrefix(CComBSTR(L"ns0000"));
    }
    void TearDown() override
    {
        // The members are destroyed after TearDown has returned. Without this release, the smart
        // pointer would call into the document after CoUninitialize.
        m_manager.m_pageTicket.Release();
        CoUninitialize();
    }
    // The same document goes to the manager and to m_params.Parse, so a reader that asks the
    // manager for the page ticket sees the one being parsed. The manager has to be given it first,
    // since Parse calls the manager while it runs.
    void Parse(const std::string& content)
    {
        m_manager.m_pageTicket = Load(Ticket(content));
        m_params.Parse(m_manager.m_pageTicket, &m_manager);
    }

    StubTicketManager m_manager;
    PrintTicketParams m_params;
};

// These values are also what a parsed ticket falls back to for features it does not name. A
// changed default must be followed in AbsentFeaturesTakeTheirInitialValues too.
TEST_F(TicketSettings, DefaultsBeforeAnyTicket)
{
    const PrintTicketParams& p = m_params;
    EXPECT_EQ(OutputColorSchema::Color, p.GetOutputColorData().GetOptionId());
    EXPECT_EQ(MediaSizeSchema::ISOA4, p.GetMediaSizeData().GetOptionId());
    // Media sizes are in micrometres: 210000 by 297000 is the 210 by 297 mm of ISO A4.
    EXPECT_EQ(210000, p.GetMediaSizeData().GetWidth());
    EXPECT_EQ(297000, p.GetMediaSizeData().GetHeight());
    EXPECT_EQ(ScalingSchema::FitApplicationMediaSizeToPageMediaSize, p.GetScalingData().GetOptionId());
    EXPECT_EQ(0, p.GetScalingData().GetScaleWidth());
    EXPECT_EQ(0, p.GetScalingData().GetOffsetHeight());
    EXPECT_EQ(ResolutionSchema::DPI600, p.GetResolutionData().GetOptionId());
    EXPECT_EQ(600, p.GetResolutionData().GetResolutionX());
    EXPECT_EQ(600, p.GetResolutionData().GetResolutionY());
    EXPECT_EQ(DuplexSchema::OneSided, p.GetDuplexData().GetOptionId());
    EXPECT_EQ(OrientationSchema::Portrait, p.GetOrientationData().GetOptionId());
    EXPECT_EQ(InputBinSchema::AutoSelect, p.GetInputBinData().GetOptionId());
    EXPECT_EQ(1, p.GetInputBinData().GetFeedDirection());
    EXPECT_EQ(ImageableArea(), p.GetImageableAreaRecord());
    EXPECT_TRUE(p.IsCollated());
    EXPECT_EQ(1, p.GetCopies());
    EXPECT_EQ(BrixTypeSchema::Type1, p.GetBrixTypeData().GetOptionId());
    EXPECT_EQ(BrixVersionSchema::Version1, p.GetBrixVersionData().GetOptionId());
    EXPECT_EQ(IcmModeSchema::None, p.GetIcmModeData().GetOptionId());
    EXPECT_EQ(0, p.GetDlutContentTypeData().GetImage() + p.GetDlutContentTypeData().GetText() +
                     p.GetDlutContentTypeData().GetGraphics());
    EXPECT_TRUE(p.GetOptionalPjlJobAttributesData().GetColorList().empty());
    EXPECT_EQ(CompressSchema::Type1, p.GetCompressData().GetOptionId());
    EXPECT_EQ(0, p.GetCompressData().GetThreshold());
    // The alignment starts at 1 here, while a CompressConfiguration that has not been set up
    // reports 0.
    EXPECT_EQ(1, p.GetCompressData().GetAlignmentBytes());
    EXPECT_EQ(DacsTypeSchema::Debug, p.GetDacsTypeData().GetOptionId());
    EXPECT_TRUE(p.GetDacsTypeData().GetFileName().empty());
    EXPECT_EQ(PaperSizeMismatchSettingSchema::Error, p.GetPaperSizeMismatchSettingData().GetOptionId());
    EXPECT_EQ(MediaTypeSchema::None, p.GetMediaTypeData().GetOptionId());
    // OFF is the word for the media type None, the first row of the table in PjlPaperTypeWords.
    EXPECT_EQ(L"OFF", p.GetPjlPaperType());
    EXPECT_EQ(BitsPerPixelSchema::Bits8, p.GetBitsPerPixelData().GetOptionId());
    EXPECT_TRUE(p.GetFeedOrientationData().GetTray1List().empty());
}

// Nearly all options of the merged ticket differ from the defaults checked above, so a feature
// that was skipped would show its default and fail its line.
TEST_F(TicketSettings, MergedTicketFillsEverySetting)
{
    // This must come before Parse. With the text still empty the stub returns E_FAIL and Parse
    // throws.
    m_manager.capabilitiesText = LetterCapabilities;
    Parse(MergedPageTicket);
    const PrintTicketParams& p = m_params;
    EXPECT_EQ(OutputColorSchema::Grayscale, p.GetOutputColorData().GetOptionId());
    EXPECT_EQ(MediaSizeSchema::NorthAmericaLetter, p.GetMediaSizeData().GetOptionId());
    EXPECT_EQ(215900, p.GetMediaSizeData().GetWidth());
    EXPECT_EQ(279400, p.GetMediaSizeData().GetHeight());
    EXPECT_EQ(ScalingSchema::None, p.GetScalingData().GetOptionId());
    EXPECT_EQ(1200, p.GetResolutionData().GetResolutionX());
    EXPECT_EQ(DuplexSchema::TwoSidedShortEdge, p.GetDuplexData().GetOptionId());
    EXPECT_EQ(OrientationSchema::ReverseLandscape, p.GetOrientationData().GetOptionId());
    EXPECT_EQ(InputBinSchema::Tray2, p.GetInputBinData().GetOptionId());
    // The feed direction is a property nested in the Tray2 option, not a feature of its own.
    EXPECT_EQ(InputBinSchema::LongEdgeFirst, p.GetInputBinData().GetFeedDirection());
    EXPECT_FALSE(p.IsCollated());
    // The number of copies comes from a ParameterInit element directly under the root, whereas the
    // settings around it come from Feature elements.
    EXPECT_EQ(4, p.GetCopies());
    EXPECT_EQ(BrixTypeSchema::Type6, p.GetBrixTypeData().GetOptionId());
    EXPECT_EQ(BrixVersionSchema::Version2, p.GetBrixVersionData().GetOptionId());
    EXPECT_EQ(IcmModeSchema::BxAcct, p.GetIcmModeData().GetOptionId());
    EXPECT_EQ(4, p.GetDlutContentTypeData().GetImage());
    EXPECT_EQ(5, p.GetDlutContentTypeData().GetText());
    EXPECT_EQ(6, p.GetDlutContentTypeData().GetGraphics());
    // The ticket gives a colour string and a grayscale string under the same option. Finding only
    // @TCPR=33 here shows that the two lists are kept apart.
    EXPECT_EQ(std::vector<std::wstring>{L"@TCPR=33"}, p.GetOptionalPjlJobAttributesData().GetGrayscaleList());
    EXPECT_EQ(CompressSchema::Type3, p.GetCompressData().GetOptionId());
    EXPECT_EQ(1048576, p.GetCompressData().GetThreshold());
    EXPECT_EQ(32, p.GetCompressData().GetAlignmentBytes());
    EXPECT_EQ(DacsTypeSchema::File, p.GetDacsTypeData().GetOptionId());
    EXPECT_EQ(L"office.dacs", p.GetDacsTypeData().GetFileName());
    EXPECT_EQ(PaperSizeMismatchSettingSchema::Ignore, p.GetPaperSizeMismatchSettingData().GetOptionId());
    EXPECT_EQ(L"COATEDPAPER3", p.GetPjlPaperType());
    EXPECT_EQ(BitsPerPixelSchema::Bits1, p.GetBitsPerPixelData().GetOptionId());
    EXPECT_EQ(std::vector<std::wstring>{L"ISOA5"}, p.GetFeedOrientationData().GetTray1List());

    // The imageable area is asked for the ticket's media size.
    EXPECT_EQ(1, m_manager.capabilityRequests);
    // The media size has to be in the ticket sent with the request, or the area would be that of
    // some other page.
    EXPECT_NE(std::string::npos, m_manager.requestedTicket.find("NorthAmericaLetter"));
    const ImageableRect& area = p.GetImageableArea();
    EXPECT_EQ(4233, area.m_left);
    EXPECT_EQ(4233, area.m_top);
    // The rectangle holds edges while the capabilities give an origin and an extent, so the two
    // are added: 4233 + 207434 = 211667. On a page 215900 wide this leaves 4233 on the right, the
    // same as on the left.
    EXPECT_EQ(4233 + 207434, area.m_right);
    EXPECT_EQ(4233 + 270934, area.m_bottom);
    // The capabilities give 207434 both as ImageableSizeWidth and as ExtentWidth, so this check
    // does not tell which of them was read.
    EXPECT_EQ(207434, p.GetImageableAreaRecord().m_width);
}

// Each merged ticket is read whole: what a later ticket does not name holds
// its initial value, not the earlier ticket's (the next document's or page's
// settings never inherit those of the one before). The imageable area stays
// when the capabilities say nothing about it.
TEST_F(TicketSettings, AbsentFeaturesTakeTheirInitialValues)
{
    m_manager.capabilitiesText = LetterCapabilities;
    Parse(MergedPageTicket);
    // These two are assertions because the rest of the test means something only if the first
    // ticket really moved the settings away from their defaults.
    ASSERT_EQ(OutputColorSchema::Grayscale, m_params.GetOutputColorData().GetOptionId());
    ASSERT_EQ(4, m_params.GetCopies());
    // A later ticket with only a colour setting, whose capabilities say
    // nothing about the imageable area.
    m_manager.capabilitiesText = EmptyCapabilities;
    Parse(R"(<psf:Feature name="psk:PageOutputColor"><psf:Option name="psk:Color"/></psf:Feature>)");
    EXPECT_EQ(OutputColorSchema::Color, m_params.GetOutputColorData().GetOptionId());
    EXPECT_EQ(ScalingSchema::FitApplicationMediaSizeToPageMediaSize, m_params.GetScalingData().GetOptionId());
    // Letter has gone back to A4 although the second ticket says nothing about media size.
    EXPECT_EQ(MediaSizeSchema::ISOA4, m_params.GetMediaSizeData().GetOptionId());
    EXPECT_EQ(1, m_params.GetCopies());
    EXPECT_TRUE(m_params.IsCollated());
    EXPECT_EQ(CompressSchema::Type1, m_params.GetCompressData().GetOptionId());
    EXPECT_TRUE(m_params.GetDacsTypeData().GetFileName().empty());
    EXPECT_EQ(L"OFF", m_params.GetPjlPaperType());
    // The right edge is still the 211667 of the Letter page, even though the media size just above
    // has returned to A4. Code that uses both must not assume that they belong to the same ticket.
    EXPECT_EQ(4233 + 207434, m_params.GetImageableArea().m_right);
    // The grey ticket read again gives its settings again.
    m_manager.capabilitiesText = LetterCapabilities;
    // Going back to the first ticket shows that the return to initial values does not block later
    // changes.
    Parse(MergedPageTicket);
    EXPECT_EQ(OutputColorSchema::Grayscale, m_params.GetOutputColorData().GetOptionId());
    EXPECT_EQ(4, m_params.GetCopies());
}

// The ticket names an orientation only. Landscape being read proves that the ticket was used, so
// the scaling value is a default kept by a successful parse and not the result of one that did
// nothing.
TEST_F(TicketSettings, TicketWithoutScalingKeepsFitToPageMedia)
{
    m_manager.capabilitiesText = LetterCapabilities;
    Parse(R"(<psf:Feature name="psk:PageOrientation"><psf:Option name="psk:Landscape"/></psf:Feature>)");
    EXPECT_EQ(ScalingSchema::FitApplicationMediaSizeToPageMediaSize, m_params.GetScalingData().GetOptionId());
    EXPECT_EQ(OrientationSchema::Landscape, m_params.GetOrientationData().GetOptionId());
}

TEST_F(TicketSettings, CapabilitiesFailureIsAnHresultError)
{
    // The fixture's Parse is not used, so that the ticket is loaded outside EXPECT_THROW and only
    // the call under test can satisfy it. The capabilities text is left empty to make the stub
    // return E_FAIL.
    m_manager.m_pageTicket = Load(Ticket(MergedPageTicket));
    EXPECT_THROW(m_params.Parse(m_manager.m_pageTicket, &m_manager), base::exception::HresultError);
    // A null argument is reported with another exception type than a failed COM call, so callers
    // can tell the two apart.
    EXPECT_THROW(m_params.Parse(nullptr, &m_manager), std::invalid_argument);
    EXPECT_THROW(m_params.Parse(m_manager.m_pageTicket, nullptr), std::invalid_argument);
}

TEST_F(TicketSettings, PjlPaperTypeWords)
{
    const struct {
        const char* option;
        const wchar_t* word;
    } cases[] = {
        {"None", L"OFF"},
        {"Bond", L"HIGHQUALITY"},
        {"BondReload", L"HIGHQUALITYREV"},
        {"Plain", L"NORMAL"},
        {"PlainReload", L"NORMALREV"},
        {"Recycled", L"RECYCLE"},
        {"RecycledReload", L"RECYCLEREV"},
        {"Heavyweight", L"THICK"},
        {"HeavyweightReload", L"THICKSIDE2"},
        {"ExtraHeavyweight", L"THICK2"},
        {"ExtraHeavyweightReload", L"THICK2SIDE2"},
        {"Gloss", L"COATEDPAPER2"},
        {"GlossReload", L"COATEDPAPER2REV"},
        {"HeavyweightGloss", L"COATEDPAPER3"},
        {"HeavyweightGlossReload", L"COATEDPAPER3REV"},
        {"Labels", L"LABEL"},
        {"Punched", L"PREPUNCHED"},
        {"Letterhead", L"LETTERHEAD"},
        {"Preprinted", L"PREPRINTED"},
        {"Colored", L"COLOR"},
        {"EnvelopePlain", L"ENVELOPE"},
        {"Postcard", L"POSTCARD"},
        {"PostcardReload", L"POSTCARDREV"},
        {"RoughSurface", L"THICK3"},
    };
    // Set once for the whole loop, as the stub keeps the text and parses it again for each
    // request.
    m_manager.capabilitiesText = LetterCapabilities;
    for (const auto& c : cases) {
        // The explicit std::string starts the concatenation, since a string literal and a char
        // pointer cannot be added. Each ticket holds the media type alone, and each parse has to
        // replace the word left by the row before.
        Parse(std::string("<psf:Feature name=\"psk:PageMediaType\"><psf:Option name=\"psk:") + c.option +
              "\"/></psf:Feature>");
        EXPECT_EQ(c.word, m_params.GetPjlPaperType()) << c.option;
    }
}

TEST_F(TicketSettings, ConfigurationsFromTheMergedTicket)
{
    m_manager.capabilitiesText = LetterCapabilities;
    inkforge::CompressConfiguration compress;
    inkforge::CstConfiguration cst;
    // Before any ticket.
    EXPECT_EQ(1, compress.GetCompressType());
    EXPECT_EQ(0, compress.GetThreshold());
    // This 0 is the configuration's own start value, not the default alignment of 1 in
    // PrintTicketParams. SetUp must therefore run before the alignment is used.
    EXPECT_EQ(0, compress.GetAlignmentBytes());
    EXPECT_EQ(1, cst.GetOutputType());
    EXPECT_EQ(0, cst.GetIcmMode());
    EXPECT_EQ(0, cst.GetDlutIndex(0));

    Parse(MergedPageTicket);
    // SetUp takes the settings as they stand at the call, so it has to follow Parse.
    compress.SetUp(m_params);
    cst.SetUp(m_params);
    // The code is not the number in the option's name: Type3 becomes 5, while Type1 and Type2 keep
    // 1 and 2.
    EXPECT_EQ(5, compress.GetCompressType());
    EXPECT_EQ(1048576, compress.GetThreshold());
    EXPECT_EQ(32, compress.GetAlignmentBytes());
    // The merged ticket has both Grayscale and Type3, and either of them alone gives 2. The next
    // test separates the two causes.
    EXPECT_EQ(2, cst.GetOutputType());  // grayscale prints as monochrome
    EXPECT_EQ(1, cst.GetIcmMode());
    // Slots 0, 1 and 2 hold the Image, Text and Graphics indexes in that order, here 4, 5 and 6.
    // Asking for slot 3 gives 0 and no error.
    EXPECT_EQ(4, cst.GetDlutIndex(0));
    EXPECT_EQ(5, cst.GetDlutIndex(1));
    EXPECT_EQ(6, cst.GetDlutIndex(2));
    EXPECT_EQ(0, cst.GetDlutIndex(3));
}

TEST_F(TicketSettings, CompressTypeAndOutputTypeOfEachOption)
{
    m_manager.capabilitiesText = LetterCapabilities;
    const struct {
        const char* compress;
        int type;
    } compressCases[] = {{"Type1", 1}, {"Type2", 2}, {"Type3", 5}};
    for (const auto& c : compressCases) {
        Parse(std::string("<psf:Feature name=\"ns0000:JobCompress\"><psf:Option name=\"ns0000:") + c.compress +
              "\"/></psf:Feature>");
        // A new configuration for each case keeps a code left by the previous case from passing
        // the check.
        inkforge::CompressConfiguration compress;
        compress.SetUp(m_params);
        EXPECT_EQ(c.type, compress.GetCompressType()) << c.compress;
    }
    const struct {
        const char* color;
        int type;
    } colorCases[] = {{"Color", 1}, {"Grayscale", 2}, {"Monochrome", 2}};
    for (const auto& c : colorCases) {
        // Type1 is named so that the compression leaves the colour choice alone. Under Type3 the
        // Color row would give 2 instead of 1.
        Parse(std::string("<psf:Feature name=\"ns0000:JobCompress\"><psf:Option name=\"ns0000:Type1\"/></psf:Feature>"
                          "<psf:Feature name=\"psk:PageOutputColor\"><psf:Option name=\"psk:") +
              c.color + "\"/></psf:Feature>");
        inkforge::CstConfiguration cst;
        cst.SetUp(m_params);
        EXPECT_EQ(c.type, cst.GetOutputType()) << c.color;
        // IsColorOutput looks at the colour option alone, so it agrees with output type 1 only
        // while the compression does not force grey.
        EXPECT_EQ(c.type == 1, inkforge::IsColorOutput(m_params.GetOutputColorData()));
    }
    // JBIG codes one plane: a colour page under it is converted to grey.
    Parse("<psf:Feature name=\"ns0000:JobCompress\"><psf:Option name=\"ns0000:Type3\"/></psf:Feature>"
          "<psf:Feature name=\"psk:PageOutputColor\"><psf:Option name=\"psk:Color\"/></psf:Feature>");
    inkforge::CstConfiguration cst;
    cst.SetUp(m_params);
    EXPECT_EQ(2, cst.GetOutputType());
    // PrintsInColor takes all the settings and so sees the compression as well. For this ticket it
    // is false although the option is Color, so code that needs the real output must not ask
    // IsColorOutput.
    EXPECT_FALSE(inkforge::PrintsInColor(m_params));
}

TEST(TicketConversions, OptionsToPrinterCodes)
{
    using namespace inkforge;
    // Landscape is 1, ReverseLandscape 2 and ReversePortrait 3, with Portrait as 0. The codes are
    // fixed numbers here, so reordering the schema's options must not change them.
    EXPECT_EQ(1, ConvertPageOrientation(OrientationSchema::Landscape));
    EXPECT_EQ(0, ConvertPageOrientation(OrientationSchema::Portrait));
    EXPECT_EQ(2, ConvertPageOrientation(OrientationSchema::ReverseLandscape));
    EXPECT_EQ(3, ConvertPageOrientation(OrientationSchema::ReversePortrait));
    EXPECT_EQ(0, ConvertFeedDirection(0));
    EXPECT_EQ(1, ConvertFeedDirection(1));
    // The duplex options 0 to 2 pass through unchanged, and 3 is refused in the next test.
    for (int mode = 0; mode < 3; ++mode) EXPECT_EQ(mode, ConvertDuplexMode(mode));
    // Manual is 0, and AutoSelect, Cassette, Tractor and AutoSheetFeeder share 1. The numbered
    // trays follow one above their own number, so Tray1 is 2 and Tray5 is 6.
    const int bins[][2] = {{InputBinSchema::AutoSelect, 1}, {InputBinSchema::Manual, 0},
                           {InputBinSchema::Cassette, 1},   {InputBinSchema::Tractor, 1},
                           {InputBinSchema::AutoSheetFeeder, 1}, {InputBinSchema::Tray1, 2},
                           {InputBinSchema::Tray2, 3},      {InputBinSchema::Tray3, 4},
                           {InputBinSchema::Tray4, 5},      {InputBinSchema::Tray5, 6}};
    for (const auto& bin : bins) EXPECT_EQ(bin[1], ConvertInputBin(bin[0])) << bin[0];
}

TEST(TicketConversions, UnknownOptionsAreRefused)
{
    using namespace inkforge;
    const struct {
        // The converters share the signature int(int), which lets one table hold them all as plain
        // function pointers. A converter with another parameter type would not fit in it.
        int (*convert)(int);
        int option;
        const char* text;
    } cases[] = {
        {ConvertPageOrientation, 4, "Unexpected Page Orientation was specified."},
        {ConvertPageOrientation, -1, "Unexpected Page Orientation was specified."},
        {ConvertFeedDirection, 2, "Unexpected Feed Direction was specified."},
        {ConvertFeedDirection, -1, "Unexpected Feed Direction was specified."},
        {ConvertDuplexMode, 3, "Unexpected duplex mode was specified."},
        {ConvertInputBin, InputBinSchema::AutoTray, "Unexpected input bin was specified."},
        {ConvertInputBin, 11, "Unexpected input bin was specified."},
    };
    for (const auto& c : cases) {
        // EXPECT_THROW would check the type only, and the message has to be checked too.
        // ADD_FAILURE is reached when the call returns normally, and the loop then goes on with
        // the next case.
        try {
            c.convert(c.option);
            ADD_FAILURE() << c.text << " " << c.option;
        } catch (const std::logic_error& error) {
            // The text is searched for and not compared whole, so the exception may carry more
            // around it.
            EXPECT_NE(std::string::npos, std::string(error.what()).find(c.text)) << error.what();
        }
    }
}

// A default-constructed OutputColorData has no usable option. It is refused and not taken for
// monochrome, so a colour setting that was not filled in does not quietly turn into grey output.
TEST(TicketConversions, ColourOutputOfAnUnsetObjectIsRefused)
{
    OutputColorData unset;
    EXPECT_THROW(inkforge::IsColorOutput(unset), std::logic_error);
    EXPECT_TRUE(inkforge::IsColorOutput(OutputColorData(0, OutputColorSchema::Color)));
    EXPECT_FALSE(inkforge::IsColorOutput(OutputColorData(0, OutputColorSchema::Monochrome)));
}

}  // namespace
}  // namespace stages_test
