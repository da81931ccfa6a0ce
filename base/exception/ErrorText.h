#pragma once

#include <string>

namespace base {
namespace exception {

// "%s(%d) : %s\n" from the source file, the line and the message.
std::string MakeErrorText(const char* file, int line, const char* message);

// Logs the error text once at level 2 and returns it, for the exception that
// carries it.
std::string LogErrorText(const char* file, int line, const char* message);

template <class E>
[[noreturn]] void ThrowErrorText(const char* file, int line, const char* message)
{
    throw E(LogErrorText(file, line, message));
}

}  // namespace exception
}  // namespace base

// Reports a broken precondition or a failed step: the error text is logged at
// level 2, then thrown as ExceptionType.
#define BASE_THROW(ExceptionType, message) \
    ::base::exception::ThrowErrorText<ExceptionType>(__FILE__, __LINE__, (message))

// Throws HresultError for a failed HRESULT (no log entry).
#define BASE_THROW_HR(hr) throw ::base::exception::HresultError((hr), __FILE__, __LINE__)
#define BASE_THROW_IF_FAILED(expression)        \
    do {                                        \
        HRESULT base_hr_ = (expression);        \
        if (FAILED(base_hr_)) BASE_THROW_HR(base_hr_); \
    } while (0)

// The HRESULT macros above throw this class.
#include "base/exception/HresultError.h"
