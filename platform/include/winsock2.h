// Windows Sockets 2 start-up and clean-up over the Linux socket interface.
// Socket addresses are the native ones (struct sockaddr_in is the 16-byte
// IPv4 address of both systems).
#pragma once

#include <windows.h>

#include <netinet/in.h>
#include <sys/socket.h>

#ifndef MAKEWORD
#define MAKEWORD(low, high) ((WORD)(((BYTE)(low)) | (((WORD)((BYTE)(high))) << 8)))
#endif
#ifndef LOBYTE
#define LOBYTE(w) ((BYTE)((w) & 0xff))
#endif
#ifndef HIBYTE
#define HIBYTE(w) ((BYTE)(((w) >> 8) & 0xff))
#endif

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

typedef struct WSAData {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
} WSADATA, *LPWSADATA;

typedef struct sockaddr SOCKADDR;
typedef struct sockaddr* PSOCKADDR;
typedef struct sockaddr_in SOCKADDR_IN;

#define WSA_NOT_ENOUGH_MEMORY 8
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEAFNOSUPPORT 10047
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004
#define WSATYPE_NOT_FOUND 10109

// Versions 1.0 to 2.2 are served (a higher request gets 2.2); a request below
// 1.0 answers WSAVERNOTSUPPORTED. Every successful call must be matched by one
// WSACleanup; the count is process-wide.
int WSAStartup(WORD versionRequested, LPWSADATA data);
// 0, or SOCKET_ERROR with WSANOTINITIALISED when there is no start-up left.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

#define SOCKET_ERROR (-1)

namespace platform {
// The number of WSAStartup calls not yet matched by WSACleanup, for tests.
int WinsockStartupCount();
}  // namespace platform
