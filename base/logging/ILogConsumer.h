#pragma once

#include <string>

namespace base {
namespace logging {

// Receives every log entry with its level (2 error, 3 warning, 4 trace).
class ILogConsumer {
public:
    virtual void Write(int level, const std::string& text) = 0;
    virtual void Write(int level, const std::wstring& text) = 0;

protected:
    ~ILogConsumer() = default;
};

}  // namespace logging
}  // namespace base
