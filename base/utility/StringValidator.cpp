#include "base/utility/StringValidator.h"

#include "base/exception/ErrorText.h"

#include <stdexcept>

namespace base {
namespace utility {

namespace {

bool IsInAnyRange(std::uint32_t codePoint, const std::vector<Range>& ranges)
{
    for (const Range& range : ranges)
        if (range.Contains(codePoint)) return true;
    return false;
}

}  // namespace

bool StringValidator::IsAllInRanges(const wchar_t* pTestTarget, const std::vector<Range>& ranges)
{
    if (!pTestTarget) BASE_THROW(std::invalid_argument, "pTestTarget is null.");
    if (ranges.empty()) return true;
    if (*pTestTarget == L'\0') return false;
    for (const wchar_t* p = pTestTarget; *p; ++p)
        if (!IsInAnyRange(std::uint32_t(*p), ranges)) return false;
    return true;
}

bool StringValidator::IsAllInRange(const wchar_t* pTestTarget, std::uint32_t upperBound)
{
    if (!pTestTarget) BASE_THROW(std::invalid_argument, "pTestTarget is null.");
    return IsAllInRanges(pTestTarget, std::vector<Range>(1, Range(32, upperBound)));
}

std::wstring TruncateText32(const std::wstring& text)
{
    return text.substr(0, 32);
}

}  // namespace utility
}  // namespace base
