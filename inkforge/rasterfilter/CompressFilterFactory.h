#pragma once

#include "inkforge/ICompressConfiguration.h"
#include "inkforge/rasterfilter/IRasterFilter.h"

#include <memory>

namespace inkforge {
namespace rasterfilter {

// The compression stage the settings select: type 5 JBIG, type 2 Alla5ch with
// line markers, any other type plain Alla5ch; a non-zero alignment selects
// the aligned variants.
std::shared_ptr<IRasterFilter> CreateCompressFilter(const base::imaging::ICompressConfiguration& configuration,
                                                    IRasterFilter* pNext);

}  // namespace rasterfilter
}  // namespace inkforge
