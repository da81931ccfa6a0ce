// The layout filters' print-schema features on fixture tickets: read,
// written, removed; scopes; the poster grid, the image-rotation lists and the
// output-paper table.
#include "../features/FeatureTestSupport.h"

#include "base/exception/NotSupportedException.h"
#include "base/xps/printschema/BookletBindDirectionData.h"
#include "base/xps/printschema/BookletData.h"
#include "base/xps/printschema/ImageRotationData.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "base/xps/printschema/OutputPDLTypeData.h"
#include "base/xps/printschema/OutputPaperData.h"
#include "base/xps/printschema/PosterData.h"
#include "base/xps/printschema/PosterSizeData.h"
#include "base/xps/printschema/PrintCropLinesData.h"

#include <functional>
#include <memory>

using namespace features_test;
using namespace base::xps::printschema;

namespace {

// Drives the print-schema feature classes with small tickets built in memory: a ticket is read
// into an object, and the object's ids, scope, sizes or lists are checked, as is what it writes
// back. One table of subjects feeds the tests that hold for all simple features, while the poster
// grid, the rotation lists and the output paper have tests of their own. The private prefix is
// static state of the schema handler, so the fixture sets it before each test and puts "ns0000"
// back afterwards. Tickets must be built through the fixture so that they use the same prefix as
// the handler.
struct Subject {
    const char* feature;  // qualified as in the ticket
    // Listed in id order: the position of a name is the option id expected after reading it.
    std::vector<std::string> options;
    // A factory and not an object, so that each step can start from a fresh instance with nothing
    // left over from an earlier read.
    std::function<std::shared_ptr<IPrintSchemaOperation>()> make;
    // The scope the object must report once it has read its feature, which need not match the
    // name: JobPosterSize reports Page.
    Scope scope;
    // True if the Document and Page scopes are accepted as well as Job; None is refused either
    // way.
    bool anyScope;
    // Whether a refused scope is also written to the log, besides the exception that is thrown in
    // both cases.
    bool logsRefusal;
};

// Rows that start with "brx" can be read only while the fixture's prefix is set; the "ns0000" rows
// do not depend on it.
std::vector<Subject> Subjects()
{
    return {
        {"ns0000:JobBooklet", {"ns0000:OFF", "ns0000:ON"}, [] { return std::make_shared<BookletData>(); }, Scope::Job,
         false, true},
        {"ns0000:JobBookletBindDirection", {"ns0000:LEFTTOP", "ns0000:RIGHTBOTTOM"},
         [] { return std::make_shared<BookletBindDirectionData>(); }, Scope::Job, false, false},
        {"ns0000:JobPoster", {"ns0000:OFF", "ns0000:ON"}, [] { return std::make_shared<PosterData>(); }, Scope::Job,
         false, true},
        {"ns0000:JobPosterSize", {"ns0000:_2X2", "ns0000:_3X3", "ns0000:_4X4"},
         [] { return std::make_shared<PosterSizeData>(); }, Scope::Page, true, false},
        {"ns0000:JobPrintCropLines", {"ns0000:OFF", "ns0000:ON"},
         [] { return std::make_shared<PrintCropLinesData>(); }, Scope::Job, false, true},
        {"brx:JobImageRotation", {"brx:Off", "brx:Rotation"}, [] { return std::make_shared<ImageRotationData>(); },
         Scope::Job, false, true},
        {"brx:JobOutputPDLType", {"brx:Brix", "brx:Pclxl"}, [] { return std::make_shared<OutputPDLTypeData>(); },
         Scope::Job, false, false},
    };
}

// The driver's configured private prefix differs from the fixed "ns0000".
class LayoutFeaturesTest : public FeatureTest {
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        PrintSchemaHandler::SetPrivatePrefix(CComBSTR(L"brx"));
        // Kept equal to the handler's prefix, because the ticket root is built from this value. If
        // the two differed, the private features would not be found.
        m_prefixes.priv = "brx";
    }
    void TearDown() override
    {
        // The prefix outlives the fixture, so without this line later tests in the same process
        // would run with "brx".
        PrintSchemaHandler::SetPrivatePrefix(CComBSTR(L"ns0000"));
        FeatureTest::TearDown();
    }
    CComPtr<IXMLDOMDocument2> TicketWith(const std::string& features) { return Load(Root(features, m_prefixes)); }

    Prefixes m_prefixes;
    Xml x;
};

TEST_F(LayoutFeaturesTest, EachOptionIsReadWrittenAndRemoved)
{
    for (const Subject& s : Subjects()) {
        for (size_t i = 0; i < s.options.size(); ++i) {
            std::shared_ptr<IPrintSchemaOperation> read = s.make();
            CComPtr<IXMLDOMDocument2> ticket = TicketWith(x.Feature(s.feature, s.options[i]));
            ASSERT_TRUE(ticket);
            EXPECT_TRUE(read->HasFeature(ticket)) << s.feature;
            read->ReadFrom(ticket);
            EXPECT_EQ(read->GetFeatureId(), 0) << s.feature;
            EXPECT_EQ(read->GetOptionId(), int(i)) << s.feature << " " << s.options[i];
            EXPECT_EQ(read->GetScope(), s.scope) << s.feature;

            // Written into an empty ticket and read back by a fresh object.
            CComPtr<IXMLDOMDocument2> written = TicketWith("");
            // The object that was just read does the writing, so the option has to survive the
            // whole way from one ticket to the other. The class picks the scope itself.
            read->WriteToDefaultScope(written);
            EXPECT_EQ(Text(written, std::string("//f:Feature[@name='") + s.feature + "']/f:Option/@name"),
                      s.options[i]);
            // A fresh object proves that the id comes from the written ticket and not from memory.
            std::shared_ptr<IPrintSchemaOperation> reread = s.make();
            reread->ReadFrom(written);
            EXPECT_EQ(reread->GetOptionId(), int(i)) << s.feature;

            read->RemoveFrom(written);
            EXPECT_FALSE(read->HasFeature(written)) << s.feature;
        }
        // An option the table lacks leaves the object as it was.
        std::shared_ptr<IPrintSchemaOperation> kept = s.make();
        // Ids are set by hand first, so that an unchanged object can be told from one that was
        // reset. Option 1 exists for every subject.
        kept->SetFeatureId(0);
        kept->SetOptionId(1);
        // Keeps the prefix with its colon: "ns0000:JobPoster" gives "ns0000:", so "ns0000:Bogus"
        // has a valid namespace and only its local name is unknown.
        std::string prefix = std::string(s.feature).substr(0, std::string(s.feature).find(':') + 1);
        kept->ReadFrom(TicketWith(x.Feature(s.feature, prefix + "Bogus")));
        EXPECT_EQ(kept->GetOptionId(), 1) << s.feature;
    }
}

TEST_F(LayoutFeaturesTest, PrivateFeaturesFollowTheConfiguredPrefixAndFixedOnesDoNot)
{
    ImageRotationData rotation;
    // The local names are right and only the prefix is wrong. Scope None then shows that nothing
    // was read, as it is also the value of a new object.
    rotation.ReadFrom(TicketWith(x.Feature("ns0000:JobImageRotation", "ns0000:Rotation")));
    EXPECT_EQ(rotation.GetScope(), Scope::None);  // not read: the feature is under the configured prefix
    BookletData booklet;
    booklet.ReadFrom(TicketWith(x.Feature("brx:JobBooklet", "brx:ON")));
    EXPECT_EQ(booklet.GetScope(), Scope::None);  // not read: the feature is under the fixed prefix
}

TEST_F(LayoutFeaturesTest, ScopesOutsideAFeatureAreRefusedAndLoggedWhereMarked)
{
    for (const Subject& s : Subjects()) {
        std::shared_ptr<IPrintSchemaOperation> op = s.make();
        EXPECT_EQ(op->GetScope(), Scope::None) << s.feature;
        EXPECT_EQ(op->GetFeatureIdOfScope(Scope::Job), 0) << s.feature;
        // None is refused by every subject, even by those that accept any real scope.
        std::vector<Scope> refused = {Scope::None};
        if (s.anyScope) {
            EXPECT_EQ(op->GetFeatureIdOfScope(Scope::Document), 0);
            EXPECT_EQ(op->GetFeatureIdOfScope(Scope::Page), 0);
        } else {
            refused.push_back(Scope::Document);
            refused.push_back(Scope::Page);
        }
        for (Scope scope : refused) {
            // A new capture for each scope, so that a message logged for the previous one is not
            // counted again.
            CapturedLog log;
            try {
                op->GetFeatureIdOfScope(scope);
                ADD_FAILURE() << s.feature;
            } catch (const base::exception::NotSupportedException& error) {
                EXPECT_STREQ(error.what(), "this scope is not supported in this feature.");
            }
            // Compared with the flag instead of merely expected, so an unmarked feature that
            // starts to log fails too.
            EXPECT_EQ(log.Contains(2, "this scope is not supported in this feature."), s.logsRefusal) << s.feature;
        }
    }
}

TEST_F(LayoutFeaturesTest, PosterSizeGivesItsGridAndKeepsItForAnUnknownOption)
{
    struct Grid {
        const char* option;
        int sheets, columns, rows;
    } grids[] = {{"ns0000:_2X2", 4, 2, 2}, {"ns0000:_3X3", 9, 3, 3}, {"ns0000:_4X4", 16, 4, 4}};
    // The sheet count is columns times rows, for example 3 x 3 = 9 for _3X3.
    for (const Grid& g : grids) {
        PosterSizeData size;
        size.ReadFrom(TicketWith(x.Feature("ns0000:JobPosterSize", g.option)));
        EXPECT_EQ(size.GetSheetCount(), g.sheets) << g.option;
        EXPECT_EQ(size.GetColumns(), g.columns);
        EXPECT_EQ(size.GetRows(), g.rows);
        // Read into the same object: the unknown _5X5 must leave the count from the first read,
        // such as 4 after _2X2.
        size.ReadFrom(TicketWith(x.Feature("ns0000:JobPosterSize", "ns0000:_5X5")));
        EXPECT_EQ(size.GetSheetCount(), g.sheets) << g.option;
    }
    PosterSizeData set(0, 0);
    set.SetOptionId(PosterSizeSchema::_3X3);
    EXPECT_EQ(set.GetSheetCount(), 9);
    // An id without a grid is stored all the same, while the count stays at 9 from _3X3. After
    // this the id and the grid no longer describe the same option.
    set.SetOptionId(7);
    EXPECT_EQ(set.GetSheetCount(), 9);
    EXPECT_EQ(set.GetOptionId(), 7);
}

TEST_F(LayoutFeaturesTest, ImageRotationListsChooseByInputBin)
{
    // Covers both ways to give several sizes, commas within one value and several values in one
    // property, with an empty item in the middle and one at the end.
    std::string inner = x.Property("brx:Auto", x.Value("ISOA4,,NorthAmericaLetter", "xsd:string")) +
                        x.Property("brx:Bypass", x.Value("ISOA5", "xsd:string") + x.Value("ISOA3,", "xsd:string"));
    ImageRotationData rotation;
    rotation.ReadFrom(TicketWith(x.Feature("brx:JobImageRotation", "brx:Rotation", inner)));
    EXPECT_EQ(rotation.GetOptionId(), ImageRotationSchema::Rotation);
    // The empty item between the two commas is dropped, so three pieces give two entries.
    EXPECT_EQ(rotation.GetAutoList(), (std::vector<std::wstring>{L"ISOA4", L"NorthAmericaLetter"}));
    EXPECT_EQ(rotation.GetBypassList(), (std::vector<std::wstring>{L"ISOA5", L"ISOA3"}));
    EXPECT_TRUE(rotation.GetTray1List().empty());

    // The second argument is the input bin and decides which list is searched. Bins 0 and 5 find
    // ISOA4 in the Auto list, and bin 1 searches Bypass, which holds ISOA5 and ISOA3 but not
    // ISOA4.
    EXPECT_TRUE(rotation.IsListedForMediaSize(MediaSizeSchema::ISOA4, 0));
    EXPECT_TRUE(rotation.IsListedForMediaSize(MediaSizeSchema::ISOA4, 5));
    EXPECT_FALSE(rotation.IsListedForMediaSize(MediaSizeSchema::ISOA4, 6));
    EXPECT_FALSE(rotation.IsListedForMediaSize(MediaSizeSchema::ISOA4, 1));
    EXPECT_TRUE(rotation.IsListedForMediaSize(MediaSizeSchema::ISOA5, 1));
    EXPECT_FALSE(rotation.IsListedForMediaSize(MediaSizeSchema::ISOA5, 7));  // Tray2 has no list here
    // An unknown media size is simply not listed; it is no error.
    EXPECT_FALSE(rotation.IsListedForMediaSize(-1, 0));
    // The output-paper query searches the same lists: for bin 0 it finds NorthAmericaLetter under
    // Auto and misses ISOA5, which is only under Bypass.
    EXPECT_TRUE(rotation.IsListedForOutputPaper(MediaSizeSchema::NorthAmericaLetter, 0));
    EXPECT_FALSE(rotation.IsListedForOutputPaper(MediaSizeSchema::ISOA5, 0));
}

TEST_F(LayoutFeaturesTest, OutputPaperTableFollowsTheMediaSizes)
{
    const OutputPaperSchema::Table& table = OutputPaperSchema::GetTable();
    // The keys are -1 and 1 to 191, which makes 192 entries with no entry for 0.
    EXPECT_EQ(table.size(), 192u);
    EXPECT_EQ(table.count(0), 0u);
    EXPECT_EQ(FindOutputPaperById(-1)->m_name, L"OptionUnknown");
    EXPECT_EQ(FindOutputPaperById(1)->m_name, L"SameAsPaperSize");
    EXPECT_EQ(FindOutputPaperById(1)->m_width, 0);
    EXPECT_EQ(FindOutputPaperById(2)->m_name, L"ISOA0");
    EXPECT_EQ(FindOutputPaperById(2)->m_height, 1189000);
    EXPECT_EQ(FindOutputPaperById(191)->m_name, L"Kakugata3Rotated");
    EXPECT_EQ(FindOutputPaperById(191)->m_width, 235000);
    // An id past the end gives the unknown entry, so the result can be dereferenced without a null
    // check.
    EXPECT_EQ(FindOutputPaperById(192)->m_id, -1);
    for (const auto& entry : table) EXPECT_EQ(entry.second->m_namespace, SchemaNamespace::FixedPrivate);
    EXPECT_EQ(OutputPaperOption::Instance().GetQnames().size(), 192u);
    // The unknown option takes index 0, the place that id 0 leaves free. From 1 on, index and id
    // are therefore equal, as with ISOA4 at 9.
    EXPECT_EQ(OutputPaperOption::Instance().IndexOf(SchemaNamespace::FixedPrivate, L"OptionUnknown"), 0);
    EXPECT_EQ(OutputPaperOption::Instance().IndexOf(SchemaNamespace::FixedPrivate, L"ISOA4"), 9);
    // The search allows a small deviation: ISOA4 is 210000 x 297000, and a size that is 300 and
    // 400 larger still finds it.
    EXPECT_EQ(FindOutputPaperBySize(210300, 297400)->m_id, 9);
    // SameAsPaperSize has width 0 in the table, yet a zero size must not be taken for it.
    EXPECT_EQ(FindOutputPaperBySize(0, 0)->m_id, -1);
    EXPECT_EQ(FindOutputPaperBySize(100000, 100000)->m_id, -1);
}

TEST_F(LayoutFeaturesTest, OutputPaperReadsItsSizeFromTheTicketOrTheTable)
{
    OutputPaperData fromTable;
    // The ticket gives no size here, so width and height come from the table entry of ISOA4.
    fromTable.ReadFrom(TicketWith(x.Feature("ns0000:JobOutputPaperSize", "ns0000:ISOA4")));
    EXPECT_EQ(fromTable.GetOptionId(), 9);
    EXPECT_EQ(fromTable.GetWidth(), 210000);
    EXPECT_EQ(fromTable.GetHeight(), 297000);
    EXPECT_EQ(fromTable.GetScope(), Scope::Page);

    // SameAsPaperSize has no usable size in the table, so the ticket has to bring its own.
    std::string sizes = x.Scored("psk:OutputPaperWidth", x.Value("100000")) +
                        x.Scored("psk:OutputPaperHeight", x.Value("150000"));
    OutputPaperData fromTicket;
    fromTicket.ReadFrom(TicketWith(x.Feature("ns0000:JobOutputPaperSize", "ns0000:SameAsPaperSize", sizes)));
    EXPECT_EQ(fromTicket.GetOptionId(), 1);
    EXPECT_EQ(fromTicket.GetWidth(), 100000);
    EXPECT_EQ(fromTicket.GetHeight(), 150000);

    OutputPaperData unknown;
    try {
        // Neither the ticket nor the table gives a size for this option, and reading fails with an
        // exception instead of leaving a size of zero.
        unknown.ReadFrom(TicketWith(x.Feature("ns0000:JobOutputPaperSize", "ns0000:OptionUnknown")));
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unexpected print ticket format. informations lack.");
    }
}

TEST_F(LayoutFeaturesTest, OutputPaperSizeChoosesTheOptionAndIsWrittenWithIt)
{
    OutputPaperData paper(0, 1);
    // The option is the table entry close to the size, but the object keeps the exact numbers it
    // was given: 210300 and not 210000.
    paper.SetSize(210300, 297400);
    EXPECT_EQ(paper.GetOptionId(), 9);
    EXPECT_EQ(paper.GetWidth(), 210300);
    // With no entry close enough the option falls back to 1, SameAsPaperSize, and the size is kept
    // for the ticket.
    paper.SetSize(100000, 100000);
    EXPECT_EQ(paper.GetOptionId(), 1);
    EXPECT_EQ(paper.GetWidth(), 100000);

    // A table option writes its own size.
    paper.SetOptionId(12);  // ISOA5
    // The ticket already holds the feature with ISOA4, so the write has to replace it; the count
    // of 1 below would catch a second copy.
    CComPtr<IXMLDOMDocument2> ticket = TicketWith(x.Feature("ns0000:JobOutputPaperSize", "ns0000:ISOA4"));
    paper.WriteTo(ticket, Scope::Document);
    const std::string option = "//f:Feature[@name='ns0000:JobOutputPaperSize']/f:Option[@name='ns0000:ISOA5']";
    EXPECT_EQ(Count(ticket, "//f:Feature[@name='ns0000:JobOutputPaperSize']"), 1);
    // The table's 148000 is written, not the 100000 that SetSize left in the object before the
    // option changed.
    EXPECT_EQ(Text(ticket, option + "/f:ScoredProperty[@name='psk:OutputPaperWidth']/f:Value"), "148000");
    EXPECT_EQ(Text(ticket, option + "/f:ScoredProperty[@name='psk:OutputPaperHeight']/f:Value"), "210000");
    OutputPaperData reread;
    reread.ReadFrom(ticket);
    EXPECT_EQ(reread.GetOptionId(), 12);
    EXPECT_EQ(reread.GetHeight(), 210000);

    // A table option with another size is refused.
    OutputPaperData mismatch(0, 9);
    // The size in the ticket wins over the table on reading, so the object now holds ISOA4 with 1
    // x 2. Reading accepts this, and the contradiction is refused only when it is written.
    mismatch.ReadFrom(TicketWith(x.Feature("ns0000:JobOutputPaperSize", "ns0000:ISOA4",
                                           x.Scored("psk:OutputPaperWidth", x.Value("1")) +
                                               x.Scored("psk:OutputPaperHeight", x.Value("2")))));
    try {
        mismatch.WriteTo(TicketWith(""), Scope::Page);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "unexpected paper size was specified.");
    }
}

}  // namespace
