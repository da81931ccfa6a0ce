#pragma once

#include "base/exception/ErrorText.h"

#include <windows.h>

#include <exception>
#include <string>

namespace base {
namespace exception {

// A failed COM or system call whose HRESULT is passed on. The text is
// "%s(%d) : %s\n" with the source position and the system's text for the code.
class HresultError : public std::exception {
public:
    HresultError(HRESULT hr, const char* file, int line);
    virtual ~HresultError() = default;
    const char* what() const noexcept override;
    virtual HRESULT GetHresult() const;

    // The system's message for an HRESULT, or "Unknown error 0x%x\n".
    static std::string SystemMessage(HRESULT hr);

private:
    HRESULT m_hr;
    std::string m_text;
};

}  // namespace exception
}  // namespace base
