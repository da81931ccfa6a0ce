#include "base/logging/Log.h"

#include "base/exception/ErrorText.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace base {
namespace logging {

namespace {

// Trivially destructible and free of heap memory, so that the detach entry of a
// module still finds the list whatever order the statics are torn down in.
struct ConsumerList {
    static constexpr size_t Capacity = 64;
    std::mutex mutex;
    ILogConsumer* consumers[Capacity];
    size_t count;

    ILogConsumer** begin() { return consumers; }
    ILogConsumer** end() { return consumers + count; }
};

ConsumerList g_consumers{};

ConsumerList& Consumers()
{
    return g_consumers;
}

const char* const PositionedPattern = "%s(%d) : ErrorID:%d(0x%x) %s\n";
const wchar_t* const WidePositionedPattern = L"%ls(%d) : ErrorID:%d(0x%x) %ls\n";

template <class Text>
void DispatchTo(int level, const Text& text)
{
    ConsumerList& list = Consumers();
    std::lock_guard<std::mutex> lock(list.mutex);
    for (ILogConsumer* consumer : list) {
        try {
            consumer->Write(level, text);
        } catch (...) {
        }
    }
}

std::string FormatNarrow(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatNarrow(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = Log::Format(format, arguments);
    va_end(arguments);
    return text;
}

std::wstring FormatWide(const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::wstring text = Log::Format(format, arguments);
    va_end(arguments);
    return text;
}

void CheckFormat(const void* format, const char* message)
{
    if (!format) BASE_THROW(std::invalid_argument, message);
}

}  // namespace

void Log::RegisterConsumer(ILogConsumer* consumer)
{
    ConsumerList& list = Consumers();
    std::lock_guard<std::mutex> lock(list.mutex);
    if (std::find(list.begin(), list.end(), consumer) != list.end())
        throw std::logic_error("the LogConsumer you specified is already registered.");
    if (list.count == ConsumerList::Capacity) throw std::length_error("too many log consumers.");
    list.consumers[list.count++] = consumer;
}

void Log::UnregisterConsumer(ILogConsumer* consumer)
{
    ConsumerList& list = Consumers();
    std::lock_guard<std::mutex> lock(list.mutex);
    ILogConsumer** found = std::find(list.begin(), list.end(), consumer);
    if (found == list.end()) throw std::logic_error("the LogConsumer you specified is not registered.");
    std::copy(found + 1, list.end(), found);
    --list.count;
}

void Log::Write(int level, const char* format, ...)
{
    CheckFormat(format, "pMessage is null");
    va_list arguments;
    va_start(arguments, format);
    std::string text = Format(format, arguments);
    va_end(arguments);
    Dispatch(level, text);
}

void Log::WriteText(int level, const std::string& text)
{
    Dispatch(level, text);
}

void Log::WriteText(int level, const std::wstring& text)
{
    Dispatch(level, text);
}

void Log::WriteError(int level, const char* file, int line, int errorId, const char* format, ...)
{
    CheckFormat(file, "pFileName is null.");
    CheckFormat(format, "pMessage is null.");
    va_list arguments;
    va_start(arguments, format);
    std::string message = Format(format, arguments);
    va_end(arguments);
    Dispatch(level, FormatNarrow(PositionedPattern, file, line, errorId, (unsigned)errorId, message.c_str()));
}

void Log::WriteError(int level, const wchar_t* file, int line, int errorId, const wchar_t* format, ...)
{
    CheckFormat(file, "pFileName is null.");
    CheckFormat(format, "pMessage is null.");
    va_list arguments;
    va_start(arguments, format);
    std::wstring message = Format(format, arguments);
    va_end(arguments);
    Dispatch(level, FormatWide(WidePositionedPattern, file, line, errorId, (unsigned)errorId, message.c_str()));
}

std::string Log::Format(const char* format, va_list arguments)
{
    CheckFormat(format, "pMessage is null.");
    std::unique_ptr<char[]> buffer(new char[BufferSize]);
    buffer[0] = '\0';
    // vsnprintf cuts a longer message to the buffer and always terminates it.
    std::vsnprintf(buffer.get(), BufferSize, format, arguments);
    return std::string(buffer.get());
}

std::wstring Log::Format(const wchar_t* format, va_list arguments)
{
    CheckFormat(format, "pMessage is null.");
    std::unique_ptr<wchar_t[]> buffer(new wchar_t[BufferSize]);
    buffer[0] = L'\0';
    // vswprintf reports an overlong message as -1; keep what fitted.
    std::vswprintf(buffer.get(), BufferSize, format, arguments);
    buffer[BufferSize - 1] = L'\0';
    return std::wstring(buffer.get());
}

void Log::Dispatch(int level, const std::string& text)
{
    DispatchTo(level, text);
}

void Log::Dispatch(int level, const std::wstring& text)
{
    DispatchTo(level, text);
}

}  // namespace logging
}  // namespace base
