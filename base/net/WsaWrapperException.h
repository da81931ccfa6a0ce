#pragma once

#include <exception>
#include <string>

namespace base {
namespace net {

// A failed Windows Sockets call: its message and the Windows Sockets error code.
class WsaWrapperException : public std::exception {
public:
    // A null message throws std::invalid_argument "message is null." instead.
    WsaWrapperException(const char* message, int errorCode);

    const char* what() const noexcept override { return m_message.c_str(); }
    int GetErrorCode() const { return m_errorCode; }

private:
    static std::string CheckedMessage(const char* message);

    std::string m_message;
    int m_errorCode;
};

}  // namespace net
}  // namespace base
