#pragma once

#include "inkforge/BrixConfiguration.h"
#include "inkforge/CompressConfiguration.h"
#include "inkforge/CstConfiguration.h"
#include "inkforge/PjlConfiguration.h"
#include "inkforge/RasDlutParameterBridge.h"

namespace inkforge {

// The configurations the links of a chain read; they live as long as the
// manager, so settings carry over from one fixed document to the next.
struct RasterFilterConfigManager {
    BrixConfiguration brixConfiguration;
    CstConfiguration cstConfiguration;
    PjlConfiguration pjlConfiguration;
    CompressConfiguration compressConfiguration;
    rasterfilter::RasDlutParameterBridge rasDlutParameterBridge;
};

}  // namespace inkforge
