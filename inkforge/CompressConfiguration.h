#pragma once

#include "inkforge/ICompressConfiguration.h"
#include "inkforge/PrintTicketParams.h"

namespace inkforge {

// The compression settings of the job, refreshed from the ticket.
class CompressConfiguration : public base::imaging::ICompressConfiguration {
public:
    CompressConfiguration() = default;
    ~CompressConfiguration() override = default;

    std::int32_t GetCompressType() const override { return m_compressType; }
    std::int32_t GetThreshold() const override { return m_threshold; }
    std::uint16_t GetAlignmentBytes() const override { return m_alignmentBytes; }

    // Compress Type1 -> 1, Type2 -> 2, Type3 -> 5 (JBIG), with the threshold
    // and alignment of the ticket.
    virtual void SetUp(const PrintTicketParams& params);

private:
    std::int32_t m_compressType = 1;
    std::int32_t m_threshold = 0;
    std::uint16_t m_alignmentBytes = 0;
};

}  // namespace inkforge
