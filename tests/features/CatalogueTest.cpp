// Every option feature of the catalogue read from, written to and removed
// from tickets: every keyword with every option, unknown options, absent
// features, other prefixes for the same namespaces, refused scopes.
#include "FeatureTestSupport.h"

#include "base/exception/NotSupportedException.h"
#include "base/xps/printschema/BitsPerPixelData.h"
#include "base/xps/printschema/BrixTypeData.h"
#include "base/xps/printschema/BrixVersionData.h"
#include "base/xps/printschema/CollateData.h"
#include "base/xps/printschema/CompressData.h"
#include "base/xps/printschema/DacsTypeData.h"
#include "base/xps/printschema/DlutContentTypeData.h"
#include "base/xps/printschema/DuplexData.h"
#include "base/xps/printschema/FeedOrientationData.h"
#include "base/xps/printschema/IcmModeData.h"
#include "base/xps/printschema/InputBinData.h"
#include "base/xps/printschema/MediaTypeData.h"
#include "base/xps/printschema/OptionalPjlJobAttributesData.h"
#include "base/xps/printschema/OrientationData.h"
#include "base/xps/printschema/OutputColorData.h"
#include "base/xps/printschema/PaperSizeMismatchSettingData.h"
#include "base/xps/printschema/ResolutionData.h"
#include "base/xps/printschema/ScalingData.h"

#include <functional>
#include <memory>
#include <set>

namespace features_test {
namespace {

using namespace base::xps::printschema;

// Tells which prefix a name is written with. Standard follows the ticket's keyword prefix and
// Private the configured private prefix, while FixedPrivate stays ns0000. With abc configured, a
// Private name starts with abc: and a FixedPrivate one still with ns0000:.
enum class Ns { Standard, Private, FixedPrivate };

// Pairs an object with the interface the tests call on it. op does not own anything: it is valid
// only while keep, or a copy of it, holds the object. The shared pointer remembers how to delete
// the real type although it is stored as void.
struct Subject {
    std::shared_ptr<void> keep;
    IPrintSchemaOperation* op;
};

// Used by name as the factory in the catalogue's rows; each call makes a new object. The
// conversion to the interface has to happen here, where T is still known, because it cannot be
// done from the void pointer.
template <class T>
Subject Make()
{
    auto object = std::make_shared<T>();
    return {object, object.get()};
}

// What an option needs inside its Option element to be read (parameters).
typedef std::function<std::string(const Xml&, const Prefixes&, int option)> OptionContent;

// One row of the catalogue, and the parameter of one run of the tests. Positions carry meaning:
// the place of a keyword is its feature id and the place of an option is its option id. Reordering
// either list changes the ids the tests expect.
struct Entry {
    const char* name;
    // A factory and not an object, so that every check can start from a subject no earlier read or
    // write has touched.
    std::function<Subject()> make;
    std::vector<std::string> keywords;
    Ns featureNs;
    std::vector<std::pair<std::string, Ns>> options;
    // Indexed by feature id, so it needs one element for each keyword.
    std::vector<Scope> readScopes;                 // GetScope of each feature id
    std::vector<std::pair<Scope, int>> writes;     // accepted scopes and the feature id written
    // Whether a refused scope must also leave a line in the log. The exception is expected either
    // way, and where this is false the line must be missing.
    bool refusalLogged;
    OptionContent content;
    std::set<int> unreadable;                      // options that reading never recognises
    // GetOptionId answers 0 whatever was read or set. The tests then expect 0, write only option 0
    // and leave out the check of the table's end.
    bool optionAlwaysZero;
};

// GoogleTest finds this overload through the namespace of Entry and prints the name in its
// messages; otherwise it would dump the bytes of the struct.
void PrintTo(const Entry& entry, std::ostream* out)
{
    *out << entry.name;
}

std::vector<std::pair<std::string, Ns>> In(Ns ns, std::vector<std::string> names)
{
    std::vector<std::pair<std::string, Ns>> options;
    for (auto& name : names) options.emplace_back(name, ns);
    return options;
}

const std::vector<std::pair<Scope, int>> JobWrites = {{Scope::Job, 0}};
// The scope picks the keyword: a write to Document gives feature id 1, for example
// DocumentCollate, whatever id the subject holds.
const std::vector<std::pair<Scope, int>> JobDocumentWrites = {{Scope::Job, 0}, {Scope::Document, 1}};
const std::vector<std::pair<Scope, int>> AllWrites = {{Scope::Job, 0}, {Scope::Document, 1}, {Scope::Page, 2}};
// For features with a single keyword that may be written in any of the three scopes, so the id is
// 0 each time.
const std::vector<std::pair<Scope, int>> AnyScopeWrites = {{Scope::Job, 0}, {Scope::Document, 0}, {Scope::Page, 0}};
const std::vector<std::pair<Scope, int>> PageWrites = {{Scope::Page, 0}};

// Returns a function that yields no text. An empty std::function would not do, because the tests
// call content for every entry and such a call throws.
OptionContent NoContent()
{
    return [](const Xml&, const Prefixes&, int) { return std::string(); };
}

// Builds the rows that the suite is instantiated with. A new feature needs a row here, with
// keywords and options in the order of their ids.
std::vector<Entry> Catalogue()
{
    const Ns S = Ns::Standard, P = Ns::Private, F = Ns::FixedPrivate;
    OptionContent resolution = [](const Xml& x, const Prefixes& p, int option) {
        // Indexed by option id, so option 2, DPI1200, gets 1200 for both directions.
        const char* dpi[] = {"300", "600", "1200"};
        return x.Scored(p.psk + ":ResolutionX", x.Value(dpi[option])) +
               x.Scored(p.psk + ":ResolutionY", x.Value(dpi[option]));
    };
    OptionContent dlut = [](const Xml& x, const Prefixes& p, int) {
        return x.Property(p.priv + ":Image", x.Value("1")) + x.Property(p.priv + ":Text", x.Value("2")) +
               x.Property(p.priv + ":Graphics", x.Value("3"));
    };
    // Custom needs the two offsets and a scale for each direction, CustomSquare the offsets and
    // one scale. The other options are read without parameters, so the offsets built first are
    // dropped for them.
    OptionContent scaling = [](const Xml& x, const Prefixes& p, int option) {
        const std::string psk = p.psk;
        std::string inner = x.Scored(psk + ":OffsetWidth", x.Value("0")) + x.Scored(psk + ":OffsetHeight", x.Value("0"));
        if (option == 0) return inner + x.Scored(psk + ":ScaleWidth", x.Value("100")) + x.Scored(psk + ":ScaleHeight", x.Value("100"));
        if (option == 1) return inner + x.Scored(psk + ":Scale", x.Value("100"));
        return std::string();
    };
    // Ids follow the position and not the number in a name: BrixType has no Type8, so Type9 has id
    // 7. Scaling's id 7 is its only private option and the one listed as unreadable. Scopes do not
    // follow from the keyword either: JobFeedOrientation is read and written at Page.
    return {
        {"BitsPerPixel", Make<BitsPerPixelData>, {"JobBitsPerPixel"}, P, In(P, {"Bits1", "Bits8"}), {Scope::Job},
         JobWrites, false, NoContent(), {}, false},
        {"Collate", Make<CollateData>, {"JobCollateAllDocuments", "DocumentCollate"}, S,
         In(S, {"Collated", "Uncollated"}), {Scope::Job, Scope::Document}, JobDocumentWrites, true, NoContent(), {},
         false},
        {"Compress", Make<CompressData>, {"JobCompress"}, P, In(P, {"Type1", "Type2", "Type3"}), {Scope::Job},
         JobWrites, false, NoContent(), {}, false},
        {"DacsType", Make<DacsTypeData>, {"JobDacsType"}, P, In(P, {"Debug", "File"}), {Scope::Job}, JobWrites, false,
         NoContent(), {}, false},
        {"DlutContentType", Make<DlutContentTypeData>, {"JobDlutContentType"}, P, In(P, {"DlutIndex"}), {Scope::Job},
         JobWrites, true, dlut, {}, false},
        {"Duplex", Make<DuplexData>, {"JobDuplexAllDocumentsContiguously", "DocumentDuplex"}, S,
         In(S, {"OneSided", "TwoSidedShortEdge", "TwoSidedLongEdge"}), {Scope::Job, Scope::Document},
         JobDocumentWrites, true, NoContent(), {}, false},
        {"FeedOrientation", Make<FeedOrientationData>, {"JobFeedOrientation"}, F,
         In(F, {"ShortEdgeFirst", "LongEdgeFirst"}), {Scope::Page}, PageWrites, true, NoContent(), {}, true},
        {"BrixType", Make<BrixTypeData>, {"JobBrixType"}, P,
         In(P, {"Type1", "Type2", "Type3", "Type4", "Type5", "Type6", "Type7", "Type9"}), {Scope::Job}, JobWrites,
         false, NoContent(), {}, false},
        {"BrixVersion", Make<BrixVersionData>, {"JobBrixVersion"}, P, In(P, {"Version1", "Version2"}), {Scope::Job},
         JobWrites, false, NoContent(), {}, false},
        {"IcmMode", Make<IcmModeData>, {"JobIcmMode"}, P, In(P, {"None", "BxAcct"}), {Scope::Job}, JobWrites, false,
         NoContent(), {}, false},
        {"InputBin", Make<InputBinData>, {"JobInputBin", "DocumentInputBin", "PageInputBin"}, S,
         In(S, {"AutoSelect", "Manual", "Cassette", "Tractor", "AutoSheetFeeder", "AutoTray", "Tray1", "Tray2", "Tray3",
                "Tray4", "Tray5"}),
         {Scope::Job, Scope::Document, Scope::Page}, AllWrites, false, NoContent(), {}, false},
        {"MediaType", Make<MediaTypeData>, {"JobMediaType", "DocumentMediaType", "PageMediaType"}, S,
         In(S, {"None", "Bond", "BondReload", "Plain", "PlainReload", "Recycled", "RecycledReload", "Heavyweight",
                "HeavyweightReload", "ExtraHeavyweight", "ExtraHeavyweightReload", "Gloss", "GlossReload",
                "HeavyweightGloss", "HeavyweightGlossReload", "Labels", "Punched", "Letterhead", "Preprinted",
                "Colored", "EnvelopePlain", "Postcard", "PostcardReload", "RoughSurface"}),
         {Scope::Job, Scope::Document, Scope::Page}, AllWrites, false, NoContent(), {}, false},
        {"OptionalPjlJobAttributes", Make<OptionalPjlJobAttributesData>, {"JobOptionalPjlJobAttributes"}, P,
         In(P, {"ImageParameters"}), {Scope::Job}, JobWrites, false, NoContent(), {}, false},
        {"Orientation", Make<OrientationData>, {"PageOrientation"}, S,
         In(S, {"Landscape", "Portrait", "ReverseLandscape", "ReversePortrait"}), {Scope::Page}, AnyScopeWrites, false,
         NoContent(), {}, false},
        {"OutputColor", Make<OutputColorData>, {"PageOutputColor"}, S, In(S, {"Color", "Grayscale", "Monochrome"}),
         {Scope::Page}, AnyScopeWrites, false, NoContent(), {}, false},
        {"PaperSizeMismatchSetting", Make<PaperSizeMismatchSettingData>, {"JobPaperSizeMismatchSetting"}, P,
         In(P, {"Error", "Ignore"}), {Scope::Job}, JobWrites, false, NoContent(), {}, false},
        {"Resolution", Make<ResolutionData>, {"PageResolution"}, S, In(P, {"DPI300", "DPI600", "DPI1200"}),
         {Scope::Page}, AnyScopeWrites, false, resolution, {}, false},
        {"Scaling", Make<ScalingData>, {"PageScaling"}, S,
         {{"Custom", S}, {"CustomSquare", S}, {"FitApplicationBleedSizeToPageImageableSize", S},
          {"FitApplicationContentSizeToPageImageableSize", S}, {"FitApplicationMediaSizeToPageImageableSize", S},
          {"FitApplicationMediaSizeToPageMediaSize", S}, {"None", S}, {"FitApplicationImageableSizeToImageableSize", P}},
         {Scope::Page}, AnyScopeWrites, false, scaling, {7}, false},
    };
}

// One way of spelling a ticket: the prefixes of its root and the private
// prefix the driver is configured with.
struct Spelling {
    const char* name;
    Prefixes prefixes;
    // In each row this equals the private prefix of the ticket itself, so the names in the ticket
    // are those the handler is set up for.
    const wchar_t* configured;
};

// The first two rows both use ns0000, so only the third tells Private names from FixedPrivate
// ones. Tests that need a single spelling pick one by its index, so the order matters.
const Spelling Spellings[] = {
    {"usual prefixes", {"psf", "psk", "ns0000"}, L"ns0000"},
    {"other framework and keyword prefixes", {"pf", "kw", "ns0000"}, L"ns0000"},
    {"configured private prefix abc", {"psf", "psk", "abc"}, L"abc"},
};

// Runs every test once for each catalogue row. Configure has to come before any helper that builds
// a name, a query or a ticket, because these read m_prefixes and m_xml.
class CatalogueTest : public FeatureTest, public ::testing::WithParamInterface<Entry> {
protected:
    void Configure(const Spelling& spelling)
    {
        // The prefix is set on the handler class and not on the subject, so it must be in place
        // before a subject reads or writes a ticket.
        PrintSchemaHandler::SetPrivatePrefix(CComBSTR(spelling.configured));
        m_prefixes = spelling.prefixes;
        // The elements are built with this prefix, so it has to be the one the root declares for
        // the framework namespace.
        m_xml.f = spelling.prefixes.psf;
    }
    std::string Prefix(Ns ns) const
    {
        if (ns == Ns::Standard) return m_prefixes.psk + ":";
        if (ns == Ns::Private) return m_prefixes.priv + ":";
        return "ns0000:";
    }
    // The id indexes the list unchecked, so it must be a valid position; OptionName has the same
    // rule.
    std::string KeywordName(int featureId) const { return Prefix(GetParam().featureNs) + GetParam().keywords[featureId]; }
    std::string OptionName(int option) const { return Prefix(GetParam().options[option].second) + GetParam().options[option].first; }
    // Gives a complete feature element: the keyword, the option, and whatever the option must
    // contain to be recognised.
    std::string OptionFeature(int featureId, int option) const
    {
        return m_xml.Feature(KeywordName(featureId), OptionName(option), GetParam().content(m_xml, m_prefixes, option));
    }
    // An unrelated feature, so that tickets are never only the feature under test.
    std::string Neighbour() const
    {
        // Written with the current prefixes, so it stays a valid standard feature under each
        // spelling. Tests count it afterwards to show that nothing else was removed.
        return m_xml.Feature(m_prefixes.psk + ":JobOutputOptimization", m_prefixes.psk + ":None");
    }
    std::string TicketWith(const std::string& content) const { return Root(Neighbour() + content, m_prefixes); }
    // The f in the path is the query's own prefix and fits whatever prefix the ticket uses. The
    // name attribute is plain text to XPath, so the keyword must be spelled exactly as in the
    // ticket.
    std::string FeatureQuery(int featureId) const { return "//f:Feature[@name='" + KeywordName(featureId) + "']"; }

    Prefixes m_prefixes;
    Xml m_xml;
};

TEST_P(CatalogueTest, ReadsEveryOptionUnderEveryKeyword)
{
    const Entry& entry = GetParam();
    for (const Spelling& spelling : Spellings) {
        Configure(spelling);
        for (int featureId = 0; featureId < int(entry.keywords.size()); ++featureId) {
            for (int option = 0; option < int(entry.options.size()); ++option) {
                SCOPED_TRACE(std::string(spelling.name) + ": " + KeywordName(featureId) + " / " + OptionName(option));
                CComPtr<IXMLDOMDocument2> ticket = Load(TicketWith(OptionFeature(featureId, option)));
                // A new subject for each option, so an id left from the previous read cannot pass
                // for a result.
                Subject subject = entry.make();
                EXPECT_TRUE(subject.op->HasFeature(ticket));
                subject.op->ReadFrom(ticket);
                // The feature is found in the ticket, but reading does not take it over, so the
                // new subject still has no scope and there are no ids to compare.
                if (entry.unreadable.count(option)) {
                    EXPECT_EQ(subject.op->GetScope(), Scope::None);
                    continue;
                }
                EXPECT_EQ(subject.op->GetFeatureId(), featureId);
                EXPECT_EQ(subject.op->GetScope(), entry.readScopes[featureId]);
                if (entry.optionAlwaysZero) {
                    EXPECT_EQ(subject.op->GetOptionId(), 0);
                } else {
                    EXPECT_EQ(subject.op->GetOptionId(), option);
                    EXPECT_EQ(Narrow(subject.op->GetOptionQname().m_localName), entry.options[option].first);
                }
            }
        }
    }
}

TEST_P(CatalogueTest, UnknownOptionsAndAbsentFeaturesLeaveTheObjectAsItWas)
{
    const Entry& entry = GetParam();
    Configure(Spellings[0]);
    // The subject starts with the last ids while the tickets use the first keyword. For Duplex it
    // holds feature 1 and option 2, so a read that wrongly took something over would show up as a
    // changed id.
    const int lastFeature = int(entry.keywords.size()) - 1;
    const int lastOption = int(entry.options.size()) - 1;
    struct Case {
        const char* what;
        std::string content;
        bool hasFeature;
    };
    // HasFeature asks for the keyword with an option but not for a known one, so the first two
    // cases are true. The doubled prefix gives names such as psk:psk:Collated. A standard feature
    // has no private prefix to swap, so its last case is a ticket without the feature.
    const Case cases[] = {
        {"unknown option", m_xml.Feature(KeywordName(0), Prefix(entry.options[0].second) + "NoSuchOption"), true},
        {"option named with the prefix doubled",
         m_xml.Feature(KeywordName(0), Prefix(entry.options[0].second) + OptionName(0)), true},
        {"absent feature", "", false},
        {"feature without option", m_xml.FeatureRaw(KeywordName(0), ""), false},
        {"option under another private prefix",
         entry.featureNs == Ns::Standard ? std::string()
                                         : m_xml.Feature("other:" + entry.keywords[0], "other:" + entry.options[0].first),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComPtr<IXMLDOMDocument2> ticket = Load(TicketWith(c.content));
        Subject subject = entry.make();
        subject.op->SetFeatureId(lastFeature);
        subject.op->SetOptionId(lastOption);
        EXPECT_EQ(subject.op->HasFeature(ticket), c.hasFeature);
        // Must leave both ids alone, even in the cases where HasFeature has just answered true.
        subject.op->ReadFrom(ticket);
        EXPECT_EQ(subject.op->GetFeatureId(), lastFeature);
        EXPECT_EQ(subject.op->GetOptionId(), entry.optionAlwaysZero ? 0 : lastOption);
    }
}

TEST_P(CatalogueTest, WritesEveryOptionInEveryAcceptedScope)
{
    const Entry& entry = GetParam();
    for (const Spelling& spelling : Spellings) {
        Configure(spelling);
        for (const auto& write : entry.writes) {
            for (int option = 0; option < int(entry.options.size()); ++option) {
                // The subject would report option 0 anyway, so other options cannot be written.
                if (entry.optionAlwaysZero && option != 0) continue;
                SCOPED_TRACE(std::string(spelling.name) + ": scope " + std::to_string(int(write.first)) + " / " +
                             OptionName(option));
                // The ticket already holds the keyword with another option.
                int other = option == 0 ? int(entry.options.size()) - 1 : 0;
                // The old option always differs from the new one if there is a choice: writing
                // option 0 of three starts from option 2, and writing option 2 starts from option
                // 0.
                CComPtr<IXMLDOMDocument2> ticket = Load(TicketWith(OptionFeature(write.second, other)));
                Subject subject = entry.make();
                // Stays 0 although write.second may be 1 or 2. The scope passed to WriteTo has to
                // choose the keyword, not the id held by the subject.
                subject.op->SetFeatureId(0);
                subject.op->SetOptionId(option);
                subject.op->WriteTo(ticket, write.first);

                // A count of one shows that the old feature was replaced and that no second one
                // was added beside it.
                EXPECT_EQ(Count(ticket, FeatureQuery(write.second)), 1);
                EXPECT_EQ(Text(ticket, FeatureQuery(write.second) + "/f:Option/@name"), OptionName(option));
                // The written feature ends up as the last child of the root, even though the old
                // one was there before.
                EXPECT_EQ(LastRootChild(ticket), KeywordName(write.second));
                EXPECT_EQ(Count(ticket, "//f:Feature[@name='" + m_prefixes.psk + ":JobOutputOptimization']"), 1);
                if (entry.unreadable.count(option)) continue;
                // Reading back with a second object proves that the ticket holds the result, not
                // just the subject that wrote it.
                Subject reread = entry.make();
                reread.op->ReadFrom(ticket);
                EXPECT_EQ(reread.op->GetFeatureId(), write.second);
                EXPECT_EQ(reread.op->GetOptionId(), option);
            }
        }
    }
}

TEST_P(CatalogueTest, RefusedScopesThrowAndLeaveTheTicketUnchanged)
{
    const Entry& entry = GetParam();
    Configure(Spellings[0]);
    for (Scope scope : {Scope::None, Scope::Job, Scope::Document, Scope::Page}) {
        bool accepted = false;
        // Whatever is not listed in writes has to be refused. Scope::None is in none of the lists,
        // so each entry has at least this scope to test.
        for (const auto& write : entry.writes) accepted = accepted || write.first == scope;
        if (accepted) continue;
        SCOPED_TRACE("scope " + std::to_string(int(scope)));
        const std::string text = TicketWith(OptionFeature(0, 0));
        CComPtr<IXMLDOMDocument2> ticket = Load(text);
        // Saved from the loaded ticket and not taken from the source text, since loading and
        // saving may change the form without changing the content.
        const std::string before = Save(ticket);
        Subject subject = entry.make();
        subject.op->SetFeatureId(0);
        subject.op->SetOptionId(0);
        // Set up before the write, so that it is there when a refusal is logged.
        CapturedLog log;
        EXPECT_THROW(subject.op->WriteTo(ticket, scope), base::exception::NotSupportedException);
        EXPECT_EQ(Save(ticket), before);
        EXPECT_EQ(log.Contains(2, "this scope is not supported in this feature."), entry.refusalLogged);
    }
}

TEST_P(CatalogueTest, WriteToDefaultScopeUsesTheScopeOfTheFeatureId)
{
    const Entry& entry = GetParam();
    Configure(Spellings[0]);
    for (int featureId = 0; featureId < int(entry.keywords.size()); ++featureId) {
        CComPtr<IXMLDOMDocument2> ticket = Load(TicketWith(""));
        Subject subject = entry.make();
        // No scope is given here, so the id alone decides: id 1 of Collate must produce
        // DocumentCollate.
        subject.op->SetFeatureId(featureId);
        subject.op->SetOptionId(0);
        subject.op->WriteToDefaultScope(ticket);
        EXPECT_EQ(Count(ticket, FeatureQuery(featureId)), 1) << featureId;
    }
    Subject unset = entry.make();
    // An id outside the keywords has no scope, so there is nowhere to write and the call throws as
    // it does for a refused scope.
    unset.op->SetFeatureId(-1);
    CComPtr<IXMLDOMDocument2> ticket = Load(TicketWith(""));
    EXPECT_THROW(unset.op->WriteToDefaultScope(ticket), base::exception::NotSupportedException);
}

TEST_P(CatalogueTest, RemovesTheFeatureUnderEveryKeywordAndNothingElse)
{
    const Entry& entry = GetParam();
    for (const Spelling& spelling : Spellings) {
        Configure(spelling);
        SCOPED_TRACE(spelling.name);
        std::string content;
        // Puts each keyword in twice, with its first and its last option, so removal has to take
        // every occurrence. Duplex starts with four features besides the neighbour.
        for (int featureId = 0; featureId < int(entry.keywords.size()); ++featureId)
            content += OptionFeature(featureId, 0) + OptionFeature(featureId, int(entry.options.size()) - 1);
        CComPtr<IXMLDOMDocument2> ticket = Load(TicketWith(content));
        Subject subject = entry.make();
        subject.op->RemoveFrom(ticket);
        for (int featureId = 0; featureId < int(entry.keywords.size()); ++featureId)
            EXPECT_EQ(Count(ticket, FeatureQuery(featureId)), 0) << featureId;
        // The neighbour is the one feature left under the root.
        EXPECT_EQ(Count(ticket, "/*/f:Feature"), 1);
        EXPECT_FALSE(subject.op->HasFeature(ticket));
    }
}

TEST_P(CatalogueTest, RewritingOrRemovingKeepsTheCopyCounts)
{
    const Entry& entry = GetParam();
    // The spelling with the keyword prefix kw, so the copy counts must survive under a prefix
    // other than the usual one.
    Configure(Spellings[1]);
    const std::string counts = m_xml.Init(m_prefixes.psk + ":JobCopiesAllDocuments", "3") +
                               m_xml.Init(m_prefixes.psk + ":PageCopies", "2");
    const std::string copies = "/*/f:ParameterInit[@name='" + m_prefixes.psk + ":JobCopiesAllDocuments' or @name='" +
                               m_prefixes.psk + ":PageCopies']";
    // The first accepted write gives a scope and a feature id that belong together, so the ticket
    // already holds the keyword that WriteTo replaces.
    const auto& write = entry.writes.front();
    CComPtr<IXMLDOMDocument2> ticket = Load(TicketWith(OptionFeature(write.second, 0) + counts));
    Subject subject = entry.make();
    subject.op->SetFeatureId(0);
    subject.op->SetOptionId(0);
    subject.op->WriteTo(ticket, write.first);
    // Checked after the write and again after the removal, since either step could drop parameters
    // that sit beside the feature.
    EXPECT_EQ(Count(ticket, copies), 2);
    subject.op->RemoveFrom(ticket);
    EXPECT_EQ(Count(ticket, FeatureQuery(write.second)), 0);
    EXPECT_EQ(Count(ticket, copies), 2);
}

TEST_P(CatalogueTest, OptionTableEndsAfterItsLastOption)
{
    const Entry& entry = GetParam();
    if (entry.optionAlwaysZero) return;
    Subject subject = entry.make();
    subject.op->SetFeatureId(0);
    // One past the last id. If the class knew more options than its row lists, this call would not
    // throw, so a forgotten row entry is noticed.
    subject.op->SetOptionId(int(entry.options.size()));
    EXPECT_THROW(subject.op->GetOptionQname(), std::invalid_argument);
    // A feature id past the end is treated differently from an option id: it gives Scope::None and
    // no exception.
    subject.op->SetFeatureId(int(entry.keywords.size()));
    EXPECT_EQ(subject.op->GetScope(), Scope::None);
}

// The entry's name becomes part of the test name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Features, CatalogueTest, ::testing::ValuesIn(Catalogue()),
                         [](const ::testing::TestParamInfo<Entry>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace features_test
