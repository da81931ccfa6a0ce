/*
 * Keeps a per-thread count of COM initializations and a process-wide map from class id to creator
 * function. CoCreateInstance needs both: the calling thread must have initialized COM, and the
 * class must have been registered before. The map is guarded by a mutex, while the apartment state
 * is thread-local and needs none.
 */
#include <objbase.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace {

// The apartment of the calling thread: its model and how many successful
// CoInitializeEx calls are still to be matched by CoUninitialize.
struct Apartment {
    // Means something only while depth is above 0; the next first call on the thread chooses it
    // anew.
    DWORD model = 0;
    int depth = 0;
};
thread_local Apartment t_apartment;

DWORD ModelOf(DWORD coInit)
{
    // Other flags are masked out, so calls that differ only in those do not count as a change of
    // model.
    return coInit & COINIT_APARTMENTTHREADED;
}

struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

struct ClassRegistry {
    std::mutex mutex;
    std::map<GUID, ClassCreator, GuidLess> creators;
};

ClassRegistry& Classes()
{
    // Built on first use, so classes can be registered even from static initializers of other
    // modules.
    static ClassRegistry registry;
    return registry;
}

}  // namespace

HRESULT CoInitializeEx(LPVOID, DWORD coInit)
{
    Apartment& apartment = t_apartment;
    if (apartment.depth == 0) {
        apartment.model = ModelOf(coInit);
        apartment.depth = 1;
        return S_OK;
    }
    // A refused call is not counted and must not be matched by CoUninitialize; S_FALSE below is a
    // success and must be.
    if (apartment.model != ModelOf(coInit)) return RPC_E_CHANGED_MODE;
    ++apartment.depth;
    return S_FALSE;
}

HRESULT CoInitialize(LPVOID reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize()
{
    if (t_apartment.depth > 0) --t_apartment.depth;
}

LPVOID CoTaskMemAlloc(SIZE_T size)
{
    // malloc(0) may return null, which a caller would take for lack of memory.
    return std::malloc(size ? size : 1);
}

void CoTaskMemFree(LPVOID memory)
{
    std::free(memory);
}

HRESULT CoFileTimeNow(FILETIME* time)
{
    if (!time) return E_INVALIDARG;
    GetSystemTimeAsFileTime(time);
    return S_OK;
}

namespace platform {

void RegisterClass(REFCLSID clsid, ClassCreator creator)
{
    ClassRegistry& registry = Classes();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.creators[clsid] = std::move(creator);
}

void UnregisterClass(REFCLSID clsid)
{
    ClassRegistry& registry = Classes();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.creators.erase(clsid);
}

}  // namespace platform

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID riid, LPVOID* ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (t_apartment.depth == 0) return CO_E_NOTINITIALIZED;
    ClassCreator creator;
    {
        ClassRegistry& registry = Classes();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto found = registry.creators.find(clsid);
        if (found == registry.creators.end()) return REGDB_E_CLASSNOTREG;
        // Copied so that the creator runs after the lock is released; one that registers or
        // creates another class would otherwise deadlock on this mutex.
        creator = found->second;
    }
    return creator(riid, ppv);
}
