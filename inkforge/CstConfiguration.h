#pragma once

#include "base/imaging/CST/ICstConfiguration.h"
#include "inkforge/PrintTicketParams.h"

#include <map>

namespace inkforge {

// What the colour stage asks of the colour engine, refreshed from the ticket.
class CstConfiguration : public base::imaging::cst::ICstConfiguration {
public:
    CstConfiguration() = default;
    ~CstConfiguration() override = default;

    std::int32_t GetOutputType() const override { return m_outputType; }
    std::int32_t GetIcmMode() const override { return m_icmMode; }
    // 0 when the key has no entry.
    std::uint16_t GetDlutIndex(std::int32_t key) const override;

    // Output type 1 for colour, 2 for grayscale and monochrome; IcmMode None
    // 0, BxAcct 1; DLUT indexes of image (0), text (1) and graphics (2).
    virtual void SetUp(const PrintTicketParams& params);

private:
    std::int32_t m_outputType = 1;
    std::int32_t m_icmMode = 0;
    std::map<std::int32_t, std::uint16_t> m_dlutIndexes;
};

}  // namespace inkforge
