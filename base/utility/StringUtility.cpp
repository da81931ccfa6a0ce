#include "base/utility/StringUtility.h"

#include "base/exception/ErrorText.h"

#include <windows.h>

#include <stdexcept>

namespace base {
namespace utility {

namespace {

int Convert(UINT codePage, const wchar_t* wide, char* out, int outSize)
{
    if (!wide) BASE_THROW(std::invalid_argument, "pWideCharStr is null.");
    return WideCharToMultiByte(codePage, 0, wide, -1, out, outSize, nullptr, nullptr);
}

}  // namespace

int ConvertToUtf8(const wchar_t* wide, char* out, int outSize)
{
    return Convert(CP_UTF8, wide, out, outSize);
}

int ConvertToAnsi(const wchar_t* wide, char* out, int outSize)
{
    return Convert(CP_ACP, wide, out, outSize);
}

}  // namespace utility
}  // namespace base
