#pragma once

#include <exception>
#include <string>

namespace base {
namespace exception {

// An operation without meaning for the object. The message is bare.
class NotImplementedException : public std::exception {
public:
    explicit NotImplementedException(const std::string& message = "not implemented.") : m_text(message) {}
    virtual ~NotImplementedException() = default;
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

}  // namespace exception
}  // namespace base
