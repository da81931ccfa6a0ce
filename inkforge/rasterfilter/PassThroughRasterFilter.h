#pragma once

#include "inkforge/rasterfilter/RasterDecorator.h"

namespace inkforge {
namespace rasterfilter {

// Forwards every call unchanged.
class PassThroughRasterFilter : public RasterDecorator {
public:
    explicit PassThroughRasterFilter(IRasterFilter* pNext) : RasterDecorator(pNext) {}
    ~PassThroughRasterFilter() override = default;
};

}  // namespace rasterfilter
}  // namespace inkforge
