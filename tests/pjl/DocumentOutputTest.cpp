// The stream buffer a document's chain writes through: its opening waits for
// the first page record, a document without one leaves nothing, and what went
// out can be kept for a later copy.
#include "inkforge/rasterfilter/DocumentOutputBuffer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace {

using inkforge::rasterfilter::DocumentOutputBuffer;

class DocumentOutputTest : public ::testing::Test {
protected:
    std::ostringstream m_target;
    DocumentOutputBuffer m_buffer{m_target.rdbuf()};
    std::ostream m_out{&m_buffer};
};

TEST_F(DocumentOutputTest, TheOpeningGoesOutWithTheFirstPage)
{
    m_out << "header" << std::flush;
    m_buffer.OpeningWritten();
    EXPECT_EQ(m_target.str(), "");
    EXPECT_FALSE(m_buffer.HasPages());
    m_out.put('P');
    m_out << "age";
    EXPECT_EQ(m_target.str(), "headerPage");
    EXPECT_TRUE(m_buffer.HasPages());
    EXPECT_EQ(m_buffer.GetOpening(), "header");
    std::string closing;
    m_buffer.CaptureTo(&closing);
    m_out << "end";
    m_buffer.CaptureTo(nullptr);
    m_out << "!";
    EXPECT_EQ(closing, "end");
    EXPECT_EQ(m_target.str(), "headerPageend!");
    EXPECT_TRUE(m_out.good());
}

TEST_F(DocumentOutputTest, ADocumentWithoutPagesLeavesNothing)
{
    m_out << "header";
    m_buffer.OpeningWritten();
    m_buffer.DropDocument();
    m_out << "end" << std::flush;
    EXPECT_EQ(m_target.str(), "");
    EXPECT_FALSE(m_buffer.HasPages());
    EXPECT_TRUE(m_out.good());
}

}  // namespace
