#pragma once

#include <boost/format.hpp>

#include <string>

namespace base {
namespace utility {

// The text a format pattern yields with every placeholder bound to nothing:
// its literal text. A pattern of placeholders only has none.
inline std::wstring LiteralTextOf(const boost::wformat& pattern)
{
    boost::wformat copy(pattern);
    for (int i = 0; i < copy.expected_args(); ++i) copy % L"";
    return copy.str();
}

}  // namespace utility
}  // namespace base
