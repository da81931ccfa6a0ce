#include "base/logging/Log.h"

#include "base/exception/ErrorText.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace base {
namespace logging {

namespace {

struct ConsumerList {
    std::mutex mutex;
    std::vector<ILogConsumer*> consumers;
};

// Never destroyed, so that the detach entry of a module being unloaded still
// finds the list whatever order its statics are torn down in.
ConsumerList& Consumers()
{
    static ConsumerList* list = new ConsumerList;
    return *list;
}

const char* const PositionedPattern = "%s(%d) : ErrorID:%d(0x%x) %s\n";
const wchar_t* const WidePositionedPattern = L"%ls(%d) : ErrorID:%d(0x%x) %ls\n";

template <class Text>
void DispatchTo(int level, const Text& text)
{
    ConsumerList& list = Consumers();
    std::lock_guard<std::mutex> lock(list.mutex);
    for (ILogConsumer* consumer : list.consumers) {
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
    if (std::find(list.consumers.begin(), list.consumers.end(), consumer) != list.consumers.end())
        throw std::logic_error("the LogConsumer you specified is already registered.");
    list.consumers.push_back(consumer);
}

void Log::UnregisterConsumer(ILogConsumer* consumer)
{
    ConsumerList& list = Consumers();
    std::lock_guard<std::mutex> lock(list.mutex);
    auto found = std::find(list.consumers.begin(), list.consumers.end(), consumer);
    if (found == list.consumers.end()) throw std::logic_error("the LogConsumer you specified is not registered.");
    list.consumers.erase(found);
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
