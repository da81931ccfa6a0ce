#pragma once

#include <exception>
#include <string>

namespace base {
namespace exception {

// Base of the print-schema id errors; carries its text.
class Error : public std::exception {
public:
    explicit Error(const std::string& text) : m_text(text) {}
    virtual ~Error() = default;
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

}  // namespace exception
}  // namespace base
