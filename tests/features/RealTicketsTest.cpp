// Job, document and page PrintTickets shaped like the Print Schema's own
// examples, read into one set of feature objects the way a filter reads each
// scope's ticket in turn, then rewritten and trimmed.
#include "FeatureTestSupport.h"

#include "base/xps/printschema/BitsPerPixelData.h"
#include "base/xps/printschema/BrixTypeData.h"
#include "base/xps/printschema/BrixVersionData.h"
#include "base/xps/printschema/CollateData.h"
#include "base/xps/printschema/CompressData.h"
#include "base/xps/printschema/CopiesData.h"
#include "base/xps/printschema/DacsTypeData.h"
#include "base/xps/printschema/DlutContentTypeData.h"
#include "base/xps/printschema/DuplexData.h"
#include "base/xps/printschema/FeedOrientationData.h"
#include "base/xps/printschema/IcmModeData.h"
#include "base/xps/printschema/InputBinData.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "base/xps/printschema/MediaTypeData.h"
#include "base/xps/printschema/OptionalPjlJobAttributesData.h"
#include "base/xps/printschema/OrientationData.h"
#include "base/xps/printschema/OutputColorData.h"
#include "base/xps/printschema/PaperSizeMismatchSettingData.h"
#include "base/xps/printschema/PrintSchemaParamManager.h"
#include "base/xps/printschema/ResolutionData.h"
#include "base/xps/printschema/ScalingData.h"

namespace features_test {
namespace {

using namespace base::xps::printschema;

// Gives every object in Features something to read, and all three tests start from it. Scaling is
// indirect: the Custom option names four parameters, and their numbers sit in ParameterInit
// elements at the end. The copy count is a ParameterInit too, so it is not among the Feature
// elements the rewriting test counts. The expected values below are literals, so a value changed
// here must be changed in the tests as well. PageMediaSize has no reader in Features and only
// travels along.
const char* const JobTicket = R"(<?xml version="1.0" encoding="UTF-8"?>
<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"
                 xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"
                 xmlns:ns0000="http://schemas.brixdriver.local/2010/printing/printschemakeywords"
                 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
                 xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1">
  <psf:Feature name="psk:JobCollateAllDocuments">
    <psf:Option name="psk:Uncollated"/>
  </psf:Feature>
  <psf:Feature name="psk:JobDuplexAllDocumentsContiguously">
    <psf:Option name="psk:TwoSidedLongEdge"/>
  </psf:Feature>
  <psf:Feature name="psk:JobInputBin">
    <psf:Option name="psk:Tray1">
      <psf:Property name="psk:FeedDirection">
        <psf:Value xsi:type="xsd:QName">psk:LongEdgeFirst</psf:Value>
      </psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="psk:JobMediaType">
    <psf:Option name="psk:Plain"/>
  </psf:Feature>
  <psf:Feature name="psk:PageMediaSize">
    <psf:Option name="psk:ISOA4">
      <psf:ScoredProperty name="psk:MediaSizeWidth">
        <psf:Value xsi:type="xsd:integer">210000</psf:Value>
      </psf:ScoredProperty>
      <psf:ScoredProperty name="psk:MediaSizeHeight">
        <psf:Value xsi:type="xsd:integer">297000</psf:Value>
      </psf:ScoredProperty>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="psk:PageOrientation">
    <psf:Option name="psk:Portrait"/>
  </psf:Feature>
  <psf:Feature name="psk:PageOutputColor">
    <psf:Option name="psk:Grayscale">
      <psf:ScoredProperty name="psk:DeviceBitsPerPixel">
        <psf:Value xsi:type="xsd:integer">8</psf:Value>
      </psf:ScoredProperty>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="psk:PageResolution">
    <psf:Option name="ns0000:DPI600">
      <psf:ScoredProperty name="psk:ResolutionX">
        <psf:Value xsi:type="xsd:integer">600</psf:Value>
      </psf:ScoredProperty>
      <psf:ScoredProperty name="psk:ResolutionY">
        <psf:Value xsi:type="xsd:integer">600</psf:Value>
      </psf:ScoredProperty>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="psk:PageScaling">
    <psf:Option name="psk:Custom">
      <psf:ScoredProperty name="psk:OffsetWidth">
        <psf:ParameterRef name="psk:PageScalingOffsetWidth"/>
      </psf:ScoredProperty>
      <psf:ScoredProperty name="psk:OffsetHeight">
        <psf:ParameterRef name="psk:PageScalingOffsetHeight"/>
      </psf:ScoredProperty>
      <psf:ScoredProperty name="psk:ScaleWidth">
        <psf:ParameterRef name="psk:PageScalingScaleWidth"/>
      </psf:ScoredProperty>
      <psf:ScoredProperty name="psk:ScaleHeight">
        <psf:ParameterRef name="psk:PageScalingScaleHeight"/>
      </psf:ScoredProperty>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="ns0000:JobCompress">
    <psf:Option name="ns0000:Type2">
      <psf:Property name="ns0000:Threshold"><psf:Value xsi:type="xsd:integer">4</psf:Value></psf:Property>
      <psf:Property name="ns0000:AlignementBytes"><psf:Value xsi:type="xsd:integer">8</psf:Value></psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="ns0000:JobBrixType"><psf:Option name="ns0000:Type9"/></psf:Feature>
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
      <psf:Property name="ns0000:Image"><psf:Value xsi:type="xsd:integer">2</psf:Value></psf:Property>
      <psf:Property name="ns0000:Text"><psf:Value xsi:type="xsd:integer">1</psf:Value></psf:Property>
      <psf:Property name="ns0000:Graphics"><psf:Value xsi:type="xsd:integer">3</psf:Value></psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="ns0000:JobOptionalPjlJobAttributes">
    <psf:Option name="ns0000:ImageParameters">
      <psf:Property name="ns0000:Color">
        <psf:Value xsi:type="xsd:string">@TCPR=11</psf:Value>
        <psf:Value xsi:type="xsd:string">@TUCR=11</psf:Value>
      </psf:Property>
      <psf:Property name="ns0000:Grayscale">
        <psf:Value xsi:type="xsd:string">@TCPR=33</psf:Value>
      </psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="ns0000:JobFeedOrientation">
    <psf:Option name="ns0000:ShortEdgeFirst">
      <psf:Property name="ns0000:Tray1">
        <psf:Value xsi:type="xsd:string">ISOA5</psf:Value>
      </psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:ParameterInit name="psk:JobCopiesAllDocuments">
    <psf:Value xsi:type="xsd:integer">3</psf:Value>
  </psf:ParameterInit>
  <psf:ParameterInit name="psk:PageScalingOffsetWidth"><psf:Value xsi:type="xsd:integer">1000</psf:Value></psf:ParameterInit>
  <psf:ParameterInit name="psk:PageScalingOffsetHeight"><psf:Value xsi:type="xsd:integer">2000</psf:Value></psf:ParameterInit>
  <psf:ParameterInit name="psk:PageScalingScaleWidth"><psf:Value xsi:type="xsd:integer">80</psf:Value></psf:ParameterInit>
  <psf:ParameterInit name="psk:PageScalingScaleHeight"><psf:Value xsi:type="xsd:integer">75</psf:Value></psf:ParameterInit>
</psf:PrintTicket>
)";

// The document ticket spells the framework and keyword namespaces differently.
const char* const DocumentTicket = R"(<?xml version="1.0" encoding="UTF-8"?>
<f:PrintTicket xmlns:f="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"
               xmlns:k="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"
               xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
               xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1">
  <f:Feature name="k:DocumentCollate">
    <f:Option name="k:Collated"/>
  </f:Feature>
  <f:Feature name="k:DocumentDuplex">
    <f:Option name="k:OneSided"/>
  </f:Feature>
  <f:Feature name="k:DocumentInputBin">
    <f:Option name="k:Manual"/>
  </f:Feature>
  <f:Feature name="k:DocumentMediaType">
    <f:Option name="k:Bond"/>
  </f:Feature>
  <f:ParameterInit name="k:DocumentCopiesAllPages">
    <f:Value xsi:type="xsd:integer">2</f:Value>
  </f:ParameterInit>
</f:PrintTicket>
)";

// Must keep the prefixes psf and psk, because the merge test pastes this ticket's inner text into
// JobTicket, where only the job root's namespace declarations apply. CustomSquare refers to a
// single scale parameter, unlike the job's Custom with one per axis, and the offset of -500 makes
// the reader handle a negative number.
const char* const PageTicket = R"(<?xml version="1.0" encoding="UTF-8"?>
<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"
                 xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"
                 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
                 xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1">
  <psf:Feature name="psk:PageInputBin">
    <psf:Option name="psk:Tray2">
      <psf:Property name="psk:FeedDirection">
        <psf:Value xsi:type="xsd:QName">psk:ShortEdgeFirst</psf:Value>
      </psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="psk:PageMediaType">
    <psf:Option name="psk:Labels"/>
  </psf:Feature>
  <psf:Feature name="psk:PageOrientation">
    <psf:Option name="psk:Landscape"/>
  </psf:Feature>
  <psf:Feature name="psk:PageOutputColor">
    <psf:Option name="psk:Monochrome"/>
  </psf:Feature>
  <psf:Feature name="psk:PageScaling">
    <psf:Option name="psk:CustomSquare">
      <psf:ScoredProperty name="psk:OffsetWidth"><psf:ParameterRef name="psk:PageScalingOffsetWidth"/></psf:ScoredProperty>
      <psf:ScoredProperty name="psk:OffsetHeight"><psf:ParameterRef name="psk:PageScalingOffsetHeight"/></psf:ScoredProperty>
      <psf:ScoredProperty name="psk:Scale"><psf:ParameterRef name="psk:PageScalingScale"/></psf:ScoredProperty>
    </psf:Option>
  </psf:Feature>
  <psf:ParameterInit name="psk:PageCopies"><psf:Value xsi:type="xsd:integer">5</psf:Value></psf:ParameterInit>
  <psf:ParameterInit name="psk:PageScalingOffsetWidth"><psf:Value xsi:type="xsd:integer">0</psf:Value></psf:ParameterInit>
  <psf:ParameterInit name="psk:PageScalingOffsetHeight"><psf:Value xsi:type="xsd:integer">-500</psf:Value></psf:ParameterInit>
  <psf:ParameterInit name="psk:PageScalingScale"><psf:Value xsi:type="xsd:integer">50</psf:Value></psf:ParameterInit>
</psf:PrintTicket>
)";

// Every feature, with the values a filter starts from, read by one manager.
struct Features {
    // Runs after all members are constructed, so each address handed to the manager belongs to a
    // finished object. A feature added to the struct must be listed here too, or ReadAll will not
    // reach it and it keeps its starting value.
    Features()
    {
        // The element type is spelled out because the addresses have different class types, from
        // which no common list type could be deduced.
        for (IPrintSchemaOperation* feature : std::initializer_list<IPrintSchemaOperation*>{
                 &outputColor, &scaling, &resolution, &duplex, &orientation, &inputBin, &collate, &copies,
                 &brixType, &brixVersion, &icmMode, &dlut, &pjl, &compress, &dacs, &mismatch, &mediaType,
                 &bitsPerPixel, &feedOrientation})
            manager.Register(feature);
    }
    // Declared ahead of the features, so it is destroyed after them. Features holds one manager
    // for its whole life, which lets results of successive ReadAll calls build up in the same
    // objects.
    PrintSchemaParamManager manager;
    // In these two-argument initializers the second value is the option held before any ticket is
    // read; the rewriting test passes an option in the same place and reads it back.
    OutputColorData outputColor{0, 0};
    ScalingData scaling{0, ScalingSchema::FitApplicationMediaSizeToPageMediaSize};
    ResolutionData resolution{0, ResolutionSchema::DPI600};
    // Option 0 is what the rewriting test expects back once the duplex feature has been removed
    // from the ticket.
    DuplexData duplex{0, 0};
    OrientationData orientation{0, OrientationSchema::Portrait};
    // The third value is the feed direction held until a ticket supplies one.
    InputBinData inputBin{0, 0, 1};
    CollateData collate{0, 0};
    CopiesData copies{0, -1, 1};
    BrixTypeData brixType{0, 0};
    BrixVersionData brixVersion{0, 0};
    IcmModeData icmMode{0, 0};
    DlutContentTypeData dlut{0, 0};
    OptionalPjlJobAttributesData pjl;
    CompressData compress{0, 0};
    DacsTypeData dacs{0, 0};
    PaperSizeMismatchSettingData mismatch{0, 0};
    MediaTypeData mediaType{0, 0};
    // Starts at Bits8 while the job ticket says Bits1, so the check in the first test passes only
    // if the feature was really read.
    BitsPerPixelData bitsPerPixel{0, BitsPerPixelSchema::Bits8};
    FeedOrientationData feedOrientation;
};

// Adds nothing to FeatureTest; it only gives these tests a suite name of their own.
class RealTicketsTest : public FeatureTest {};

// The three reads build on each other and must stay in the order job, document, page: several
// checks after the second read look at values that only the first one supplied.
TEST_F(RealTicketsTest, EachScopesTicketSetsWhatItCarries)
{
    // One set of objects serves all three tickets. A fresh set for each would lose the
    // carried-over values.
    Features f;
    f.manager.ReadAll(Load(JobTicket));
    EXPECT_EQ(f.collate.GetOptionId(), CollateSchema::Uncollated);
    EXPECT_EQ(f.duplex.GetOptionId(), DuplexSchema::TwoSidedLongEdge);
    EXPECT_EQ(f.inputBin.GetOptionId(), InputBinSchema::Tray1);
    // The direction is a property inside the chosen option, so it is read separately from the
    // option itself.
    EXPECT_EQ(f.inputBin.GetFeedDirection(), InputBinSchema::LongEdgeFirst);
    EXPECT_EQ(f.copies.GetCopies(), 3);
    EXPECT_EQ(f.outputColor.GetOptionId(), OutputColorSchema::Grayscale);
    EXPECT_EQ(f.resolution.GetResolutionX(), 600);
    EXPECT_EQ(f.scaling.GetOptionId(), ScalingSchema::Custom);
    // These four numbers are found by following each ParameterRef to the ParameterInit of the same
    // name. They all differ, so a mix-up of width with height or of offset with scale would show.
    EXPECT_EQ(f.scaling.GetOffsetWidth(), 1000);
    EXPECT_EQ(f.scaling.GetOffsetHeight(), 2000);
    EXPECT_EQ(f.scaling.GetScaleWidth(), 80);
    EXPECT_EQ(f.scaling.GetScaleHeight(), 75);
    EXPECT_EQ(f.compress.GetOptionId(), CompressSchema::Type2);
    EXPECT_EQ(f.compress.GetThreshold(), 4);
    // The ticket spells this property AlignementBytes, unlike the getter. The reader has to accept
    // the ticket's spelling for the 8 to arrive.
    EXPECT_EQ(f.compress.GetAlignmentBytes(), 8);
    EXPECT_EQ(f.brixType.GetOptionId(), BrixTypeSchema::Type9);
    EXPECT_EQ(f.brixVersion.GetOptionId(), BrixVersionSchema::Version2);
    EXPECT_EQ(f.bitsPerPixel.GetOptionId(), BitsPerPixelSchema::Bits1);
    EXPECT_EQ(f.icmMode.GetOptionId(), IcmModeSchema::BxAcct);
    EXPECT_EQ(f.mismatch.GetOptionId(), PaperSizeMismatchSettingSchema::Ignore);
    EXPECT_EQ(f.mediaType.GetOptionId(), MediaTypeSchema::Plain);
    EXPECT_EQ(f.dacs.GetFileName(), L"office.dacs");
    EXPECT_EQ(f.dlut.GetImage(), 2);
    EXPECT_EQ(f.dlut.GetGraphics(), 3);
    // Comparing vectors also checks the order: both values of the Color property must come back as
    // the ticket lists them, without the one under Grayscale.
    EXPECT_EQ(f.pjl.GetColorList(), (std::vector<std::wstring>{L"@TCPR=11", L"@TUCR=11"}));
    EXPECT_TRUE(f.pjl.GetNoneList().empty());
    // In the ticket the tray is the property's name and the paper size its value, so the pair
    // asked for here is Tray1 containing ISOA5.
    EXPECT_TRUE(f.feedOrientation.IsListed(MediaSizeSchema::ISOA5, InputBinSchema::Tray1));

    // With f and k as prefixes, features are found only if names are resolved through their
    // namespaces. Matching on the text "psk:" would find nothing and leave, for example, the copy
    // count at 3.
    f.manager.ReadAll(Load(DocumentTicket));
    // An object takes over the scope of the feature it last read, along with the option.
    EXPECT_EQ(f.collate.GetScope(), Scope::Document);
    EXPECT_EQ(f.collate.GetOptionId(), CollateSchema::Collated);
    EXPECT_EQ(f.duplex.GetOptionId(), DuplexSchema::OneSided);
    EXPECT_EQ(f.inputBin.GetOptionId(), InputBinSchema::Manual);
    // The Manual option carries no FeedDirection, so LongEdgeFirst is still the job ticket's
    // value: a missing property leaves the old one alone even when its feature is present.
    EXPECT_EQ(f.inputBin.GetFeedDirection(), InputBinSchema::LongEdgeFirst);
    // The document's count replaces the job's 3; the two are not multiplied into 6.
    EXPECT_EQ(f.copies.GetCopies(), 2);
    EXPECT_EQ(f.mediaType.GetOptionId(), MediaTypeSchema::Bond);
    // What the document ticket lacks stays as the job ticket left it.
    EXPECT_EQ(f.compress.GetThreshold(), 4);
    EXPECT_EQ(f.scaling.GetScaleHeight(), 75);

    f.manager.ReadAll(Load(PageTicket));
    EXPECT_EQ(f.inputBin.GetScope(), Scope::Page);
    EXPECT_EQ(f.inputBin.GetOptionId(), InputBinSchema::Tray2);
    // This time the option brings its own direction, which replaces the one kept since the job
    // ticket.
    EXPECT_EQ(f.inputBin.GetFeedDirection(), InputBinSchema::ShortEdgeFirst);
    EXPECT_EQ(f.copies.GetCopies(), 5);
    EXPECT_EQ(f.copies.GetScope(), Scope::Page);
    EXPECT_EQ(f.mediaType.GetOptionId(), MediaTypeSchema::Labels);
    EXPECT_EQ(f.orientation.GetOptionId(), OrientationSchema::Landscape);
    EXPECT_EQ(f.outputColor.GetOptionId(), OutputColorSchema::Monochrome);
    EXPECT_EQ(f.scaling.GetOptionId(), ScalingSchema::CustomSquare);
    EXPECT_EQ(f.scaling.GetOffsetHeight(), -500);
    // CustomSquare supplies only one Scale of 50, and both axes report it in place of the earlier
    // 80 and 75.
    EXPECT_EQ(f.scaling.GetScaleWidth(), 50);
    EXPECT_EQ(f.scaling.GetScaleHeight(), 50);
}

// When several scopes meet in one ticket, features and copies follow opposite rules. With separate
// reads the latest ticket decides, whereas here a single ReadAll has to choose among the
// candidates.
TEST_F(RealTicketsTest, AMergedTicketGivesTheBroadestScopeOfAFeatureButTheNarrowestCopyCount)
{
    // A page's merged ticket holds the job's features and the page's own.
    std::string merged = JobTicket;
    std::string page = PageTicket;
    // Returns what lies between the root's opening and closing tags. The search for '>' starts at
    // the root tag because the first '>' in the text closes the XML declaration, and it relies on
    // no root attribute containing that character.
    auto body = [](const std::string& ticket) {
        size_t start = ticket.find('>', ticket.find("<psf:PrintTicket")) + 1;
        return ticket.substr(start, ticket.rfind("</psf:PrintTicket>") - start);
    };
    std::string pageBody = body(page);
    // The job ticket's scaling parameters would clash with the page's: keep the page's.
    size_t scaling = pageBody.find("<psf:Feature name=\"psk:PageScaling\">");
    // The 14 is the length of the closing tag, so the erased range includes it. Features are not
    // nested here, so the first closing tag found belongs to PageScaling. Only the page's feature
    // element goes; its ParameterInit elements stay in the pasted text.
    pageBody.erase(scaling, pageBody.find("</psf:Feature>", scaling) + 14 - scaling);
    // Pasting just before the closing root tag puts the page's elements after the job's. The
    // orientation check at the end depends on that order.
    merged.insert(merged.rfind("</psf:PrintTicket>"), pageBody);

    Features f;
    f.manager.ReadAll(Load(merged));
    // Both JobInputBin with Tray1 and PageInputBin with Tray2 are present, and the job's is taken.
    EXPECT_EQ(f.inputBin.GetFeatureId(), InputBinSchema::JobInputBin);
    EXPECT_EQ(f.inputBin.GetOptionId(), InputBinSchema::Tray1);
    EXPECT_EQ(f.mediaType.GetScope(), Scope::Job);
    // The candidates are the job's 3 and the page's 5. The broadest-scope rule used for features
    // would give 3.
    EXPECT_EQ(f.copies.GetCopies(), 5);
    EXPECT_EQ(f.copies.GetFeatureId(), CopiesSchema::PageCopies);
    // PageOrientation appears twice: the first in the document wins.
    EXPECT_EQ(f.orientation.GetOptionId(), OrientationSchema::Portrait);
}

// Edits one ticket in place with WriteTo and RemoveFrom, then reads it back with fresh objects,
// checking both the edited features and some that were never touched.
TEST_F(RealTicketsTest, RewritingAndRemovingFeaturesKeepsTheRestOfTheTicket)
{
    CComPtr<IXMLDOMDocument2> ticket = Load(JobTicket);
    // Counts only direct children of the root that are Feature elements, 19 for this ticket, so
    // parameters do not matter. Taking the number from the ticket keeps the later checks valid
    // when a feature is added to it.
    const long features = Count(ticket, "/*/f:Feature");

    CollateData collate(0, CollateSchema::Collated);
    collate.WriteTo(ticket, Scope::Job);
    // Both the bin and the direction differ from the job ticket's Tray1 and LongEdgeFirst, so a
    // leftover of either would be noticed on reading back.
    InputBinData bin(0, InputBinSchema::Tray2, InputBinSchema::ShortEdgeFirst);
    bin.WriteTo(ticket, Scope::Job);
    ScalingData scaling(0, ScalingSchema::CustomSquare);
    // Both axes are set to the same number because a square scaling has just one scale to store.
    scaling.SetScaleWidth(60);
    scaling.SetScaleHeight(60);
    scaling.WriteTo(ticket, Scope::Page);
    // Three writes leave the count at 19, so each replaced the existing feature instead of adding
    // a second one.
    EXPECT_EQ(Count(ticket, "/*/f:Feature"), features);
    // CustomSquare does not refer to the per-axis parameters, so rewriting must also drop the ones
    // that belonged to Custom. The name is compared as plain text, which works because this ticket
    // uses the prefix psk.
    EXPECT_EQ(Count(ticket, "//f:ParameterInit[@name='psk:PageScalingScaleWidth']"), 0);

    DuplexData duplex(0, 0);
    // Removal goes by the kind of feature: this object holds option 0, yet the ticket's
    // TwoSidedLongEdge entry is removed.
    duplex.RemoveFrom(ticket);
    FeedOrientationData feed;
    feed.RemoveFrom(ticket);
    // Duplex and feed orientation are gone, which leaves 17 of 19.
    EXPECT_EQ(Count(ticket, "/*/f:Feature"), features - 2);

    Features f;
    // Saving and loading again checks the ticket as text, so names and namespaces of the written
    // elements must survive outside the edited document object.
    f.manager.ReadAll(Load(Save(ticket)));
    EXPECT_EQ(f.collate.GetOptionId(), CollateSchema::Collated);
    EXPECT_EQ(f.inputBin.GetOptionId(), InputBinSchema::Tray2);
    EXPECT_EQ(f.inputBin.GetFeedDirection(), InputBinSchema::ShortEdgeFirst);
    EXPECT_EQ(f.scaling.GetScaleHeight(), 60);
    // Nothing in the ticket sets duplex any more, so the starting option of the new Features
    // object shows through.
    EXPECT_EQ(f.duplex.GetOptionId(), 0);
    EXPECT_TRUE(f.feedOrientation.GetTray1List().empty());
    // The file name and the copy count stand for the content no call touched; the count also shows
    // that parameters unrelated to scaling survive.
    EXPECT_EQ(f.dacs.GetFileName(), L"office.dacs");
    EXPECT_EQ(f.copies.GetCopies(), 3);
}

}  // namespace
}  // namespace features_test
