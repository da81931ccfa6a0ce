// The COM runtime subset the driver uses: GUIDs with an interface-id trait in
// place of __uuidof, IUnknown, IClassFactory, ISequentialStream and IStream,
// apartments per thread, task memory, a class registry for CoCreateInstance and
// a memory stream.
#pragma once

#include <windows.h>

#include <cstring>
#include <functional>

typedef struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;

typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

inline bool operator==(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID& a, const GUID& b)
{
    return !(a == b);
}
inline BOOL IsEqualGUID(REFGUID a, REFGUID b)
{
    return a == b;
}
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)

namespace platform {

constexpr uint32_t HexDigit(char c)
{
    return (c >= '0' && c <= '9') ? uint32_t(c - '0')
           : (c >= 'a' && c <= 'f') ? uint32_t(c - 'a' + 10)
           : (c >= 'A' && c <= 'F') ? uint32_t(c - 'A' + 10)
                                    : 0;
}
constexpr uint32_t HexValue(const char* text, int digits)
{
    uint32_t value = 0;
    for (int i = 0; i < digits; ++i) value = (value << 4) | HexDigit(text[i]);
    return value;
}

// Parses "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" at compile time.
constexpr GUID GuidFromString(const char* s)
{
    return GUID{HexValue(s, 8),
                uint16_t(HexValue(s + 9, 4)),
                uint16_t(HexValue(s + 14, 4)),
                {uint8_t(HexValue(s + 19, 2)), uint8_t(HexValue(s + 21, 2)), uint8_t(HexValue(s + 24, 2)),
                 uint8_t(HexValue(s + 26, 2)), uint8_t(HexValue(s + 28, 2)), uint8_t(HexValue(s + 30, 2)),
                 uint8_t(HexValue(s + 32, 2)), uint8_t(HexValue(s + 34, 2))}};
}

// The interface identifier of an interface type; specialised by
// PLATFORM_INTERFACE_ID next to each interface.
template <class T>
struct InterfaceId;

}  // namespace platform

#define PLATFORM_INTERFACE_ID(Interface, text)                           \
    template <>                                                          \
    struct platform::InterfaceId<Interface> {                            \
        static const GUID& Get()                                         \
        {                                                                \
            static constexpr GUID id = ::platform::GuidFromString(text); \
            return id;                                                   \
        }                                                                \
    }

#define __uuidof(Interface) (::platform::InterfaceId<Interface>::Get())

// ---- IUnknown, IClassFactory --------------------------------------------------
struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;
};
PLATFORM_INTERFACE_ID(IUnknown, "00000000-0000-0000-C000-000000000046");
#define IID_IUnknown __uuidof(IUnknown)

struct IClassFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};
PLATFORM_INTERFACE_ID(IClassFactory, "00000001-0000-0000-C000-000000000046");
#define IID_IClassFactory __uuidof(IClassFactory)

// ---- streams ------------------------------------------------------------------
struct ISequentialStream : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;

protected:
    ~ISequentialStream() = default;
};
PLATFORM_INTERFACE_ID(ISequentialStream, "0c733a30-2a1c-11ce-ade5-00aa0044773d");

enum STREAM_SEEK { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };
enum STGTY { STGTY_STORAGE = 1, STGTY_STREAM = 2, STGTY_LOCKBYTES = 3, STGTY_PROPERTY = 4 };
enum STATFLAG { STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1, STATFLAG_NOOPEN = 2 };
#define STGM_READ 0x00000000L
#define STGM_WRITE 0x00000001L
#define STGM_READWRITE 0x00000002L
#define STGM_SHARE_EXCLUSIVE 0x00000010L
#define STGM_SHARE_DENY_WRITE 0x00000020L

typedef struct tagSTATSTG {
    LPWSTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
} STATSTG;

struct IStream : ISequentialStream {
    virtual HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER newSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                             ULARGE_INTEGER* pcbWritten) = 0;
    virtual HRESULT STDMETHODCALLTYPE Commit(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Revert() = 0;
    virtual HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* statstg, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IStream** clone) = 0;

protected:
    ~IStream() = default;
};
PLATFORM_INTERFACE_ID(IStream, "0000000c-0000-0000-C000-000000000046");

// ---- apartments ------------------------------------------------------------------
typedef enum tagCOINIT {
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_MULTITHREADED = 0x0,
    COINIT_DISABLE_OLE1DDE = 0x4,
} COINIT;
// Per-thread apartment state: the first call on a thread answers S_OK, later
// calls with the same model S_FALSE, a call with the other model
// RPC_E_CHANGED_MODE. Each successful call needs one CoUninitialize.
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();

// ---- memory, time --------------------------------------------------------------------
LPVOID CoTaskMemAlloc(SIZE_T size);
void CoTaskMemFree(LPVOID memory);
HRESULT CoFileTimeNow(FILETIME* time);

// ---- class creation ----------------------------------------------------------------
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_ALL 0x17
typedef std::function<HRESULT(REFIID riid, void** ppv)> ClassCreator;
namespace platform {
// Registers a creator for CoCreateInstance (the stand-in for the registry's
// in-process server entries). A later registration replaces an earlier one.
void RegisterClass(REFCLSID clsid, ClassCreator creator);
void UnregisterClass(REFCLSID clsid);
}  // namespace platform
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, LPVOID* ppv);

// ---- memory stream ---------------------------------------------------------------------
// A growable in-memory IStream. Only a null HGLOBAL is supported (the stream
// allocates its own memory); deleteOnRelease is implied.
HRESULT CreateStreamOnHGlobal(HGLOBAL global, BOOL deleteOnRelease, IStream** stream);
