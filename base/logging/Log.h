#pragma once

#include "base/logging/ILogConsumer.h"

#include <cstdarg>
#include <string>

namespace base {
namespace logging {

// The module's diagnostic log: formats a message and hands it, with its level,
// to every registered consumer, one at a time under one mutex. A consumer that
// throws is skipped silently. Messages are formatted into 32768 characters;
// longer ones are cut.
class Log {
public:
    static constexpr size_t BufferSize = 32768;

    static void RegisterConsumer(ILogConsumer* consumer);
    static void UnregisterConsumer(ILogConsumer* consumer);

    // Plain entry formatted from a printf format.
    static void Write(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Plain entry of a ready-made text, never interpreted as a format.
    static void WriteText(int level, const std::string& text);
    static void WriteText(int level, const std::wstring& text);

    // Positioned entry "%s(%d) : ErrorID:%d(0x%x) %s\n".
    static void WriteError(int level, const char* file, int line, int errorId, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    static void WriteError(int level, const wchar_t* file, int line, int errorId, const wchar_t* format, ...);

    static std::string Format(const char* format, va_list arguments);
    static std::wstring Format(const wchar_t* format, va_list arguments);

private:
    static void Dispatch(int level, const std::string& text);
    static void Dispatch(int level, const std::wstring& text);
};

}  // namespace logging
}  // namespace base

#define BASE_WIDEN_TEXT(text) L##text
#define BASE_WIDEN(text) BASE_WIDEN_TEXT(text)
// The current source file as a wide string, for wide positioned entries.
#define BASE_WFILE BASE_WIDEN(__FILE__)

// A positioned entry at the current source position.
#define BASE_LOG_ERROR(level, errorId, ...) \
    ::base::logging::Log::WriteError((level), __FILE__, __LINE__, (int)(errorId), __VA_ARGS__)
