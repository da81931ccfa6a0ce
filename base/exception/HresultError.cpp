/*
 * Turns a failed HRESULT into an exception whose text is built once, in the constructor, so what()
 * only returns a pointer valid while the object lives.
 */
#include "base/exception/HresultError.h"

#include <boost/format.hpp>

namespace base {
namespace exception {

HresultError::HresultError(HRESULT hr, const char* file, int line)
    : m_hr(hr), m_text(MakeErrorText(file, line, SystemMessage(hr).c_str()))
{
}

const char* HresultError::what() const noexcept
{
    return m_text.c_str();
}

HRESULT HresultError::GetHresult() const
{
    return m_hr;
}

std::string HresultError::SystemMessage(HRESULT hr)
{
    char* buffer = nullptr;
    // The system allocates the text and stores its address in buffer, hence the cast; inserts such
    // as %1 stay as they are, since no arguments are passed.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, (DWORD)hr, LANG_USER_DEFAULT, reinterpret_cast<LPSTR>(&buffer), 0,
                                  nullptr);
    if (length == 0 || !buffer) return (boost::format("Unknown error 0x%x\n") % (unsigned)hr).str();
    std::string text(buffer, length);
    LocalFree(buffer);
    return text;
}

}  // namespace exception
}  // namespace base
