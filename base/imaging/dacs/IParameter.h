#pragma once

#include "base/imaging/dacs/IDacsDlbBase.h"

#include <string>

namespace base {
namespace imaging {
namespace dacs {

// One parameter of a block; its name is the 4 characters before its data.
class IParameter : public IDacsDlbBase {
public:
    ~IParameter() override = default;
    virtual std::string GetName() const = 0;
};

}  // namespace dacs
}  // namespace imaging
}  // namespace base
