#include "base/net/WsaWrapperException.h"

#include "base/exception/ErrorText.h"

#include <stdexcept>

namespace base {
namespace net {

WsaWrapperException::WsaWrapperException(const char* message, int errorCode)
    : m_message(CheckedMessage(message)), m_errorCode(errorCode)
{
}

std::string WsaWrapperException::CheckedMessage(const char* message)
{
    if (!message) BASE_THROW(std::invalid_argument, "message is null.");
    return message;
}

}  // namespace net
}  // namespace base
