#pragma once

#include "inkforge/rasterfilter/IRasterInformation.h"

namespace base {
namespace imaging {

// A block of raster data with its description.
class IRasterImage : public IRasterInformation {
public:
    ~IRasterImage() override = default;
    virtual const std::uint8_t* GetData() const = 0;
};

}  // namespace imaging
}  // namespace base
