#pragma once

#include <ostream>

namespace base {
namespace io {

// A record that writes itself to a standard output stream.
class IStreamWriter {
public:
    virtual ~IStreamWriter() = default;
    virtual std::ostream& Write(std::ostream& stream) = 0;
};

}  // namespace io
}  // namespace base
