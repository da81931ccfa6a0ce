/*
 * Compares the PJL text around a print job, byte for byte where it can, with an expected header
 * and trailer. The filter under test writes its header to a string stream and then calls the next
 * link, which puts short marks into the same stream, so one string shows both the text and the
 * order of the calls. A fake configuration supplies the values and can refuse single items: a
 * refused optional item loses its lines, a refused mandatory one ends the header with an exception
 * before the next link is started. A fixed clock keeps the date lines constant, except in the last
 * test, which reads the local time.
 */
#include "PrintStreamFakes.h"

#include "inkforge/rasterfilter/PjlRasterFilter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using inkforge::rasterfilter::PjlRasterFilter;
using pjltest::FakePjlConfiguration;
typedef FakePjlConfiguration::Item Item;

// The header's clock stands still at 18 December 2026, 09:05:07.
class FixedClockPjlRasterFilter : public pjltest::FixedClockPjlRasterFilter {
public:
    // Hour, minute and second lie below ten, so the header has to show zero padding, as in
    // 09:05:07. Day 18 can't be taken for a month, so swapped date fields would show too.
    FixedClockPjlRasterFilter(inkforge::rasterfilter::IRasterFilter* pNext, std::ostream& output,
                              const inkforge::rasterfilter::IPjlConfiguration& configuration)
        : pjltest::FixedClockPjlRasterFilter(pNext, output, configuration, pjltest::MakeTime(2026, 12, 18, 9, 5, 7))
    {
    }
};

// The next link: marks its document calls in the stream it shares with the
// PJL stage.
class MarkingFilter : public inkforge::rasterfilter::IRasterFilter {
public:
    // Keeps only a reference, so the stream has to outlive the filter.
    explicit MarkingFilter(std::ostream& out) : m_out(out) {}
    bool StartDocument() override
    {
        // The call is counted and marked before the result is returned, so a start that reports
        // failure still leaves its mark.
        ++starts;
        m_out << "<job>";
        return startResult;
    }
    bool StartPage(base::imaging::IRasterInformation*, inkforge::rasterfilter::IPageConfiguration*) override
    {
        m_out << "<page>";
        return true;
    }
    bool WriteRasterBlock(base::imaging::IRasterImage*) override { return true; }
    // Returns false, unlike the other page calls, so a test can tell a result passed back from a
    // constant true.
    bool EndPage() override { return false; }
    bool EndDocument() override
    {
        // Throws before the mark is written, so a failing end adds nothing to the stream.
        if (throwAtEnd) throw std::runtime_error("end failed");
        m_out << "<end>";
        return endResult;
    }

    int starts = 0;
    bool startResult = true;
    bool endResult = true;
    bool throwAtEnd = false;

private:
    std::ostream& m_out;
};

// Has to stay above Trailer, which is built from it: globals of one file are initialised in the
// order of their definition.
const std::string Uel = "\x1B%-12345X";
const std::string Trailer = Uel + "@PJL EOJ\r\n";

// The header of the fake configuration as groups of lines; an item the
// configuration refuses drops its own group when it is optional.
struct HeaderLines {
    // The groups stand in the order of output, since the tests compare the joined text as a whole.
    // None marks a group that is never dropped. Lines that come and go together share a group, so
    // refusing ObjectDftValues removes the TDFT, GDFT and IDFT lines at once.
    std::vector<std::pair<Item, std::string>> groups{
        {Item::None, Uel + "@PJL JOB MODE=PRINTER\r\n"},
        {Item::None, "@PJL SET STRINGCODESET=UTF8\r\n"},
        {Item::None, "@PJL COMMENT DATE=12/18/2026\r\n@PJL COMMENT TIME=09:05:07\r\n"},
        {Item::None, "@PJL COMMENT DNAME=Report\r\n"},
        {Item::None, "@PJL SET JOBATTR=\"@LUNA=alice\"\r\n"},
        {Item::None, "@PJL SET JOBATTR=\"@JOAU=alice\"\r\n"},
        {Item::None, "@PJL SET JOBATTR=\"@JOEP=\"\r\n"},
        {Item::None, "@PJL SET JOBATTR=\"@CNAM=PRINTHOST\"\r\n"},
        {Item::None, "@PJL SET QTY=1\r\n@PJL SET COPIES=3\r\n"},
        {Item::None, "@PJL SET RENDERMODE=COLOR\r\n"},
        {Item::None, "@PJL SET RESOLUTION=600\r\n"},
        {Item::None, "@PJL SET BITSPERPIXEL=8\r\n"},
        {Item::None, "@PJL SET JOBATTR=\"@DRDM=RASTER\"\r\n"},
        {Item::None, "@PJL SET JOBATTR=\"@TRCH=ON\"\r\n@PJL SET JOBATTR=\"@APSP=NORMAL\"\r\n"
                     "@PJL SET JOBATTR=\"@MSIP=NORMAL\"\r\n"},
        {Item::None, "@PJL SET JOBATTR=\"@SPSE=AUTO\"\r\n"},
        {Item::None, "@PJL SET OUTBIN=NORMAL\r\n"},
        {Item::None, "@PJL SET JOBATTR=\"@PODR=NORMAL\"\r\n"},
        {Item::LetterHeadDuplex, "@PJL SET JOBATTR=\"@DDPM=AUTO\"\r\n"},
        {Item::TrappingMode, "@PJL SET JOBATTR=\"@TRAP=OFF\"\r\n"},
        {Item::EdgeEnhanceMode, "@PJL SET RET=ON\r\n"},
        {Item::ObjectDftValues, "@PJL SET JOBATTR=\"@TDFT=2\"\r\n@PJL SET JOBATTR=\"@GDFT=2\"\r\n"
                                "@PJL SET JOBATTR=\"@IDFT=2\"\r\n"},
        {Item::OptionalJobAttributes, "@PJL SET JOBATTR=\"@IMGP=1\"\r\n"},
        {Item::OptionalSetCommands, "@PJL SET ECONOMODE=OFF\r\n"},
        {Item::None, "@PJL ENTER LANGUAGE=BRIX\r\n"},
    };

    // Joins the groups whose item isn't refused; an empty list gives the full header. Refusing
    // TrappingMode, for example, loses just the TRAP line. A mandatory item has no group of its
    // own and would change nothing here.
    std::string Without(const std::vector<Item>& refused) const
    {
        std::string text;
        for (const auto& group : groups) {
            bool dropped = false;
            for (Item item : refused) dropped = dropped || (group.first != Item::None && group.first == item);
            if (!dropped) text += group.second;
        }
        return text;
    }
};

class PjlHeaderTest : public ::testing::Test {
protected:
    // The stream and the configuration come first because m_next and m_pjl refer to them, and
    // m_next comes before m_pjl, which calls it.
    std::ostringstream m_out;
    FakePjlConfiguration m_configuration;
    MarkingFilter m_next{m_out};
    FixedClockPjlRasterFilter m_pjl{&m_next, m_out, m_configuration};
};

TEST_F(PjlHeaderTest, HeaderWithEveryItemThenTheJob)
{
    ASSERT_TRUE(m_pjl.StartDocument());
    // The mark follows the ENTER line directly: the next link starts only once the header is
    // complete.
    EXPECT_EQ(m_out.str(), HeaderLines().Without({}) + "<job>");
}

TEST_F(PjlHeaderTest, RefusedOptionalItemsAreLeftOut)
{
    // The last case refuses several items together but not OptionalJobAttributes, so the IMGP line
    // must survive between groups that are gone.
    const std::vector<std::vector<Item>> refusals{
        {Item::LetterHeadDuplex},
        {Item::TrappingMode},
        {Item::EdgeEnhanceMode},
        {Item::ObjectDftValues},
        {Item::OptionalJobAttributes},
        {Item::OptionalSetCommands},
        {Item::LetterHeadDuplex, Item::TrappingMode, Item::EdgeEnhanceMode, Item::ObjectDftValues,
         Item::OptionalSetCommands},
    };
    for (size_t i = 0; i < refusals.size(); ++i) {
        // Every case needs its own stream and filters, because the output is compared from its
        // first byte.
        std::ostringstream out;
        FakePjlConfiguration configuration;
        configuration.refused = refusals[i];
        MarkingFilter next(out);
        FixedClockPjlRasterFilter pjl(&next, out, configuration);
        ASSERT_TRUE(pjl.StartDocument()) << "case " << i;
        EXPECT_EQ(out.str(), HeaderLines().Without(refusals[i]) + "<job>") << "case " << i;
    }
}

TEST_F(PjlHeaderTest, RefusedMandatoryItemEndsTheHeader)
{
    // EnterLanguage is absent because its refusal surfaces as a different exception, checked in
    // the next test.
    const std::vector<Item> mandatory{
        Item::StringCodeSet, Item::DocumentName, Item::LoginUserName, Item::JobOwnerName, Item::JobOwnerPassword,
        Item::ComputerName,  Item::Copies,       Item::CollateType,   Item::ColorMode,    Item::Resolution,
        Item::BitsPerPixel,  Item::DecomposeMode, Item::PaperType,    Item::TrayIndex,    Item::SubstituteTray,
        Item::OutputBin,     Item::PageOrder,
    };
    for (Item item : mandatory) {
        std::ostringstream out;
        FakePjlConfiguration configuration;
        configuration.refused = {item};
        MarkingFilter next(out);
        FixedClockPjlRasterFilter pjl(&next, out, configuration);
        try {
            pjl.StartDocument();
            ADD_FAILURE() << "item " << item << " was left out";
        } catch (const std::logic_error& e) {
            // The message tells the converted refusal from any other logic_error. The
            // configuration's own exception must not come through as it is.
            EXPECT_NE(std::string(e.what()).find("IPjlConfiguration's function which should not throw "
                                                 "NotSupportedException throws that."),
                      std::string::npos)
                << e.what();
        }
        // Lines ahead of the refused item may already be in the stream, so the checks are that the
        // language was never entered and no job was started.
        EXPECT_EQ(next.starts, 0) << "item " << item;
        EXPECT_EQ(out.str().find("ENTER LANGUAGE"), std::string::npos) << "item " << item;
    }
}

TEST_F(PjlHeaderTest, EnterLanguageIsMandatoryToo)
{
    m_configuration.refused = {Item::EnterLanguage};
    // Here the configuration's exception reaches the caller unchanged instead of becoming a
    // logic_error with a message of its own.
    EXPECT_THROW(m_pjl.StartDocument(), base::exception::NotSupportedException);
    EXPECT_EQ(m_next.starts, 0);
}

TEST_F(PjlHeaderTest, ValueRefusedByTheWriterEndsTheHeader)
{
    // The good attribute stands before the empty one, so its line is already out when the writer
    // refuses the second. Written text isn't taken back.
    m_configuration.attributes = {L"@A=1", L""};
    try {
        m_pjl.StartDocument();
        ADD_FAILURE() << "an empty attribute text was written";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "pData is empty.");
    }
    EXPECT_EQ(m_next.starts, 0);
    EXPECT_NE(m_out.str().find("@PJL SET JOBATTR=\"@A=1\"\r\n"), std::string::npos);
}

TEST_F(PjlHeaderTest, NextLinksResultIsPassedBack)
{
    m_next.startResult = false;
    EXPECT_FALSE(m_pjl.StartDocument());
    EXPECT_FALSE(m_pjl.EndPage());
    // The null pointers go straight through to the next link, so the PJL stage must not look into
    // them. It also passes the page on although the start was reported as failed.
    EXPECT_TRUE(m_pjl.StartPage(nullptr, nullptr));
    EXPECT_EQ(m_out.str(), HeaderLines().Without({}) + "<job><page>");
}

TEST_F(PjlHeaderTest, TrailerFollowsTheJobEndWhateverItsResult)
{
    ASSERT_TRUE(m_pjl.EndDocument());
    EXPECT_EQ(m_out.str(), "<end>" + Trailer);
    // Empties the stream so that the second comparison sees the output of the second call alone.
    m_out.str("");
    m_next.endResult = false;
    EXPECT_FALSE(m_pjl.EndDocument());
    EXPECT_EQ(m_out.str(), "<end>" + Trailer);
}

TEST_F(PjlHeaderTest, NoTrailerWhenTheJobEndThrows)
{
    m_next.throwAtEnd = true;
    EXPECT_THROW(m_pjl.EndDocument(), std::runtime_error);
    // With a throwing end the next link writes no mark, so an empty stream means that the trailer
    // was skipped as well.
    EXPECT_EQ(m_out.str(), "");
}

TEST_F(PjlHeaderTest, TwoDocumentsGiveTwoCompleteJobs)
{
    // The same filter object serves both documents, so nothing from the first job may change or
    // shorten the second.
    for (int document = 0; document < 2; ++document) {
        ASSERT_TRUE(m_pjl.StartDocument());
        ASSERT_TRUE(m_pjl.EndDocument());
    }
    std::string job = HeaderLines().Without({}) + "<job><end>" + Trailer;
    EXPECT_EQ(m_out.str(), job + job);
}

TEST_F(PjlHeaderTest, CollatedAndUncollatedCopies)
{
    struct Case {
        std::int32_t collateType;
        std::string lines;
    };
    // The configuration asks for 3 copies: collate type 0 puts the 3 into COPIES, type 1 writes
    // COPIES=1. QTY is 1 in both cases.
    const std::vector<Case> cases{{0, "@PJL SET QTY=1\r\n@PJL SET COPIES=3\r\n"},
                                  {1, "@PJL SET QTY=1\r\n@PJL SET COPIES=1\r\n"}};
    for (const Case& c : cases) {
        std::ostringstream out;
        FakePjlConfiguration configuration;
        configuration.collateType = c.collateType;
        MarkingFilter next(out);
        FixedClockPjlRasterFilter pjl(&next, out, configuration);
        ASSERT_TRUE(pjl.StartDocument());
        // The neighbouring CNAM and RENDERMODE lines are part of the search, so nothing else may
        // stand between them and the copy lines.
        EXPECT_NE(out.str().find("@PJL SET JOBATTR=\"@CNAM=PRINTHOST\"\r\n" + c.lines + "@PJL SET RENDERMODE="),
                  std::string::npos)
            << c.collateType;
    }
}

TEST_F(PjlHeaderTest, NamesThatFailTheirChecks)
{
    // A document name with a tab loses its whole DNAME line, while a blank user and an empty owner
    // are replaced by UnknownUser. The computer name of 33 characters becomes UnknownHost; it
    // isn't shortened. None of these ends the header.
    m_configuration.document = L"tab\there";
    m_configuration.user = L"   ";
    m_configuration.owner = L"";
    m_configuration.computer = std::wstring(33, L'H');
    ASSERT_TRUE(m_pjl.StartDocument());
    std::string expected = HeaderLines().Without({});
    // Changes the first match only. The assertion inside leaves just this lambda, so a text that
    // isn't found marks the test as failed but lets it run on.
    auto replace = [&](const std::string& from, const std::string& to) {
        size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("@PJL COMMENT DNAME=Report\r\n", "");
    replace("@LUNA=alice", "@LUNA=UnknownUser");
    replace("@JOAU=alice", "@JOAU=UnknownUser");
    replace("@CNAM=PRINTHOST", "@CNAM=UnknownHost");
    EXPECT_EQ(m_out.str(), expected + "<job>");
}

TEST_F(PjlHeaderTest, CodeSetOfTheConfigurationEncodesTheNames)
{
    // The C locale's character set (ASCII) stands for the ANSI code page here.
    struct Case {
        std::int32_t codeSet;
        std::string codeSetLine;
        std::string name;
    };
    // The letter U+00E9 takes the two bytes C3 A9 in UTF-8. ASCII has no such letter, so each one
    // becomes a single question mark.
    const std::vector<Case> cases{
        {0, "@PJL SET STRINGCODESET=UTF8\r\n", "r\xC3\xA9sum\xC3\xA9"},
        {1, "@PJL SET STRINGCODESET=ASCII\r\n", "r?sum?"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        FakePjlConfiguration configuration;
        configuration.codeSet = c.codeSet;
        configuration.document = L"r\u00e9sum\u00e9";
        configuration.user = L"Z\u00e9";
        MarkingFilter next(out);
        FixedClockPjlRasterFilter pjl(&next, out, configuration);
        ASSERT_TRUE(pjl.StartDocument());
        std::string header = out.str();
        // The code set line has to come right after the JOB line, ahead of the names that are
        // encoded with it.
        EXPECT_NE(header.find(Uel + "@PJL JOB MODE=PRINTER\r\n" + c.codeSetLine + "@PJL COMMENT DATE="),
                  std::string::npos)
            << c.codeSet;
        EXPECT_NE(header.find("@PJL COMMENT DNAME=" + c.name + "\r\n"), std::string::npos) << c.codeSet;
        std::string user = c.codeSet == 0 ? "Z\xC3\xA9" : "Z?";
        EXPECT_NE(header.find("\"@LUNA=" + user + "\""), std::string::npos) << c.codeSet;
    }
}

TEST_F(PjlHeaderTest, DateAndTimeComeFromTheLocalClock)
{
    std::ostringstream out;
    FakePjlConfiguration configuration;
    MarkingFilter next(out);
    // Uses the filter itself, without the fixed clock of the other tests.
    PjlRasterFilter pjl(&next, out, configuration);
    SYSTEMTIME before = {};
    // Read before the header is written, so the date in the header is this one or a later one.
    GetLocalTime(&before);
    ASSERT_TRUE(pjl.StartDocument());
    char date[64];
    std::snprintf(date, sizeof date, "@PJL COMMENT DATE=%02d/%02d/%04d\r\n", before.wMonth, before.wDay, before.wYear);
    // The test may run across midnight; the date then is the next day's.
    if (out.str().find(date) == std::string::npos) {
        SYSTEMTIME after = {};
        GetLocalTime(&after);
        std::snprintf(date, sizeof date, "@PJL COMMENT DATE=%02d/%02d/%04d\r\n", after.wMonth, after.wDay,
                      after.wYear);
    }
    EXPECT_NE(out.str().find(date), std::string::npos) << out.str();
    // Only the presence of the time is checked, as the clock may move on between the reading above
    // and the header.
    EXPECT_NE(out.str().find("@PJL COMMENT TIME="), std::string::npos);
}

}  // namespace
