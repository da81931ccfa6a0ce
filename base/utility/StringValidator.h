#pragma once

#include "base/utility/Range.h"

#include <cstdint>
#include <string>
#include <vector>

namespace base {
namespace utility {

// Tests wide text against code-point ranges.
class StringValidator {
public:
    // True when every character lies in at least one range; true for no
    // ranges, false for an empty text.
    static bool IsAllInRanges(const wchar_t* pTestTarget, const std::vector<Range>& ranges);
    // IsAllInRanges with the one range from the blank (32) to upperBound.
    static bool IsAllInRange(const wchar_t* pTestTarget, std::uint32_t upperBound);
};

// The first 32 characters of the text (all of a shorter one).
std::wstring TruncateText32(const std::wstring& text);

}  // namespace utility
}  // namespace base
