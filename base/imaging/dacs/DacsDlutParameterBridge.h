#pragma once

#include "base/imaging/CST/DlutParameterBridge.h"

namespace base {
namespace imaging {
namespace dacs {

// A DLUT bridge whose tables come from a DACS parameter file.
class DacsDlutParameterBridge : public cst::DlutParameterBridge {
public:
    ~DacsDlutParameterBridge() override = default;
};

}  // namespace dacs
}  // namespace imaging
}  // namespace base
