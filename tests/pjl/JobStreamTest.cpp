// One fixed document as the printer receives it: the PJL stage in front of
// the Brix writer, both writing to the pipeline's write stream.
#include "PrintStreamFakes.h"

#include "base/xps/printschema/MediaSizeSchema.h"
#include "inkforge/rasterfilter/BrixRasterFilter.h"
#include "inkforge/rasterfilter/PageConfiguration.h"
#include "inkforge/rasterfilter/RasterImage.h"
#include "inkforge/rasterfilter/RasterInformation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using inkforge::rasterfilter::BrixRasterFilter;
using inkforge::rasterfilter::PageConfiguration;
using inkforge::rasterfilter::PaperInfo;

class JobStreamTest : public ::testing::Test {
protected:
    JobStreamTest() : m_pStream(new pjltest::FakeWriteStream()), m_out(m_pStream)
    {
        // With the optional items refused and the attribute list emptied the header stays short;
        // the test of the whole job compares just its first and last lines.
        m_configuration.refused = {pjltest::FakePjlConfiguration::LetterHeadDuplex,
                                   pjltest::FakePjlConfiguration::TrappingMode,
                                   pjltest::FakePjlConfiguration::EdgeEnhanceMode,
                                   pjltest::FakePjlConfiguration::ObjectDftValues,
                                   pjltest::FakePjlConfiguration::OptionalSetCommands};
        m_configuration.attributes.clear();
        m_page.SetPageNumber(2);
        m_page.SetDuplexMode(2);
        m_page.SetBlankPage(true);
        PaperInfo paper{2159, 2794, 0, 0, 2};
        m_page.SetPaperInfo(&paper);
        m_page.SetMediaSizeId(base::xps::printschema::MediaSizeSchema::NorthAmericaLetter);
    }
    ~JobStreamTest() override { m_pStream->Release(); }

    // Header, job record, one page of two bytes, job end, trailer.
    bool PrintOnePage()
    {
        // The first step that fails ends the job with false, and the steps after it, EndDocument
        // included, are not called.
        if (!m_pjl.StartDocument()) return false;
        base::imaging::RasterInformation page(16, 2, 2, 1, base::imaging::ImageTypeK, base::imaging::CompressJbig, 2);
        if (!m_pjl.StartPage(&page, &m_page)) return false;
        const std::uint8_t data[2] = {0x5A, 0xA5};
        base::imaging::RasterImage block(16, 0, 2, 1, base::imaging::ImageTypeK, base::imaging::CompressJbig, data, 2);
        if (!m_pjl.WriteRasterBlock(&block)) return false;
        if (!m_pjl.EndPage()) return false;
        return m_pjl.EndDocument();
    }

    // Members are built in the order of declaration: the stream before m_out, m_out and the
    // configurations before the filters that are given them, and m_brix before m_pjl, which hands
    // its calls on to it. A changed order would pass on objects that don't exist yet.
    pjltest::FakeWriteStream* m_pStream;
    base::xps::io::OutPrintStreamBase<char> m_out;
    pjltest::FakePjlConfiguration m_configuration;
    pjltest::FakeBrixConfiguration m_brixConfiguration;
    BrixRasterFilter m_brix{m_out, m_brixConfiguration};
    pjltest::FixedClockPjlRasterFilter m_pjl{&m_brix, m_out, m_configuration,
                                             pjltest::MakeTime(2026, 3, 4, 5, 6, 7)};
    PageConfiguration m_page;
};

TEST_F(JobStreamTest, OneDocumentIsOnePjlJob)
{
    ASSERT_TRUE(PrintOnePage());
    const std::string& data = m_pStream->data;
    const std::string header = "\x1B%-12345X@PJL JOB MODE=PRINTER\r\n";
    const std::string enter = "@PJL ENTER LANGUAGE=BRIX\r\n";
    ASSERT_EQ(data.compare(0, header.size(), header), 0);
    size_t brix = data.find(enter);
    ASSERT_NE(brix, std::string::npos);
    brix += enter.size();
    // The length is passed because the record holds zero bytes; built from the literal alone, the
    // string would end at the first of them, after three bytes.
    const std::string jobRecord("\x41\x81\xA1\x00\x82\xA2\x06\x00\x83\xA2\x01\x00", 12);
    EXPECT_EQ(data.substr(brix, jobRecord.size()), jobRecord);
    // Letter, second side of a two-sided sheet, page 2, blank.
    size_t page = brix + jobRecord.size();
    EXPECT_EQ(data.substr(page, 1), "\x43");
    // These searches start at the page record, so equal bytes in the header or job record can't
    // satisfy them. They don't check the order of the fields among themselves.
    EXPECT_NE(data.find(std::string("\x94\xA1\x00\x95\xC2\x00\x00\x00\x00", 9), page), std::string::npos);
    EXPECT_NE(data.find(std::string("\x98\xA1\x02\x99\xA4\x02\x00\x00\x00", 9), page), std::string::npos);
    EXPECT_NE(data.find(std::string("\x9B\xA1\x01", 3), page), std::string::npos);
    // Compared with the very end of the stream, so nothing may follow the EOJ line. The page's two
    // data bytes, 5A A5, arrive unchanged, and the trailer begins directly after the Brix writer's
    // last byte.
    const std::string tail = std::string("\xA4\xB1\xA1\x02\x5A\xA5\x53\x44\x42", 9) + "\x1B%-12345X@PJL EOJ\r\n";
    // Checked first because the subtraction below would wrap around on shorter data and substr
    // would throw.
    ASSERT_GE(data.size(), tail.size());
    EXPECT_EQ(data.substr(data.size() - tail.size()), tail);
}

TEST_F(JobStreamTest, FailedHeaderWriteShowsAtTheJobRecord)
{
    // Set before the first write and left set, so not a byte of the header arrives and the job end
    // fails as well. Both calls report this by returning false, not by an exception.
    m_pStream->failWrites = true;
    EXPECT_FALSE(m_pjl.StartDocument());
    EXPECT_TRUE(m_pStream->data.empty());
    // The trailer is still attempted; the job end reports the failure.
    EXPECT_FALSE(m_pjl.EndDocument());
}

}  // namespace
