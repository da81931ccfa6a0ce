#pragma once

#include "base/io/IStreamReader.h"

namespace base {
namespace imaging {
namespace dacs {

// Everything that a DACS file is made of reads itself from a stream.
class IDacsDlbBase : public base::io::IStreamReader {
public:
    ~IDacsDlbBase() override = default;
};

}  // namespace dacs
}  // namespace imaging
}  // namespace base
