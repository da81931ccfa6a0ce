// Committed pages straight from the system: private anonymous mappings,
// zero-filled like the system's. Mappings of at least a huge page are asked
// for transparent huge pages, so that the first touch of a large buffer costs
// a fault per 2 MiB rather than one per 4 KiB.
#include <windows.h>

#include <sys/mman.h>

#include <map>
#include <mutex>

namespace {

constexpr SIZE_T kHugePage = SIZE_T(2) << 20;

// The length of every mapping handed out, by its address: MEM_RELEASE names
// only the address.
std::mutex g_mutex;
std::map<void*, SIZE_T> g_mappings;

}  // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD allocationType, DWORD protect)
{
    if (address || bytes == 0 || allocationType != (MEM_COMMIT | MEM_RESERVE) || protect != PAGE_READWRITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Only a hint: without transparent huge pages the memory works the same.
    if (bytes >= kHugePage) madvise(memory, bytes, MADV_HUGEPAGE);
    try {
        std::lock_guard<std::mutex> guard(g_mutex);
        g_mappings.emplace(memory, bytes);
    } catch (const std::bad_alloc&) {
        munmap(memory, bytes);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return memory;
}

BOOL VirtualFree(LPVOID address, SIZE_T bytes, DWORD freeType)
{
    if (bytes != 0 || freeType != MEM_RELEASE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SIZE_T length = 0;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        auto mapping = g_mappings.find(address);
        if (mapping == g_mappings.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        length = mapping->second;
        g_mappings.erase(mapping);
    }
    munmap(address, length);
    return TRUE;
}
