#pragma once

#include "inkforge/rasterfilter/IBrixConfiguration.h"
#include "inkforge/rasterfilter/IRasterFilter.h"

#include <cstdint>
#include <ostream>

namespace inkforge {
namespace rasterfilter {

// The last link of the chain: writes the Brix job record at the start of the
// document, a page record followed by the page's data for every page, and the
// job end. A failed write of the stream makes the operation answer false.
class BrixRasterFilter : public IRasterFilter {
public:
    // Neither the stream nor the configuration is owned; both must outlive
    // the filter.
    BrixRasterFilter(std::ostream& output, const IBrixConfiguration& configuration);
    ~BrixRasterFilter() override = default;

    bool StartDocument() override;
    bool StartPage(base::imaging::IRasterInformation* pInformation,
                   IPageConfiguration* pPageConfiguration) override;
    bool WriteRasterBlock(base::imaging::IRasterImage* pImage) override;
    bool EndPage() override;
    bool EndDocument() override;

private:
    void WriteJobRecord();
    // false for a tray code the record cannot carry.
    bool WritePageRecord(const base::imaging::IRasterInformation& information,
                         const IPageConfiguration& pageConfiguration);
    void WritePaperAttributes(const PaperInfo& paper, std::int32_t mediaSizeId);
    void WriteImageAttributes(const base::imaging::IRasterInformation& information);
    void WriteDataLength(std::uint32_t length);
    void WriteAttribute8(std::uint8_t id, std::uint8_t value);

    std::ostream& m_output;
    const IBrixConfiguration& m_configuration;
    std::uint64_t m_remaining;
};

}  // namespace rasterfilter
}  // namespace inkforge
