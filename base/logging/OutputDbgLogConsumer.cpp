#include "base/logging/OutputDbgLogConsumer.h"

#include <platform/Diagnostics.h>
#include <platform/Utf8.h>

#include <windows.h>

namespace base {
namespace logging {

void OutputDbgLogConsumer::Write(int level, const std::string& text)
{
    OutputDebugStringA(text.c_str());
    platform::NoteDiagnostic(level, text);
}

void OutputDbgLogConsumer::Write(int level, const std::wstring& text)
{
    OutputDebugStringW(text.c_str());
    if (level <= 2) platform::NoteDiagnostic(level, platform::WideToUtf8(text));
}

}  // namespace logging
}  // namespace base
