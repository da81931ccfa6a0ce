#pragma once

#include <istream>

namespace base {
namespace io {

// A record that reads itself from a standard input stream.
class IStreamReader {
public:
    virtual ~IStreamReader() = default;
    virtual std::istream& Read(std::istream& stream) = 0;
};

}  // namespace io
}  // namespace base
