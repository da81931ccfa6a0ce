// The copy count from every scope and the custom page scaling through
// ParameterRef and ParameterInit.
#include "FeatureTestSupport.h"

#include "base/exception/NotImplementedException.h"
#include "base/xps/printschema/CopiesData.h"
#include "base/xps/printschema/ScalingData.h"

#include <optional>

namespace features_test {
namespace {

using namespace base::xps::printschema;
using base::exception::HresultError;

// The fixture adds no set-up of its own: COM and the private prefix come from FeatureTest. Its
// builder spells elements with the default psf prefix, so a test that picks other prefixes has to
// make its own Xml and hand the same prefixes to Root.
class CopiesTest : public FeatureTest {
protected:
    Xml x;
};

// Each row builds a ticket with up to three counts and checks the count, the feature id, the scope
// and the log after one read. Page beats document and document beats job. A refused count (zero,
// negative or text) hands over to the next wider scope, so a page count of -2 under a job count of
// 3 gives 3 with id 0. A count that is too large is cut to 999 but still wins its scope.
TEST_F(CopiesTest, TheNarrowestAcceptableScopeWins)
{
    struct Case {
        const char* what;
        // An empty optional leaves the ParameterInit out of the ticket, which is a different case
        // from a count that is present but refused, such as "0".
        std::optional<std::string> job, document, page;
        // The id tells which scope supplied the count: 0 job, 1 document, 2 page. It is also 0
        // when no scope had an acceptable count.
        int copies, featureId;
        // Null demands a log with no entry at all. Other rows need a level 2 entry that contains
        // this text, and further entries do not fail them.
        const char* logged;
    };
    const std::optional<std::string> none;
    // The rows cover both edges of the range: 999 passes silently, while larger values are limited
    // and logged. The text "many" is reported as copy count 0, so it takes the same refusal path
    // as a real zero.
    const Case cases[] = {
        {"job and page", std::string("3"), none, std::string("2"), 2, 2, nullptr},
        {"all three", std::string("3"), std::string("4"), std::string("5"), 5, 2, nullptr},
        {"job and document", std::string("3"), std::string("4"), none, 4, 1, nullptr},
        {"job only", std::string("7"), none, none, 7, 0, nullptr},
        {"none", none, none, none, 1, 0, nullptr},
        {"document 0 only", none, std::string("0"), none, 1, 0, "Copy count 0 of DocumentCopiesAllPages refused"},
        {"negative page under a job count", std::string("3"), none, std::string("-2"), 3, 0,
         "Copy count -2 of PageCopies refused"},
        {"absurd page count", none, none, std::string("100000"), CopiesData::MaxCopies, 2,
         "Copy count 100000 of PageCopies limited to 999."},
        {"largest integer", none, std::string("2147483647"), none, CopiesData::MaxCopies, 1, "limited to 999."},
        {"text instead of a number", std::string("4"), none, std::string("many"), 4, 0, "Copy count 0 of PageCopies"},
        {"the most the printer takes", std::string("999"), none, none, 999, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Page first in the document: the scope decides, not the order.
        std::string content;
        if (c.page) content += x.Init("psk:PageCopies", *c.page);
        if (c.job) content += x.Init("psk:JobCopiesAllDocuments", *c.job);
        if (c.document) content += x.Init("psk:DocumentCopiesAllPages", *c.document);
        // A fresh log for each row, registered before the read, keeps the entries of earlier rows
        // from satisfying or spoiling this one.
        CapturedLog log;
        // The object starts with a count of 1, which is what the rows without an acceptable count
        // expect to find afterwards.
        CopiesData copies(0, -1, 1);
        copies.ReadFrom(Load(Root(content)));
        EXPECT_EQ(copies.GetCopies(), c.copies);
        EXPECT_EQ(copies.GetFeatureId(), c.featureId);
        // The expected scope is derived from the expected id, so the two getters must agree with
        // each other in every row.
        EXPECT_EQ(copies.GetScope(), c.featureId == 2 ? Scope::Page : c.featureId == 1 ? Scope::Document : Scope::Job);
        if (c.logged) EXPECT_TRUE(log.Contains(2, c.logged));
        else EXPECT_EQ(log.Size(), 0u);
    }
}

// The root binds k, not psk, to the keywords namespace. The page count 9 is spelled with the
// undeclared psk and must be ignored, although page is the narrower scope. A reader that looked
// for the literal text "psk:" would return 9 instead of 6.
TEST_F(CopiesTest, ReadsUnderOtherFrameworkAndKeywordPrefixes)
{
    Prefixes other{"f", "k", "ns0000"};
    Xml xml{"f"};
    CopiesData copies(0, -1, 1);
    copies.ReadFrom(Load(Root(xml.Init("k:DocumentCopiesAllPages", "6") + xml.Init("psk:PageCopies", "9"), other)));
    EXPECT_EQ(copies.GetCopies(), 6);
    EXPECT_EQ(copies.GetFeatureId(), CopiesSchema::DocumentCopiesAllPages);
}

// The object holds 2 and is asked to write at page scope, while the ticket already has a job count
// of 5. Comparing the whole saved text shows that the 5 is not replaced and that no second count
// is added at another scope.
TEST_F(CopiesTest, WritingNeverChangesAJobCountAlreadyThere)
{
    CComPtr<IXMLDOMDocument2> ticket = Load(Root(x.Init("psk:JobCopiesAllDocuments", "5")));
    // The reference text is saved from the loaded document, not taken from the input string, so
    // differences that loading and saving make by themselves do not look like a change.
    const std::string before = Save(ticket);
    CopiesData copies(2, -1, 2);
    copies.WriteTo(ticket, Scope::Page);
    EXPECT_EQ(Save(ticket), before);
}

// A page count already in the ticket does not stop the write; only an existing job count does. The
// seeded page count of 4 stays and the job count of 12 is added as the last child of the root. The
// test runs once per prefix set, because the new element and its name must use the prefixes the
// ticket declares.
TEST_F(CopiesTest, WritesAParameterInitOnlyAtTheRoot)
{
    for (const Prefixes& prefixes : {Prefixes(), Prefixes{"f", "k", "ns0000"}}) {
        Xml xml{prefixes.psf};
        CComPtr<IXMLDOMDocument2> ticket =
            Load(Root(xml.Feature(prefixes.psk + ":JobCollateAllDocuments", prefixes.psk + ":Collated") +
                          xml.Init(prefixes.psk + ":PageCopies", "4"),
                      prefixes));
        CopiesData copies(2, -1, 12);
        copies.WriteToDefaultScope(ticket);
        // The name attribute is compared as plain text, so the path has to carry the ticket's own
        // keyword prefix, psk or k, while f works for both tickets.
        const std::string init = "/*/f:ParameterInit[@name='" + prefixes.psk + ":JobCopiesAllDocuments']";
        EXPECT_EQ(Text(ticket, init + "/f:Value[@xsi:type='xsd:integer']"), "12");
        EXPECT_EQ(LastRootChild(ticket), prefixes.psk + ":JobCopiesAllDocuments");
        // A copy count stands alone at the root: no ParameterRef points to it and no Feature is
        // added for it. The one Feature counted below is the seeded collation.
        EXPECT_EQ(Count(ticket, "//f:ParameterRef"), 0);
        EXPECT_EQ(Count(ticket, "//f:Feature"), 1);
        // The two are the seeded PageCopies and the new job count. Three would mean a duplicate,
        // one that the page count was lost.
        EXPECT_EQ(Count(ticket, "//f:ParameterInit"), 2);
    }
}

// The limits also hold for counts that do not come from a ticket. The constructor turns 0 into 1,
// SetCopies(-1) is refused and leaves the earlier 3, and SetCopies(1000) stores 999.
TEST_F(CopiesTest, CountsSetByOwnersAreKeptInRange)
{
    CapturedLog log;
    CopiesData copies(0, -1, 0);
    EXPECT_EQ(copies.GetCopies(), 1);
    copies.SetCopies(3);
    copies.SetCopies(-1);
    EXPECT_EQ(copies.GetCopies(), 3);
    copies.SetCopies(1000);
    EXPECT_EQ(copies.GetCopies(), 999);
    EXPECT_TRUE(log.Contains(2, "Copy count -1 of the caller refused"));

    // The root is empty, so no existing job count blocks the write and the limited 999 must reach
    // the ticket.
    CComPtr<IXMLDOMDocument2> ticket = Load(Root(""));
    copies.WriteTo(ticket, Scope::Job);
    EXPECT_EQ(Text(ticket, "//f:ParameterInit/f:Value"), "999");
}

// Copies are a bare parameter, so the calls that deal with options throw instead of returning an
// empty table or false.
TEST_F(CopiesTest, HasNoOptions)
{
    CopiesData copies(0, -1, 1);
    try {
        copies.GetOptionTable();
        // Reached only if the call above returned. An exception of another type passes the handler
        // and fails the test through the framework.
        ADD_FAILURE();
    } catch (const base::exception::NotImplementedException& error) {
        EXPECT_STREQ(error.what(), "Copies has no option.");
    }
    // The ticket does hold a job count, so the exception cannot be mistaken for the answer to a
    // ticket without one.
    EXPECT_THROW(copies.HasFeature(Load(Root(x.Init("psk:JobCopiesAllDocuments", "2")))),
                 base::exception::NotImplementedException);
    // Only the fact that it throws is fixed here; the exception type is left open.
    EXPECT_ANY_THROW(copies.GetOptionQname());
}

// --- page scaling --------------------------------------------------------------

class ScalingTest : public FeatureTest {
protected:
    // A PageScaling option whose ScoredProperties refer to ParameterInits.
    std::string Referring(const Prefixes& p, const std::string& option,
                          const std::vector<std::pair<std::string, std::string>>& values) const
    {
        Xml xml{p.psf};
        std::string scored, inits;
        // Each pair produces two linked elements. With the prefix psk, {"OffsetWidth", "10"}
        // becomes a ScoredProperty psk:OffsetWidth that refers to psk:PageScalingOffsetWidth, and
        // a ParameterInit of that name with the value 10. Leaving a pair out therefore removes
        // both the reference and its value.
        for (const auto& value : values) {
            std::string parameter = p.psk + ":PageScaling" + value.first;
            scored += xml.Scored(p.psk + ":" + value.first, xml.Ref(parameter));
            inits += xml.Init(parameter, value.second);
        }
        // The ParameterInits stand after the Feature here, the reverse of the order WriteTo
        // produces, so a reader must not depend on having passed them first.
        return Root(xml.Feature(p.psk + ":PageScaling", p.psk + ":" + option, scored) + inits, p);
    }
};

// Four different values make a mix-up of width with height, or of offset with scale, visible. The
// object starts at None, so the Custom id can only come from the ticket.
TEST_F(ScalingTest, CustomReadsOffsetsAndScalesThroughParameterRefs)
{
    for (const Prefixes& p : {Prefixes(), Prefixes{"f", "k", "ns0000"}}) {
        ScalingData scaling(0, ScalingSchema::None);
        scaling.ReadFrom(Load(Referring(p, "Custom", {{"OffsetWidth", "10"}, {"OffsetHeight", "20"},
                                                       {"ScaleWidth", "150"}, {"ScaleHeight", "200"}})));
        EXPECT_EQ(scaling.GetOptionId(), ScalingSchema::Custom);
        EXPECT_EQ(scaling.GetOffsetWidth(), 10);
        EXPECT_EQ(scaling.GetOffsetHeight(), 20);
        EXPECT_EQ(scaling.GetScaleWidth(), 150);
        EXPECT_EQ(scaling.GetScaleHeight(), 200);
    }
}

// CustomSquare has a single Scale property, and its 90 must appear as both scale width and scale
// height. The negative offset -5 must arrive unchanged.
TEST_F(ScalingTest, CustomSquareReadsOneScaleForBoth)
{
    // Values straight in the ScoredProperties are read as well as references.
    Xml x;
    std::string inner = x.Scored("psk:OffsetWidth", x.Value("-5")) + x.Scored("psk:OffsetHeight", x.Ref("psk:PageScalingOffsetHeight")) +
                        x.Scored("psk:Scale", x.Ref("psk:PageScalingScale"));
    std::string content = x.Feature("psk:PageScaling", "psk:CustomSquare", inner) +
                          x.Init("psk:PageScalingOffsetHeight", "7") + x.Init("psk:PageScalingScale", "90");
    ScalingData scaling(0, ScalingSchema::None);
    scaling.ReadFrom(Load(Root(content)));
    EXPECT_EQ(scaling.GetOptionId(), ScalingSchema::CustomSquare);
    EXPECT_EQ(scaling.GetOffsetWidth(), -5);
    EXPECT_EQ(scaling.GetOffsetHeight(), 7);
    EXPECT_EQ(scaling.GetScaleWidth(), 90);
    EXPECT_EQ(scaling.GetScaleHeight(), 90);
}

// The read throws, yet the object is not left wholly as it was: the option is already that of the
// ticket, while the offsets and scales keep 1, 2, 3 and 4. The four values are taken over together
// or not at all.
TEST_F(ScalingTest, AMissingParameterFailsAndKeepsTheFourValues)
{
    const Prefixes p;
    struct Case {
        const char* option;
        std::vector<std::pair<std::string, std::string>> values;
    };
    // The first row lacks only the last value, so a reader that stored values one at a time would
    // already have replaced three of them. The second row lacks the first value, and the third
    // lacks the Scale that both dimensions share.
    const Case cases[] = {
        {"Custom", {{"OffsetWidth", "10"}, {"OffsetHeight", "20"}, {"ScaleWidth", "150"}}},
        {"Custom", {{"OffsetHeight", "20"}, {"ScaleWidth", "150"}, {"ScaleHeight", "150"}}},
        {"CustomSquare", {{"OffsetWidth", "10"}, {"OffsetHeight", "20"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ScalingData scaling(0, ScalingSchema::None);
        // These values differ from each other and from all the ticket's values, so a partial
        // update would show.
        scaling.SetOffsetWidth(1);
        scaling.SetOffsetHeight(2);
        scaling.SetScaleWidth(3);
        scaling.SetScaleHeight(4);
        try {
            scaling.ReadFrom(Load(Referring(p, c.option, c.values)));
            ADD_FAILURE() << "a missing parameter must fail";
        } catch (const HresultError& error) {
            EXPECT_EQ(error.GetHresult(), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
        }
        // The option name is expected to have changed before the failure, so a caller that catches
        // the error sees the new option with the old numbers.
        EXPECT_EQ(Narrow(scaling.GetOptionQname().m_localName), c.option);
        EXPECT_EQ(scaling.GetOffsetWidth(), 1);
        EXPECT_EQ(scaling.GetOffsetHeight(), 2);
        EXPECT_EQ(scaling.GetScaleWidth(), 3);
        EXPECT_EQ(scaling.GetScaleHeight(), 4);
    }
}

TEST_F(ScalingTest, FitOptionsClearTheWidthValues)
{
    Xml x;
    // The object starts with Custom and four nonzero values, so a value that was cleared can be
    // told from one that was never set.
    ScalingData scaling(0, ScalingSchema::Custom);
    scaling.SetOffsetWidth(1);
    scaling.SetOffsetHeight(2);
    scaling.SetScaleWidth(3);
    scaling.SetScaleHeight(4);
    scaling.ReadFrom(Load(Root(x.Feature("psk:PageScaling", "psk:FitApplicationMediaSizeToPageMediaSize"))));
    EXPECT_EQ(scaling.GetOptionId(), ScalingSchema::FitApplicationMediaSizeToPageMediaSize);
    EXPECT_EQ(scaling.GetOffsetWidth(), 0);
    EXPECT_EQ(scaling.GetScaleWidth(), 0);
    EXPECT_EQ(scaling.GetOffsetHeight(), 2);
    EXPECT_EQ(scaling.GetScaleHeight(), 4);

    // The private fit option is never recognised on reading.
    scaling.ReadFrom(Load(Root(x.Feature("psk:PageScaling", "ns0000:FitApplicationImageableSizeToImageableSize"))));
    // The same object is read a second time. The id of the first read must still stand, which
    // shows that an unrecognised option is passed over and does not reset the object.
    EXPECT_EQ(scaling.GetOptionId(), ScalingSchema::FitApplicationMediaSizeToPageMediaSize);
}

// The old ticket is Custom in every run. Writing CustomSquare must therefore also remove the
// ScaleWidth and ScaleHeight parameters, which it does not write itself, or they would stay behind
// as orphans.
TEST_F(ScalingTest, WritesParameterInitsBeforeTheFeatureAndReplacesTheOldOnes)
{
    struct Case {
        int option;
        std::vector<std::string> scored;
    };
    const Case cases[] = {
        {ScalingSchema::Custom, {"OffsetWidth", "OffsetHeight", "ScaleWidth", "ScaleHeight"}},
        {ScalingSchema::CustomSquare, {"OffsetWidth", "OffsetHeight", "Scale"}},
    };
    for (const Prefixes& p : {Prefixes(), Prefixes{"f", "k", "ns0000"}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(p.psk + " option " + std::to_string(c.option));
            CComPtr<IXMLDOMDocument2> ticket = Load(Referring(p, "Custom", {{"OffsetWidth", "1"}, {"OffsetHeight", "1"},
                                                                           {"ScaleWidth", "1"}, {"ScaleHeight", "1"}}));
            ScalingData scaling(0, c.option);
            scaling.SetOffsetWidth(10);
            scaling.SetOffsetHeight(20);
            // Both scales are equal because the same object settings serve CustomSquare, which
            // refuses unequal ones.
            scaling.SetScaleWidth(90);
            scaling.SetScaleHeight(90);
            scaling.WriteTo(ticket, Scope::Page);

            // The names of all root children are taken in document order after the write. For
            // CustomSquare that makes four: three ParameterInits and then the Feature. For Custom
            // it makes five.
            std::vector<std::string> expectedInits, names = Texts(ticket, "/*/*/@name");
            for (const std::string& name : c.scored) expectedInits.push_back(p.psk + ":PageScaling" + name);
            std::vector<std::string> expectedRoot = expectedInits;
            expectedRoot.push_back(p.psk + ":PageScaling");
            // Comparing whole lists checks order, duplicates and leftovers in one step.
            EXPECT_EQ(names, expectedRoot);
            const std::string option = "/*/f:Feature/f:Option/f:ScoredProperty";
            EXPECT_EQ(Count(ticket, option), long(c.scored.size()));
            for (const std::string& name : c.scored)
                EXPECT_EQ(Text(ticket, option + "[@name='" + p.psk + ":" + name + "']/f:ParameterRef/@name"),
                          p.psk + ":PageScaling" + name);

            // A new object that starts at None closes the round trip: what it reports can only
            // have come from the written ticket.
            ScalingData reread(0, ScalingSchema::None);
            reread.ReadFrom(ticket);
            EXPECT_EQ(reread.GetOptionId(), c.option);
            EXPECT_EQ(reread.GetOffsetWidth(), 10);
            EXPECT_EQ(reread.GetOffsetHeight(), 20);
            EXPECT_EQ(reread.GetScaleWidth(), 90);
            EXPECT_EQ(reread.GetScaleHeight(), 90);
        }
    }
}

// The check has to come before the first edit of the ticket. If the old parameters were removed
// first, a caller that caught the exception would be left with a damaged ticket.
TEST_F(ScalingTest, AnUnequalCustomSquareIsRefusedBeforeTheTicketChanges)
{
    CComPtr<IXMLDOMDocument2> ticket = Load(Referring(Prefixes(), "CustomSquare",
                                                      {{"OffsetWidth", "0"}, {"OffsetHeight", "0"}, {"Scale", "80"}}));
    const std::string before = Save(ticket);
    ScalingData scaling(0, ScalingSchema::CustomSquare);
    // Only the scales differ, 100 against 90. The ticket's own CustomSquare at 80 is valid and
    // must survive.
    scaling.SetScaleWidth(100);
    scaling.SetScaleHeight(90);
    CapturedLog log;
    try {
        scaling.WriteTo(ticket, Scope::Page);
        ADD_FAILURE() << "an unequal CustomSquare must be refused";
    } catch (const std::logic_error& error) {
        // A search instead of an equality check lets the exception carry more text around the
        // message.
        EXPECT_NE(std::string(error.what()).find("CustomSquare needs same values of Width and Height."),
                  std::string::npos);
    }
    EXPECT_TRUE(log.Contains(2, "CustomSquare needs same values of Width and Height."));
    EXPECT_EQ(Save(ticket), before);
}

// Both features keep ParameterInits at the root. Replacing the page scaling may remove only its
// own, so the job count of 3 must still be readable. The reading object starts at 1, so 3 cannot
// be its initial value.
TEST_F(ScalingTest, RewritingThePageScalingKeepsTheCopyCount)
{
    Xml x;
    CComPtr<IXMLDOMDocument2> ticket =
        Load(Root(x.Feature("psk:PageScaling", "psk:None") + x.Init("psk:JobCopiesAllDocuments", "3")));
    ScalingData scaling(0, ScalingSchema::FitApplicationMediaSizeToPageMediaSize);
    scaling.WriteTo(ticket, Scope::Page);
    CopiesData copies(0, -1, 1);
    copies.ReadFrom(ticket);
    EXPECT_EQ(copies.GetCopies(), 3);
}

}  // namespace
}  // namespace features_test
