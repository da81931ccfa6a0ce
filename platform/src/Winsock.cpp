// Windows Sockets start-up and name resolution over the Linux resolver.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/Utf8.h"

#include <netdb.h>

#include <atomic>
#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>
#include <new>

namespace {

std::atomic<int> g_startups{0};
thread_local int t_lastError = 0;

std::wstring FoldCase(const std::wstring& name)
{
    std::wstring folded(name);
    for (wchar_t& c : folded) c = wchar_t(std::towlower(wint_t(c)));
    return folded;
}

class HostTable {
public:
    static HostTable& Instance()
    {
        static HostTable table;
        return table;
    }
    void Set(const std::wstring& name, const std::vector<uint32_t>& addresses)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hosts[FoldCase(name)] = addresses;
    }
    void Remove(const std::wstring& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hosts.erase(FoldCase(name));
    }
    bool Find(const std::wstring& name, std::vector<uint32_t>& addresses)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_hosts.find(FoldCase(name));
        if (found == m_hosts.end()) return false;
        addresses = found->second;
        return true;
    }

private:
    std::mutex m_mutex;
    std::map<std::wstring, std::vector<uint32_t>> m_hosts;
};

int ErrorOfGetAddrInfo(int result)
{
    switch (result) {
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_BADFLAGS: return WSAEINVAL;
    case EAI_FAMILY: return WSAEAFNOSUPPORT;
    case EAI_MEMORY: return WSA_NOT_ENOUGH_MEMORY;
    case EAI_SERVICE: return WSATYPE_NOT_FOUND;
#ifdef EAI_NODATA
    case EAI_NODATA: return WSANO_DATA;
#endif
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
    default: return WSANO_RECOVERY;
    }
}

// One entry of a wide result list, its address and name in the same block.
PADDRINFOW NewEntry(int flags, int family, int socktype, int protocol, const sockaddr* address, size_t addressSize,
                    const char* canonicalName)
{
    PADDRINFOW entry = new (std::nothrow) ADDRINFOW();
    if (!entry) return nullptr;
    entry->ai_flags = flags;
    entry->ai_family = family;
    entry->ai_socktype = socktype;
    entry->ai_protocol = protocol;
    entry->ai_addrlen = addressSize;
    entry->ai_addr = reinterpret_cast<sockaddr*>(new (std::nothrow) unsigned char[addressSize]);
    bool complete = entry->ai_addr != nullptr;
    if (complete) std::memcpy(entry->ai_addr, address, addressSize);
    if (complete && canonicalName) {
        std::wstring name = platform::Utf8ToWide(canonicalName);
        entry->ai_canonname = new (std::nothrow) WCHAR[name.size() + 1];
        complete = entry->ai_canonname != nullptr;
        if (complete) std::wmemcpy(entry->ai_canonname, name.c_str(), name.size() + 1);
    }
    if (!complete) {
        FreeAddrInfoW(entry);
        return nullptr;
    }
    return entry;
}

int FromTable(const std::vector<uint32_t>& addresses, const ADDRINFOW* hints, PADDRINFOW* result)
{
    if (hints && hints->ai_family != AF_UNSPEC && hints->ai_family != AF_INET) return WSAHOST_NOT_FOUND;
    if (addresses.empty()) return WSAHOST_NOT_FOUND;
    PADDRINFOW* tail = result;
    for (uint32_t value : addresses) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = value;
        *tail = NewEntry(0, AF_INET, hints ? hints->ai_socktype : 0, hints ? hints->ai_protocol : 0,
                         reinterpret_cast<const sockaddr*>(&address), sizeof address, nullptr);
        if (!*tail) return WSA_NOT_ENOUGH_MEMORY;
        tail = &(*tail)->ai_next;
    }
    return 0;
}

int FromResolver(PCWSTR nodeName, PCWSTR serviceName, const ADDRINFOW* hints, PADDRINFOW* result)
{
    addrinfo narrowHints = {};
    if (hints) {
        narrowHints.ai_flags = hints->ai_flags;
        narrowHints.ai_family = hints->ai_family;
        narrowHints.ai_socktype = hints->ai_socktype;
        narrowHints.ai_protocol = hints->ai_protocol;
    }
    std::string node = nodeName ? platform::WideToUtf8(nodeName) : std::string();
    std::string service = serviceName ? platform::WideToUtf8(serviceName) : std::string();
    addrinfo* list = nullptr;
    int status = getaddrinfo(nodeName ? node.c_str() : nullptr, serviceName ? service.c_str() : nullptr,
                             hints ? &narrowHints : nullptr, &list);
    if (status != 0) return ErrorOfGetAddrInfo(status);
    PADDRINFOW* tail = result;
    int error = 0;
    for (addrinfo* item = list; item; item = item->ai_next) {
        *tail = NewEntry(item->ai_flags, item->ai_family, item->ai_socktype, item->ai_protocol, item->ai_addr,
                         item->ai_addrlen, item->ai_canonname);
        if (!*tail) {
            error = WSA_NOT_ENOUGH_MEMORY;
            break;
        }
        tail = &(*tail)->ai_next;
    }
    freeaddrinfo(list);
    return error;
}

}  // namespace

int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    if (!data) return WSAEFAULT;
    if (LOBYTE(versionRequested) < 1) return WSAVERNOTSUPPORTED;
    std::memset(data, 0, sizeof *data);
    WORD served = (LOBYTE(versionRequested) > 2 || (LOBYTE(versionRequested) == 2 && HIBYTE(versionRequested) > 2))
                      ? MAKEWORD(2, 2)
                      : versionRequested;
    data->wVersion = served;
    data->wHighVersion = MAKEWORD(2, 2);
    std::strcpy(data->szDescription, "WinSock 2.0");
    std::strcpy(data->szSystemStatus, "Running");
    ++g_startups;
    return 0;
}

int WSACleanup()
{
    int count = g_startups.load();
    while (count > 0 && !g_startups.compare_exchange_weak(count, count - 1)) {
    }
    if (count <= 0) {
        t_lastError = WSANOTINITIALISED;
        return SOCKET_ERROR;
    }
    return 0;
}

int WSAGetLastError()
{
    return t_lastError;
}

void WSASetLastError(int error)
{
    t_lastError = error;
}

int GetAddrInfoW(PCWSTR nodeName, PCWSTR serviceName, const ADDRINFOW* hints, PADDRINFOW* result)
{
    if (!result) return WSAEINVAL;
    *result = nullptr;
    if (g_startups.load() <= 0) return WSANOTINITIALISED;
    if (!nodeName && !serviceName) return WSAHOST_NOT_FOUND;
    std::vector<uint32_t> registered;
    int error = nodeName && HostTable::Instance().Find(nodeName, registered)
                    ? FromTable(registered, hints, result)
                    : FromResolver(nodeName, serviceName, hints, result);
    if (error != 0) {
        FreeAddrInfoW(*result);
        *result = nullptr;
    }
    t_lastError = error;
    return error;
}

void FreeAddrInfoW(PADDRINFOW addrInfo)
{
    while (addrInfo) {
        PADDRINFOW next = addrInfo->ai_next;
        delete[] reinterpret_cast<unsigned char*>(addrInfo->ai_addr);
        delete[] addrInfo->ai_canonname;
        delete addrInfo;
        addrInfo = next;
    }
}

namespace platform {

int WinsockStartupCount()
{
    return g_startups.load();
}

void RegisterHostAddresses(const std::wstring& hostName, const std::vector<uint32_t>& ipv4Addresses)
{
    HostTable::Instance().Set(hostName, ipv4Addresses);
}

void UnregisterHostAddresses(const std::wstring& hostName)
{
    HostTable::Instance().Remove(hostName);
}

}  // namespace platform
