#include "base/logging/OutputDbgLogConsumer.h"

#include <windows.h>

namespace base {
namespace logging {

void OutputDbgLogConsumer::Write(int, const std::string& text)
{
    OutputDebugStringA(text.c_str());
}

void OutputDbgLogConsumer::Write(int, const std::wstring& text)
{
    OutputDebugStringW(text.c_str());
}

}  // namespace logging
}  // namespace base
