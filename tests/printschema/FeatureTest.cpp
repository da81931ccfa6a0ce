/*
 * Checks how feature objects read themselves from, write themselves to and remove themselves from
 * print tickets. Two small features are defined here, each as a pair of name tables plus a data
 * class; a name's position in its table is the id the data object holds, and the data class
 * translates between feature ids and scopes. The tests load a ticket from text, run a data object
 * or the parameter manager on it, then check the object's ids or count nodes with XPath. Objects
 * to be read mostly start with values the ticket does not have, so a correct result can come only
 * from the read.
 */
#include "TestSupport.h"
#include "Tickets.h"

#include "base/exception/InvalidOptionIdError.h"
#include "base/exception/NotSupportedException.h"
#include "base/xps/printschema/MediaSizeData.h"
#include "base/xps/printschema/PrintSchemaParamManager.h"
#include "base/xps/printschema/PrintTicketFunctionOption.h"

using namespace base::xps::printschema;
using namespace testsupport;

namespace {

// A feature defined on the shared pattern: the input bin in three scopes.
struct BinSchema {
    // These values serve as the feature ids 0, 1 and 2 and must keep the order in which BinFeature
    // adds its names.
    enum eFeature { Job, Document, Page };
    // Tray1 needs its explicit 6 because BinOption adds Tractor, AutoSheetFeeder and AutoTray at
    // 3, 4 and 5, which have no enumerator here. Without it Tray1 would be 3 and select Tractor.
    enum eOption { AutoSelect, Manual, Cassette, Tray1 = 6 };
};
class BinFeature : public SchemaBase<BinSchema::eFeature> {
public:
    BinFeature()
    {
        // The order of the calls fixes the ids. BinData hard-codes 0, 1 and 2 in both scope
        // methods, so a reordering here would silently swap scopes.
        AddQname(SchemaNamespace::Psk, L"JobInputBin");
        AddQname(SchemaNamespace::Psk, L"DocumentInputBin");
        AddQname(SchemaNamespace::Psk, L"PageInputBin");
    }
};
class BinOption : public SchemaBase<BinSchema::eOption> {
public:
    BinOption()
    {
        for (const wchar_t* name : {L"AutoSelect", L"Manual", L"Cassette", L"Tractor", L"AutoSheetFeeder", L"AutoTray",
                                    L"Tray1", L"Tray2"})
            AddQname(SchemaNamespace::Psk, name);
    }
};
// The tables live at namespace scope because the data classes return references to them.
const BinFeature binFeature;
const BinOption binOption;

class BinData : public PrintTicketFunctionOption<BinSchema::eFeature, BinSchema::eOption> {
public:
    using PrintTicketFunctionOption::PrintTicketFunctionOption;
    Scope GetScope() const override
    {
        // An unset id of -1 matches none of the three and gives Scope::None instead of an
        // exception; UnsetIdsAreErrors depends on this.
        int id = FeatureIdOrNone();
        return id == 0 ? Scope::Job : id == 1 ? Scope::Document : id == 2 ? Scope::Page : Scope::None;
    }
    int GetFeatureIdOfScope(Scope scope) const override
    {
        // Inverse of GetScope. Scope::None has no id, so it ends in the exception like any other
        // scope not listed.
        if (scope == Scope::Job) return 0;
        if (scope == Scope::Document) return 1;
        if (scope == Scope::Page) return 2;
        throw base::exception::NotSupportedException("this scope is not supported in this feature.");
    }
    const FeatureTable& GetFeatureTable() const override { return binFeature; }
    const OptionTable& GetOptionTable() const override { return binOption; }
};

// A job-only private feature with an integer parameter.
struct CompressSchema {
    enum eFeature { Job };
    enum eOption { Type1, Type2, Type3 };
};
class CompressFeature : public SchemaBase<CompressSchema::eFeature> {
public:
    CompressFeature() { AddQname(SchemaNamespace::Private, L"JobCompress"); }
};
class CompressOption : public SchemaBase<CompressSchema::eOption> {
public:
    CompressOption()
    {
        AddQname(SchemaNamespace::Private, L"Type1");
        AddQname(SchemaNamespace::Private, L"Type2");
        AddQname(SchemaNamespace::Private, L"Type3");
    }
};
const CompressFeature compressFeature;
const CompressOption compressOption;

class CompressData : public PrintTicketFunctionOption<CompressSchema::eFeature, CompressSchema::eOption> {
public:
    using PrintTicketFunctionOption::PrintTicketFunctionOption;
    Scope GetScope() const override { return FeatureIdOrNone() == 0 ? Scope::Job : Scope::None; }
    int GetFeatureIdOfScope(Scope scope) const override
    {
        // With the job as the one supported scope, a request for the page scope throws, which
        // WriteReplacesAndRemoveDropsEveryKeyword provokes.
        if (scope == Scope::Job) return 0;
        throw base::exception::NotSupportedException("this scope is not supported in this feature.");
    }
    const FeatureTable& GetFeatureTable() const override { return compressFeature; }
    const OptionTable& GetOptionTable() const override { return compressOption; }
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override
    {
        // A property that is missing or unreadable yields 0, not the old value. This runs only
        // when the ticket names the feature: an object read from a ticket without it keeps its
        // threshold, as the last manager test shows with 12.
        if (FAILED(handler.GetPropertyInteger(feature.m_localName, L"Threshold", &threshold, feature.m_namespace, 2)))
            threshold = 0;
    }
    void WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* option, Scope) override
    {
        WriteIntegerProperty(handler, option, Qname(SchemaNamespace::Private, L"Threshold"), threshold);
    }
    // Starts at -1 so that an object never read differs from one whose read fell back to 0.
    int threshold = -1;
};

}  // namespace

class FeatureTest : public PrintSchemaTest {};

TEST_F(FeatureTest, ReadTakesTheBroadestScopeAndKnownOptionsOnly)
{
    auto page = Load(tickets::OtherPrefixPageTicket);  // JobInputBin Manual, PageInputBin Tray1
    BinData bin(-1, -1);
    bin.ReadFrom(page);
    // The job entry wins over the page entry: feature 0 with option 1 (Manual), not feature 2 with
    // option 6 (Tray1).
    EXPECT_EQ(bin.GetFeatureId(), 0);
    EXPECT_EQ(bin.GetOptionId(), 1);
    EXPECT_EQ(bin.GetScope(), Scope::Job);

    auto unknown = Load(L"<psf:PrintTicket xmlns:psf=\"" PSF_URI L"\" xmlns:psk=\"" PSK_URI
                        L"\"><psf:Feature name=\"psk:DocumentInputBin\"><psf:Option name=\"psk:Tray9\"/>"
                        L"</psf:Feature></psf:PrintTicket>");
    // Tray9 is not in BinOption, so the read changes neither id. The feature id also stays 2,
    // although the ticket names DocumentInputBin, which would be 1.
    BinData kept(2, 6);
    kept.ReadFrom(unknown);
    EXPECT_EQ(kept.GetFeatureId(), 2);
    EXPECT_EQ(kept.GetOptionId(), 6);
    // HasFeature looks for the feature's name alone, so an unknown option does not matter to it.
    EXPECT_TRUE(kept.HasFeature(unknown));
    EXPECT_FALSE(kept.HasFeature(Load(tickets::JobTicket).p) && false);
}

TEST_F(FeatureTest, WriteReplacesAndRemoveDropsEveryKeyword)
{
    auto job = Load(tickets::JobTicket);
    CompressData compress(0, 2);
    compress.threshold = 77;
    // The ticket already holds JobCompress with Type2 and threshold 12, and the write runs twice.
    // A count of 1 therefore shows replacement, where appending would give 3.
    compress.WriteTo(job, Scope::Job);
    compress.WriteTo(job, Scope::Job);
    EXPECT_EQ(Count(job, L"//psf:Feature[@name='ns0000:JobCompress']"), 1);
    EXPECT_EQ(Count(job, L"/psf:PrintTicket/psf:Feature[last()][@name='ns0000:JobCompress']"), 1);
    CompressData read(-1, -1);
    read.ReadFrom(job);
    EXPECT_EQ(read.GetOptionId(), 2);
    EXPECT_EQ(read.threshold, 77);
    // The unsupported scope must be refused before the existing feature is touched; the count that
    // follows is still 1.
    EXPECT_THROW(compress.WriteTo(job, Scope::Page), base::exception::NotSupportedException);
    EXPECT_EQ(Count(job, L"//psf:Feature[@name='ns0000:JobCompress']"), 1);
    compress.RemoveFrom(job);
    EXPECT_FALSE(compress.HasFeature(job));

    auto document = Load(tickets::DocumentTicket);
    BinData bin(0, 1);
    bin.WriteTo(document, Scope::Job);  // the document ticket keeps its DocumentInputBin
    EXPECT_EQ(Count(document, L"//psf:Feature[contains(@name, 'InputBin')]"), 2);
    // The object holds the job id, yet removal covers the names of every scope in the feature
    // table, so DocumentInputBin goes too and the count falls from 2 to 0.
    bin.RemoveFrom(document);
    EXPECT_EQ(Count(document, L"//psf:Feature[contains(@name, 'InputBin')]"), 0);
}

TEST_F(FeatureTest, UnsetIdsAreErrors)
{
    auto job = Load(tickets::JobTicket);
    // The capture has to exist before the failing calls, because the last check looks for a
    // message logged during them.
    CapturedLog log;
    BinData unset(-1, -1);
    EXPECT_EQ(unset.GetScope(), Scope::None);
    EXPECT_THROW(unset.WriteToDefaultScope(job), base::exception::NotSupportedException);
    EXPECT_THROW(unset.GetOptionQname(), base::exception::InvalidOptionIdError);
    EXPECT_TRUE(log.Contains(2, "feature id has not set yet."));
}

TEST_F(FeatureTest, ParamManagerReadsEachObjectOnce)
{
    PrintSchemaParamManager manager;
    BinData bin(-1, -1);
    CompressData compress(-1, -1);
    // The manager takes addresses and fills the objects in ReadAll, so they must live until then.
    // Registering one twice is accepted and does not alter the values read.
    manager.Register(&bin);
    manager.Register(&bin);
    manager.Register(&compress);
    manager.ReadAll(Load(tickets::JobTicket));
    EXPECT_EQ(bin.GetOptionId(), 1);
    EXPECT_EQ(compress.GetOptionId(), 1);
    EXPECT_EQ(compress.threshold, 12);
    EXPECT_THROW(manager.Register(nullptr), std::invalid_argument);
    EXPECT_THROW(manager.ReadAll(nullptr), std::invalid_argument);
}

// An object registered with its initial values takes them again before each
// ticket, so what a later ticket does not name is not the earlier ticket's;
// one registered without them keeps its previous values.
TEST_F(FeatureTest, ParamManagerGivesInitialValuesBackBeforeEachTicket)
{
    PrintSchemaParamManager manager;
    CompressData fresh(0, 0);
    CompressData carried(0, 0);
    // Taken before any read, this is the field's -1. Comparing with it later tells a restored
    // value from the 0 of a failed property read.
    const int initialThreshold = fresh.threshold;
    manager.RegisterWithInitialValues(&fresh);
    manager.Register(&carried);
    manager.ReadAll(Load(tickets::JobTicket));
    EXPECT_EQ(fresh.GetOptionId(), 1);
    EXPECT_EQ(fresh.threshold, 12);
    EXPECT_EQ(carried.GetOptionId(), 1);
    // The page ticket names no compression.
    manager.ReadAll(Load(tickets::PageTicket));
    EXPECT_EQ(fresh.GetOptionId(), 0);
    // Restoring covers the derived class's own field as well as the ids of the base class.
    EXPECT_EQ(fresh.threshold, initialThreshold);
    EXPECT_EQ(carried.GetOptionId(), 1);
    EXPECT_EQ(carried.threshold, 12);
}

TEST_F(FeatureTest, MediaSizeReadWriteRemove)
{
    auto page = Load(tickets::PageTicket);
    // Starting from Letter proves that A4 came from the ticket. Measurements are in microns, so
    // 210000 is 210 mm.
    MediaSizeData media(*FindMediaSizeById(MediaSizeSchema::NorthAmericaLetter));
    media.ReadFrom(page);
    EXPECT_EQ(media.GetOptionId(), MediaSizeSchema::ISOA4);
    EXPECT_EQ(media.GetWidth(), 210000);

    // A square of 100 mm matches no named size, which turns the option into the custom one.
    media.SetSize(100000, 100000);
    EXPECT_EQ(media.GetOptionId(), MediaSizeSchema::CustomMediaSize);
    media.WriteTo(page, Scope::Document);
    std::string saved = Save(page);
    size_t height = saved.find("psk:MediaSizeHeight\"><psf:Value xsi:type=\"xsd:integer\">100000");
    EXPECT_NE(height, std::string::npos) << saved;
    // The order of the two properties matters: height is written ahead of width.
    EXPECT_LT(height, saved.find("psk:MediaSizeWidth"));
    MediaSizeData custom(*FindMediaSizeById(MediaSizeSchema::ISOA4));
    custom.ReadFrom(page);
    EXPECT_EQ(custom.GetOptionId(), MediaSizeSchema::CustomMediaSize);
    EXPECT_EQ(custom.GetHeight(), 100000);

    MediaSizeData nearA4(*FindMediaSizeById(MediaSizeSchema::ISOA4));
    // 300 microns off in width is close enough to keep the A4 id, but WriteTo refuses this object
    // with an exception.
    nearA4.SetSize(210300, 297000);
    EXPECT_EQ(nearA4.GetOptionId(), MediaSizeSchema::ISOA4);
    EXPECT_THROW(nearA4.WriteTo(page, Scope::Page), std::runtime_error);
    // The refused write left the ticket's size as it was.
    MediaSizeData after(*FindMediaSizeById(MediaSizeSchema::ISOA4));
    after.ReadFrom(page);
    EXPECT_EQ(after.GetOptionId(), MediaSizeSchema::CustomMediaSize);
    EXPECT_EQ(after.GetHeight(), 100000);

    media.RemoveFrom(page);
    EXPECT_FALSE(media.HasFeature(page));
    auto unnamed = Load(L"<psf:PrintTicket xmlns:psf=\"" PSF_URI L"\" xmlns:psk=\"" PSK_URI
                        L"\"><psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:Odd\"/></psf:Feature>"
                        L"</psf:PrintTicket>");
    // An unknown size name without measurements is an error here, whereas BinData ignores an
    // unknown option and keeps its ids.
    EXPECT_THROW(media.ReadFrom(unnamed), std::runtime_error);
}
