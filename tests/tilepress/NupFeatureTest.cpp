// The N-up features read from PrintTickets: pages per sheet from the job and
// document keywords, the presentation order and the cell border under the
// driver's fixed private prefix, and their scopes.
#include "../features/FeatureTestSupport.h"

#include "base/exception/NotImplementedException.h"
#include "base/exception/NotSupportedException.h"
#include "base/xps/printschema/NupData.h"
#include "base/xps/printschema/NupDirectionData.h"
#include "base/xps/printschema/PrintNupBorderData.h"

#include <stdexcept>

namespace {

using namespace base::xps::printschema;
using features_test::CapturedLog;
using features_test::Load;
using features_test::Root;
using features_test::Xml;

// Feeds small PrintTickets to the three N-up feature classes and compares the getters with the
// expected value and scope. Each reading test builds markup with the Xml helper, passes it through
// Root and Load to ReadFrom, and starts from an object whose constructor arguments set the state
// that an unusable or absent feature must leave alone. The document keyword outranks the job
// keyword wherever it stands in the ticket. Refused counts and scopes are checked by exception
// and, where one is expected, by the captured log message.
class NupFeatureTest : public features_test::FeatureTest {
protected:
    // A Nup feature whose option carries PagesPerSheet.
    std::string Nup(const std::string& keyword, const std::string& count) const
    {
        // The keyword is passed bare and gets its prefix here. The count goes in as raw text,
        // which lets the tests write values such as "four" or " 16 ".
        return x.FeatureRaw("psk:" + keyword,
                            "<psf:Option>" + x.Scored("psk:PagesPerSheet", x.Value(count)) + "</psf:Option>");
    }
    Xml x;
};

TEST_F(NupFeatureTest, PagesPerSheetFromJobAndDocument)
{
    struct Case {
        const char* what;
        std::string content;
        // A featureId of -1 marks the row whose ticket has no Nup feature; the id is not compared
        // for it.
        int pages, featureId;
        Scope scope;
    };
    const Case cases[] = {
        {"job only", Nup("JobNUpAllDocumentsContiguously", "4"), 4, 0, Scope::Job},
        {"document only", Nup("DocumentNUp", "9"), 9, 1, Scope::Document},
        {"document wins over job", Nup("JobNUpAllDocumentsContiguously", "4") + Nup("DocumentNUp", "2"), 2, 1,
         Scope::Document},
        {"document first in the ticket still wins",
         Nup("DocumentNUp", "2") + Nup("JobNUpAllDocumentsContiguously", "4"), 2, 1, Scope::Document},
        {"none keeps the count", x.Feature("psk:PageMediaSize", "psk:ISOA4"), 6, -1, Scope::None},
        {"a count that is no number keeps the count", Nup("DocumentNUp", "four"), 6, 1, Scope::Document},
        {"blanks round the number", Nup("DocumentNUp", " 16 "), 16, 1, Scope::Document},
        {"zero is read (no layout has it)", Nup("DocumentNUp", "0"), 0, 1, Scope::Document},
        {"largest 16-bit count", Nup("DocumentNUp", "65535"), 65535, 1, Scope::Document},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No row puts a 6 in its ticket, so a result of 6 can only be the starting count left in
        // place.
        NupData nup(-1, -1, 6);
        nup.ReadFrom(Load(Root(c.content)));
        EXPECT_EQ(nup.GetPagesPerSheet(), c.pages);
        EXPECT_EQ(nup.GetScope(), c.scope);
        if (c.featureId >= 0) {
            EXPECT_EQ(nup.GetFeatureId(), c.featureId);
        }
    }
}

TEST_F(NupFeatureTest, NegativeOrOversizedCountFailsTheTicket)
{
    struct Case {
        const char* count;
        const char* message;
    };
    // The largest accepted count is 65535. The last row does not fit in 64 bits either, so the
    // number conversion itself overflows and still has to end in the same message.
    const Case cases[] = {
        {"-1", "PagesPerSheet is negative. invalid printticket format."},
        // Kept in 16 bits, 65538 would silently become 2 pages per sheet.
        {"65538", "PagesPerSheet is too large. invalid printticket format."},
        {"99999999999999999999", "PagesPerSheet is too large. invalid printticket format."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Created before the read to catch what ReadFrom logs, and anew for each row so that an
        // earlier row's message cannot satisfy this one.
        CapturedLog log;
        NupData nup(-1, -1, 4);
        try {
            // Reaching the next statement means nothing was thrown. An exception of another type
            // passes the catch below and fails the test as well.
            nup.ReadFrom(Load(Root(Nup("JobNUpAllDocumentsContiguously", c.count))));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        EXPECT_TRUE(log.Contains(2, c.message));
        // The count must be checked before it is stored: a refused ticket leaves the object at its
        // starting 4.
        EXPECT_EQ(nup.GetPagesPerSheet(), 4);
    }
}

TEST_F(NupFeatureTest, NupHasNoOptionsAndTwoScopes)
{
    NupData nup;
    EXPECT_THROW(nup.GetOptionTable(), base::exception::NotImplementedException);
    // These are the ids the first test expects after reading: 0 for the job keyword, 1 for the
    // document keyword.
    EXPECT_EQ(nup.GetFeatureIdOfScope(Scope::Job), 0);
    EXPECT_EQ(nup.GetFeatureIdOfScope(Scope::Document), 1);
    EXPECT_THROW(nup.GetFeatureIdOfScope(Scope::Page), base::exception::NotSupportedException);
    EXPECT_EQ(nup.GetScope(), Scope::None);
}

TEST_F(NupFeatureTest, WriteToSetsTheCountOfEachKeywordPresent)
{
    CComPtr<IXMLDOMDocument2> ticket =
        Load(Root(Nup("JobNUpAllDocumentsContiguously", "1") + Nup("DocumentNUp", "2")));
    NupData nup(0, -1, 8);
    // Job scope is passed, yet both keywords in the ticket are updated, from 1 and 2 to 8 and 8.
    nup.WriteTo(ticket, Scope::Job);
    NupData reread(-1, -1, 1);
    reread.ReadFrom(ticket);
    EXPECT_EQ(reread.GetPagesPerSheet(), 8);
    // Reading back shows only the document value, since that one wins. Looking at the texts proves
    // the job value changed too.
    EXPECT_EQ(features_test::Texts(ticket, "//f:ScoredProperty/f:Value"), (std::vector<std::string>{"8", "8"}));
}

TEST_F(NupFeatureTest, PresentationOrderUnderTheFixedPrefix)
{
    // The position in this array is the expected option id, so the order of the names matters:
    // RightorBottom is 0, TopLeft is 9.
    const char* const names[] = {"RightorBottom", "LeftorTop",  "RightBottom", "BottomRight", "LeftBottom",
                                 "BottomLeft",    "RightTop",   "TopRight",    "LeftTop",     "TopLeft"};
    for (int id = 0; id < 10; ++id) {
        SCOPED_TRACE(names[id]);
        NupDirectionData direction(0, 2);
        direction.ReadFrom(
            Load(Root(x.Feature("ns0000:JobNUpContiguouslyPresentationOrder", std::string("ns0000:") + names[id]))));
        EXPECT_EQ(direction.GetOptionId(), id);
        EXPECT_EQ(direction.GetScope(), Scope::Job);
    }
    // An unknown order, or the standard keyword, keeps the previous one.
    for (const std::string& content :
         {x.Feature("ns0000:JobNUpContiguouslyPresentationOrder", "ns0000:Spiral"),
          x.Feature("psk:JobNUpContiguouslyPresentationOrder", "psk:TopLeft")}) {
        // Option 7 is TopRight. Had the standard keyword been accepted, its TopLeft would show up
        // as 9.
        NupDirectionData direction(0, 7);
        direction.ReadFrom(Load(Root(content)));
        EXPECT_EQ(direction.GetOptionId(), 7);
    }
}

TEST_F(NupFeatureTest, BorderOnAndOff)
{
    PrintNupBorderData border(0, 0);
    border.ReadFrom(Load(Root(x.Feature("ns0000:JobPrintNupBorder", "ns0000:ON"))));
    EXPECT_EQ(border.GetOptionId(), PrintNupBorderSchema::ON);
    // Read into the same object, so OFF has to replace the ON stored just before.
    border.ReadFrom(Load(Root(x.Feature("ns0000:JobPrintNupBorder", "ns0000:OFF"))));
    EXPECT_EQ(border.GetOptionId(), PrintNupBorderSchema::OFF);
    EXPECT_EQ(border.GetScope(), Scope::Job);
}

TEST_F(NupFeatureTest, JobOnlyScopesRefuseOthers)
{
    NupDirectionData direction(0, 2);
    PrintNupBorderData border(0, 0);
    EXPECT_EQ(direction.GetFeatureIdOfScope(Scope::Job), 0);
    EXPECT_EQ(border.GetFeatureIdOfScope(Scope::Job), 0);
    for (Scope scope : {Scope::Document, Scope::Page, Scope::None}) {
        {
            // The inner block ends this capture before the next one starts. The direction feature
            // refuses a scope without logging, while the border feature logs its name and the
            // reason.
            CapturedLog log;
            EXPECT_THROW(direction.GetFeatureIdOfScope(scope), base::exception::NotSupportedException);
            EXPECT_EQ(log.Size(), 0u);
        }
        CapturedLog log;
        EXPECT_THROW(border.GetFeatureIdOfScope(scope), base::exception::NotSupportedException);
        EXPECT_TRUE(log.Contains(2, "PrintNupBorderData"));
        EXPECT_TRUE(log.Contains(2, "this scope is not supported in this feature."));
    }
    EXPECT_EQ(PrintNupBorderData(-1, -1).GetScope(), Scope::None);
    // Feature id 1 means the document for the page count, but the direction knows only id 0, the
    // job, so 1 gives no scope.
    EXPECT_EQ(NupDirectionData(1, 0).GetScope(), Scope::None);
}

}  // namespace
