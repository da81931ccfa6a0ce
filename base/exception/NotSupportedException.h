#pragma once

#include <exception>
#include <string>

namespace base {
namespace exception {

// An optional capability the object does not offer; callers that expect it
// skip the item. The message is bare (no source position).
class NotSupportedException : public std::exception {
public:
    explicit NotSupportedException(const std::string& message = "not supported.") : m_text(message) {}
    virtual ~NotSupportedException() = default;
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

}  // namespace exception
}  // namespace base
