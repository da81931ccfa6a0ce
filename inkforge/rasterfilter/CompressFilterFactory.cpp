/*
 * Chooses and builds one compression link from the settings, testing the type before the alignment
 * where both could apply.
 */
#include "inkforge/rasterfilter/CompressFilterFactory.h"

#include "base/exception/ErrorText.h"
#include "inkforge/rasterfilter/Alla5chAddMarkerRasterFilter.h"
#include "inkforge/rasterfilter/JbigAligneRasterFilter.h"

#include <stdexcept>

namespace inkforge {
namespace rasterfilter {

std::shared_ptr<IRasterFilter> CreateCompressFilter(const base::imaging::ICompressConfiguration& configuration,
                                                    IRasterFilter* pNext)
{
    const std::int32_t type = configuration.GetCompressType();
    const std::uint16_t alignment = configuration.GetAlignmentBytes();
    // JBIG is settled before the threshold is looked at, so a negative threshold does not stop it.
    if (type == 5) {
        if (alignment > 0) return std::make_shared<JbigAligneRasterFilter>(pNext, alignment);
        return std::make_shared<JbigRasterFilter>(pNext);
    }
    // A negative budget would turn into one no page exceeds.
    if (configuration.GetThreshold() < 0) BASE_THROW(std::invalid_argument, "dataSizeThreshold is negative.");
    const std::uint32_t threshold = std::uint32_t(configuration.GetThreshold());
    // Tested ahead of the alignment, so type 2 gets the marker filter even with alignment 0. For
    // other types, alignment 4 selects the aligned filter and 0 the plain one.
    if (type == 2) return std::make_shared<Alla5chAddMarkerRasterFilter>(alignment, threshold, pNext);
    if (alignment > 0) return std::make_shared<Alla5chAligneRasterFilter>(alignment, threshold, pNext);
    return std::make_shared<Alla5chRasterFilter>(threshold, pNext);
}

}  // namespace rasterfilter
}  // namespace inkforge
