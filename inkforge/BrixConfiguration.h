#pragma once

#include "inkforge/rasterfilter/IBrixConfiguration.h"

namespace inkforge {

class PrintTicketParams;

// The Brix settings of the job as the PrintTicket gives them.
class BrixConfiguration : public rasterfilter::IBrixConfiguration {
public:
    BrixConfiguration() = default;
    virtual ~BrixConfiguration() = default;

    std::int32_t GetAttr93Value() const override { return 0; }
    rasterfilter::Attr97Values GetAttr97Values() const override { return rasterfilter::Attr97Values{0, 0}; }
    std::int32_t GetAttrA1Value() const override { return 0; }
    std::int32_t GetPaperSizeMismatchSetting() const override { return m_paperSizeMismatchSetting; }
    std::int32_t GetBrixType() const override { return m_brixType; }
    std::int32_t GetBrixVersion() const override { return m_brixVersion; }
    std::int32_t GetInputBin() const override { return m_trayCode; }

    // Reads the Brix type and version, the tray and the paper-size mismatch
    // setting; a step that throws leaves the earlier steps' values changed.
    virtual void SetUp(const PrintTicketParams& params);

private:
    void SetBrixType(int option);
    void SetBrixVersion(int option);
    void SetPaperSizeMismatchSetting(int option);

    std::int32_t m_brixType = 6;
    std::int32_t m_brixVersion = 1;
    std::int32_t m_trayCode = 1;
    std::int32_t m_paperSizeMismatchSetting = 0;
};

}  // namespace inkforge
