#pragma once

#include <winsock2.h>

namespace base {
namespace net {

// One use of Windows Sockets 2.2: started by the constructor, cleaned up by
// the destructor.
class WsaWrapper {
public:
    WsaWrapper();
    ~WsaWrapper();
    WsaWrapper(const WsaWrapper&) = delete;
    WsaWrapper& operator=(const WsaWrapper&) = delete;

    // The first IPv4 address of the host; the reference stays valid while
    // the wrapper lives (until the next look-up).
    const sockaddr_in& GetAddrInfo(const wchar_t* pHostName);

private:
    sockaddr_in m_address;
};

}  // namespace net
}  // namespace base
