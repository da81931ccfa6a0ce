#pragma once

#include <cstdint>

namespace inkforge {
namespace rasterfilter {

// The two values of the page record's attribute 0x97.
struct Attr97Values {
    std::int16_t first;
    std::int16_t second;
};

// The job-wide settings of the Brix records.
class IBrixConfiguration {
public:
    virtual std::int32_t GetAttr93Value() const = 0;
    virtual Attr97Values GetAttr97Values() const = 0;
    virtual std::int32_t GetAttrA1Value() const = 0;
    // 0 Error, 1 Ignore.
    virtual std::int32_t GetPaperSizeMismatchSetting() const = 0;
    // 1 to 7 or 9.
    virtual std::int32_t GetBrixType() const = 0;
    // 1 or 2.
    virtual std::int32_t GetBrixVersion() const = 0;
    // The tray code: 0 manual, 1 automatic, 2 to 6 trays 1 to 5.
    virtual std::int32_t GetInputBin() const = 0;

protected:
    // Not deleted through the interface.
    ~IBrixConfiguration() = default;
};

}  // namespace rasterfilter
}  // namespace inkforge
