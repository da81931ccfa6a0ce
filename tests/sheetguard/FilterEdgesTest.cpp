/*
 * Drives the page validation filter through the edges of its rules: an envelope's imageable area,
 * null parts, absent tickets, a consumer that refuses new parts and the locale's default paper.
 * Apart from the null test, the tests queue a job with StartJob, AddDocument and AddPage, start
 * the filter, and then look at what the consumer received. ProbeFilter takes the place of the
 * fixture's filter where a test calls a handler directly or needs a value from the middle of a
 * run. A second job in one test first goes through TearDown and SetUp, so that its counts start
 * afresh.
 */
#include "FilterHarness.h"

#include "base/xps/printschema/MediaSizeData.h"

#include <cstdlib>
#include <functional>
#include <stdexcept>

using namespace base::xps::printschema;
using namespace sheetguardtest;

namespace {

// Exposes the handlers and the imageable-area step of the filter.
class ProbeFilter : public sheetguard::PageValidateXpsFilter {
public:
    using PageValidateXpsFilter::OnFixedDocument;
    using PageValidateXpsFilter::OnFixedDocumentSequence;
    using PageValidateXpsFilter::OnUnknownPart;
    using PageValidateXpsFilter::OnXpsDocument;

    // One entry for each page that is not null, in the order the pages arrive.
    std::vector<ImageableArea> envelopeAreas;

    void OnFixedPage(IFixedPage** page) override
    {
        // The ticket features are read before the area is asked for, because the area follows the
        // page's orientation: the landscape page must give 229000 x 162000.
        if (page && *page) ReadScopeFeatures(kPTPageScope);
        if (page && *page) envelopeAreas.push_back(GetImageableArea(*FindMediaSizeById(MediaSizeSchema::ISOC5Envelope)));
        // A null page skips the probe's own steps but still reaches the base handler, whose
        // refusal the null test checks.
        PageValidateXpsFilter::OnFixedPage(page);
    }
};

class FilterEdgesTest : public FilterHarness {
protected:
    // Attach takes over the reference the new object starts with, so nothing here releases the
    // probe separately.
    void UseProbe()
    {
        m_filter.Release();
        m_probe = new ProbeFilter;
        m_filter.Attach(m_probe);
    }
    // Owns no reference: it is null until UseProbe and valid only while m_filter holds the object.
    ProbeFilter* m_probe = nullptr;
};

TEST_F(FilterEdgesTest, EnvelopeAreaKeepsTheOriginAndRepeatsItOnTheFarSides)
{
    UseProbe();
    StartJob("", "");
    AddDocument(1, "");
    AddPage(1, 1, PageMarkup(A4Width, A4Height, 10, 10, 10, 10), Orientation("Portrait"));
    AddPage(1, 2, PageMarkup(A4Height, A4Width, 10, 10, 10, 10), Orientation("Landscape"));
    Run();
    ASSERT_EQ(m_probe->envelopeAreas.size(), 2u);
    // Capabilities: origin (4233, 4233) on 162000 x 229000.
    const ImageableArea& portrait = m_probe->envelopeAreas[0];
    EXPECT_EQ(portrait.m_width, 162000);
    EXPECT_EQ(portrait.m_height, 229000);
    // The far sides are the extents less the origin: 162000 - 4233 = 157767 and 229000 - 4233 =
    // 224767.
    EXPECT_EQ(portrait.m_rect, (ImageableRect{4233, 4233, 157767, 224767}));
    const ImageableArea& landscape = m_probe->envelopeAreas[1];
    EXPECT_EQ(landscape.m_width, 229000);
    EXPECT_EQ(landscape.m_height, 162000);
    EXPECT_EQ(landscape.m_rect, (ImageableRect{4233, 4233, 224767, 157767}));
}

TEST_F(FilterEdgesTest, NullPartsAreRefusedByName)
{
    UseProbe();
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {[&] { m_probe->OnXpsDocument(nullptr); }, "pXpsDocument is null."},
        {[&] { m_probe->OnFixedDocumentSequence(nullptr); }, "pFixedDocSequence is null."},
        {[&] { m_probe->OnFixedDocument(nullptr); }, "pFixedDoc is null."},
        {[&] { m_probe->OnFixedPage(nullptr); }, "pFixedPage is null."},
        {[&] { m_probe->OnUnknownPart(nullptr); }, "pUnknown is null."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.call();
            // ADD_FAILURE records the failure and goes on, where FAIL would leave the test and
            // skip the remaining cases.
            ADD_FAILURE() << "accepted a null part";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST_F(FilterEdgesTest, PageWithoutTicketGetsANewOneFromTheEmptyTicket)
{
    StartJob("", "");
    AddDocument(1, Media("ISOA4", 210000, 297000));
    AddPage(1, 1, PageMarkup(A4Width, A4Height, 10, 10, 10, 10), "");
    Run();
    ASSERT_EQ(SentPages().size(), 1u);
    // Without any feed swap or other paper the page keeps having no ticket.
    EXPECT_EQ(TicketUri(SentPages()[0]), "");
    EXPECT_TRUE(m_consumer->newParts.empty());

    TearDown();
    SetUp();
    StartJob("", "");
    // The feed direction comes from the document's ticket.
    AddDocument(1, Media("ISOA4", 210000, 297000) + InputBin("AutoSelect", "LongEdgeFirst"));
    AddPage(1, 1, PageMarkup(A4Width, A4Height, 10, 10, 10, 10), "");
    Run();
    ASSERT_EQ(m_consumer->newParts.size(), 1u);
    // No old ticket lends its name here, so nothing stands between the counter's underscore and
    // the extension.
    EXPECT_GE(CounterInName(m_consumer->newParts[0], "pagevalidator_", "_.xml"), 0);
    CComPtr<IXMLDOMDocument2> ticket = TicketOf(SentPages().at(0));
    ASSERT_TRUE(ticket);
    // Starts from the unknown option, so an ISOA4 answer must come from the ticket.
    MediaSizeData media(*FindMediaSizeById(MediaSizeSchema::OptionUnknown));
    media.ReadFrom(ticket);
    EXPECT_EQ(media.TryGetOptionId(), MediaSizeSchema::ISOA4);
}

TEST_F(FilterEdgesTest, FailedTicketPartFailsTheJob)
{
    StartJob("", "");
    AddDocument(1, "");
    AddPage(1, 1, PageMarkup(A4Width, A4Height, 10, 10, 10, 10),
            Media("ISOA4", 210000, 297000) + InputBin("AutoSelect", "LongEdgeFirst"));
    // Long edge first makes this page need a new ticket, so the refusal strikes in the middle of
    // the page's handling.
    m_consumer->failNewParts = true;
    // Called directly because Run() asserts S_OK. The page must not be sent with its old ticket,
    // and the consumer must still be closed.
    EXPECT_EQ(m_filter->StartOperation(), E_ACCESSDENIED);
    EXPECT_TRUE(SentPages().empty());
    EXPECT_GE(m_consumer->closes, 1);
}

// Sets LC_MEASUREMENT for one test and puts the locale variables back.
class Measurement {
public:
    explicit Measurement(const char* locale)
    {
        // LC_ALL would override LC_MEASUREMENT, so the inherited variables are cleared first.
        // Values are copied into strings before unsetenv; a variable that was not set is not saved
        // and so stays unset afterwards.
        for (const char* name : {"LC_ALL", "LC_MEASUREMENT", "LC_PAPER", "LANG"}) {
            if (const char* value = std::getenv(name)) m_saved.emplace_back(name, value);
            unsetenv(name);
        }
        setenv("LC_MEASUREMENT", locale, 1);
    }
    ~Measurement()
    {
        // Removed first, since LC_MEASUREMENT may not have been set before; if it was, the loop
        // puts its old value back.
        unsetenv("LC_MEASUREMENT");
        for (auto& saved : m_saved) setenv(saved.first.c_str(), saved.second.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> m_saved;
};

// Document and job on A3, outside the range: the locale's paper is taken.
TEST_F(FilterEdgesTest, LocalesDefaultPaperWhenNeitherDocumentNorJobFits)
{
    struct Case {
        const char* locale;
        int media;
    };
    const Case cases[] = {{"de_DE.UTF-8", MediaSizeSchema::ISOA4}, {"en_US.UTF-8", MediaSizeSchema::NorthAmericaLetter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Set before the fixture is rebuilt and the job runs, and undone at the end of each case.
        Measurement locale(c.locale);
        TearDown();
        SetUp();
        StartJob("", Media("ISOA3", 297000, 420000));
        AddDocument(1, Media("ISOA3", 297000, 420000));
        // The range runs from 100000 x 150000 to 250000 x 300000. A3 is 297000 wide and falls
        // outside; A4 (210000 x 297000) and Letter (215900 x 279400) both fit, so the locale alone
        // decides.
        AddPage(1, 1, PageMarkup(A4Width, A4Height, 10, 10, 10, 10),
                Media("ISOA3", 297000, 420000) + Scaling("None") + InputBin("AutoSelect", "ShortEdgeFirst") +
                    Range(100000, 150000, 250000, 300000));
        Run();
        MediaSizeData media(*FindMediaSizeById(MediaSizeSchema::OptionUnknown));
        CComPtr<IXMLDOMDocument2> ticket = TicketOf(SentPages().at(0));
        ASSERT_TRUE(ticket);
        media.ReadFrom(ticket);
        EXPECT_EQ(media.TryGetOptionId(), c.media);
    }
}

}  // namespace
