/*
 * Lets a caller read a named block from a stream and then fetch its parameters by index, sharing
 * ownership of each one with the block.
 */
#pragma once

#include "base/imaging/dacs/IParameter.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace base {
namespace imaging {
namespace dacs {

class IParameterBlock : public IDacsDlbBase {
public:
    ~IParameterBlock() override = default;
    virtual std::string GetName() const = 0;
    virtual boost::shared_ptr<IParameter> Get(std::uint16_t index) const = 0;
    virtual std::size_t GetCount() const = 0;
};

}  // namespace dacs
}  // namespace imaging
}  // namespace base
