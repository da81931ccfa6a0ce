// Protocol-independent name resolution of Windows Sockets 2 over getaddrinfo.
#pragma once

#include <winsock2.h>

#include <netdb.h>

#include <string>
#include <vector>

typedef WCHAR* PWSTR;
typedef const WCHAR* PCWSTR;

typedef struct addrinfoW {
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    size_t ai_addrlen;
    PWSTR ai_canonname;
    struct sockaddr* ai_addr;
    struct addrinfoW* ai_next;
} ADDRINFOW, *PADDRINFOW;

// Resolves the host name (UTF-8 towards the system resolver); the service
// name is a port number or null. Answers 0 and a list to free with
// FreeAddrInfoW, or a Windows Sockets error code (WSAHOST_NOT_FOUND for an
// unknown name, WSANOTINITIALISED without WSAStartup). Names registered with
// platform::RegisterHostAddresses are answered from that table instead.
int GetAddrInfoW(PCWSTR nodeName, PCWSTR serviceName, const ADDRINFOW* hints, PADDRINFOW* result);
void FreeAddrInfoW(PADDRINFOW addrInfo);

namespace platform {
// Process-wide answers for host names (case-insensitive), so that tests do not
// depend on the machine's resolver. Addresses are IPv4 in network byte order;
// an empty list makes the name unknown (WSAHOST_NOT_FOUND).
void RegisterHostAddresses(const std::wstring& hostName, const std::vector<uint32_t>& ipv4Addresses);
void UnregisterHostAddresses(const std::wstring& hostName);
}  // namespace platform
