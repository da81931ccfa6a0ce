#include "base/net/WsaWrapper.h"

#include "base/exception/ErrorText.h"
#include "base/net/WsaWrapperException.h"

#include <ws2tcpip.h>

#include <cstring>
#include <stdexcept>

namespace base {
namespace net {

namespace {

// Frees a result list when the look-up is done with it.
class AddrInfoList {
public:
    AddrInfoList() = default;
    ~AddrInfoList() { FreeAddrInfoW(m_pList); }
    AddrInfoList(const AddrInfoList&) = delete;
    AddrInfoList& operator=(const AddrInfoList&) = delete;

    PADDRINFOW* Receive() { return &m_pList; }
    const ADDRINFOW* Get() const { return m_pList; }

private:
    PADDRINFOW m_pList = nullptr;
};

}  // namespace

WsaWrapper::WsaWrapper() : m_address()
{
    WSADATA data;
    int error = WSAStartup(MAKEWORD(2, 2), &data);
    if (error == WSAVERNOTSUPPORTED)
        BASE_THROW(std::invalid_argument, "versions you specified is not supported number.");
    if (error != 0) throw WsaWrapperException("WSAStartup is faild.", error);
}

WsaWrapper::~WsaWrapper()
{
    WSACleanup();
}

const sockaddr_in& WsaWrapper::GetAddrInfo(const wchar_t* pHostName)
{
    if (!pHostName) BASE_THROW(std::invalid_argument, "pHost Name is null.");
    ADDRINFOW hints = {};
    hints.ai_family = AF_INET;
    AddrInfoList list;
    int error = GetAddrInfoW(pHostName, nullptr, &hints, list.Receive());
    if (error != 0) throw WsaWrapperException("getaddrinfo is faild.", error);
    const ADDRINFOW* pAddrInfo = list.Get();
    if (!pAddrInfo) throw WsaWrapperException("getaddrinfo is succeed. but addrInfo is not allocated.", 0);
    if (pAddrInfo->ai_family != AF_INET || !pAddrInfo->ai_addr || pAddrInfo->ai_addrlen < sizeof m_address)
        throw WsaWrapperException("getaddrinfo fills unexpected pAddrInfo->ai_family.", 0);
    std::memcpy(&m_address, pAddrInfo->ai_addr, sizeof m_address);
    return m_address;
}

}  // namespace net
}  // namespace base
