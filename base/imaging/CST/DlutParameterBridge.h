#pragma once

#include "base/imaging/dacs/IDlutParameter.h"

#include <cstdint>

namespace base {
namespace imaging {
namespace cst {

// Where a colour engine gets its device look-up tables. Every Cst keeps the
// bridge it was built with, so engines of jobs on different threads never
// consult each other's bridge.
class DlutParameterBridge {
public:
    virtual ~DlutParameterBridge() = default;
    // The table of that index, or null; it stays owned by the bridge.
    virtual const IDlutParameter* DoGetDlutParameter(std::uint16_t index) = 0;
};

// The engine's access to a bridge: throws std::logic_error when there is no
// bridge or the bridge has no table for the index.
const IDlutParameter* GetDlutParameter(DlutParameterBridge* bridge, std::uint16_t index);

}  // namespace cst
}  // namespace imaging
}  // namespace base
