#pragma once

#include "base/imaging/dacs/IDlutParameter.h"

namespace inkforge {
namespace rasterfilter {

// The built-in colour table, used when the ticket names no DACS file:
// identity input curves and a 17 x 17 x 17 grid of C, M, Y, K entries.
class DefaultDlutParameter : public base::imaging::IDlutParameter {
public:
    DefaultDlutParameter() = default;
    ~DefaultDlutParameter() override = default;
    const std::uint8_t* GetLut() const override;
};

}  // namespace rasterfilter
}  // namespace inkforge
