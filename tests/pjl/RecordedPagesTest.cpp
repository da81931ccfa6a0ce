// Page records the Brix writer keeps while it writes them, and writes again
// as other pages: the same bytes but for the page number and, two-sided, the
// side that number takes.
#include "PrintStreamFakes.h"

#include "base/xps/printschema/MediaSizeSchema.h"
#include "inkforge/rasterfilter/BrixRasterFilter.h"
#include "inkforge/rasterfilter/PageConfiguration.h"
#include "inkforge/rasterfilter/PageRecordStore.h"
#include "inkforge/rasterfilter/RasterImage.h"
#include "inkforge/rasterfilter/RasterInformation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using inkforge::rasterfilter::BrixRasterFilter;
using inkforge::rasterfilter::PageRecordStore;

class RecordedPagesTest : public ::testing::Test {
protected:
    // Writes one page of the data with the page number and duplex mode.
    void WritePage(std::uint32_t number, std::int32_t duplex, const std::string& data)
    {
        base::imaging::RasterInformation information(64, 8, 8, 1, base::imaging::ImageTypeK,
                                                     base::imaging::CompressJbig, std::uint32_t(data.size()));
        inkforge::rasterfilter::PageConfiguration page;
        page.SetPageNumber(number);
        page.SetDuplexMode(duplex);
        inkforge::rasterfilter::PaperInfo paper{2100, 2970, 0, 0, 2};
        page.SetPaperInfo(&paper);
        page.SetMediaSizeId(base::xps::printschema::MediaSizeSchema::ISOA4);
        ASSERT_TRUE(m_brix.StartPage(&information, &page));
        base::imaging::RasterImage block(64, 8, 8, 1, base::imaging::ImageTypeK, base::imaging::CompressJbig,
                                         reinterpret_cast<const std::uint8_t*>(data.data()),
                                         std::uint32_t(data.size()));
        ASSERT_TRUE(m_brix.WriteRasterBlock(&block));
        ASSERT_TRUE(m_brix.EndPage());
    }
    std::string Take()
    {
        std::string written = m_out.str();
        m_out.str("");
        return written;
    }

    std::ostringstream m_out;
    pjltest::FakeBrixConfiguration m_configuration;
    BrixRasterFilter m_brix{m_out, m_configuration};
};

TEST_F(RecordedPagesTest, AKeptRecordIsWrittenAgainAsAnotherPage)
{
    const std::string data(300, '\x5A');
    const struct {
        std::int32_t duplex;
        std::uint32_t replayedAs;
    } cases[] = {{0, 4}, {2, 4}, {2, 5}, {1, 70000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replayedAs);
        PageRecordStore store;
        m_brix.RecordPagesTo(&store);
        WritePage(1, c.duplex, data);
        m_brix.RecordPagesTo(nullptr);
        Take();
        WritePage(c.replayedAs, c.duplex, data);  // what rendering it again writes
        const std::string rendered = Take();
        ASSERT_EQ(store.GetRecordCount(), 1u);
        ASSERT_TRUE(m_brix.WriteRecordedPage(store, 0, c.replayedAs));
        EXPECT_TRUE(Take() == rendered);
    }
}

TEST_F(RecordedPagesTest, OnlyWholePagesAreKept)
{
    PageRecordStore store;
    m_brix.RecordPagesTo(&store);
    ASSERT_TRUE(m_brix.StartDocument());
    WritePage(1, 0, "abc");
    WritePage(2, 0, std::string(PageRecordStore::kPieceBytes + 10, 'x'));  // more than one piece
    ASSERT_TRUE(m_brix.EndDocument());
    m_brix.RecordPagesTo(nullptr);
    const std::string stream = Take();
    ASSERT_EQ(store.GetRecordCount(), 2u);
    std::string kept;
    for (size_t i = 0; i < 2; ++i)
        ASSERT_TRUE(store.ReadRecord(i, [&](char* piece, size_t size) {
            kept.append(piece, size);
            return true;
        }));
    // The job record before and the job end after are not pages.
    EXPECT_TRUE(kept == stream.substr(12, stream.size() - 13));
}

}  // namespace
