// The layout filter's settings read from tickets.
#include "FoldwrightHarness.h"

#include "base/xml/XmlUtility.h"
#include "foldwright/PrintTicketParams.h"

#include <gtest/gtest.h>

#include <string>

namespace foldwrighttest {
namespace {

class TicketParamsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
    void TearDown() override { CoUninitialize(); }

    void Parse(const std::string& features)
    {
        const std::string text = Ticket(features);
        CComPtr<IXMLDOMDocument2> ticket;
        base::xml::XmlUtility::LoadXml(std::wstring(text.begin(), text.end()).c_str(), &ticket);
        m_params.Parse(ticket, nullptr);
    }

    foldwright::PrintTicketParams m_params;
};

TEST_F(TicketParamsTest, DefaultsBeforeAnyTicket)
{
    EXPECT_EQ(m_params.GetDuplexData()->GetOptionId(), 0);
    EXPECT_EQ(m_params.GetMediaSizeData()->GetOptionId(), 9);
    EXPECT_EQ(m_params.GetOrientationData()->GetOptionId(), 1);
    EXPECT_EQ(m_params.GetPrintCropLinesData()->GetOptionId(), 1);
    EXPECT_EQ(m_params.GetPosterSizeData()->GetSheetCount(), 4);
    EXPECT_EQ(m_params.GetOutputPaperData()->GetOptionId(), 1);
    EXPECT_EQ(m_params.GetInputBinData()->GetFeedDirection(), 1);
}

// Each ticket is read whole: what a later ticket does not name holds its
// initial value, so a booklet or poster of one document does not reach the
// next document's pages.
TEST_F(TicketParamsTest, EachTicketIsReadWhole)
{
    Parse(Booklet("ON") + PosterSize("_4X4") + Duplex("TwoSidedLongEdge"));
    EXPECT_EQ(m_params.GetBookletData()->GetOptionId(), 1);
    EXPECT_EQ(m_params.GetPosterSizeData()->GetSheetCount(), 16);
    EXPECT_EQ(m_params.GetPosterSizeData()->GetColumns(), 4);
    EXPECT_EQ(m_params.GetDuplexData()->GetOptionId(), 2);
    Parse(Duplex("TwoSidedShortEdge"));
    EXPECT_EQ(m_params.GetBookletData()->GetOptionId(), 0);
    EXPECT_EQ(m_params.GetPosterSizeData()->GetSheetCount(), 4);
    EXPECT_EQ(m_params.GetDuplexData()->GetOptionId(), 1);
    // An unknown option is the initial value too.
    Parse(PosterSize("_4X4"));
    Parse(PosterSize("_5X5"));
    EXPECT_EQ(m_params.GetPosterSizeData()->GetSheetCount(), 4);
    EXPECT_EQ(m_params.GetDuplexData()->GetOptionId(), 0);
}

TEST_F(TicketParamsTest, EnvelopeC5MarginsAreRepeatedOnTheRightAndBottom)
{
    Parse(Feature("psk:PageMediaSize", "psk:ISOC5Envelope"));
    base::xps::printschema::ImageableRect rect = *m_params.GetImageableArea();
    EXPECT_EQ(rect.m_right, 162000);
    EXPECT_EQ(rect.m_bottom, 229000);
    Parse(Feature("psk:PageMediaSize", "psk:ISOC5Envelope") + Feature("psk:PageOrientation", "psk:Landscape"));
    rect = *m_params.GetImageableArea();
    EXPECT_EQ(rect.m_right, 229000);
    EXPECT_EQ(rect.m_bottom, 162000);
}

}  // namespace
}  // namespace foldwrighttest
