// Fixed global memory blocks over the C heap, with their size in front.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

struct BlockHeader {
    SIZE_T size;
    SIZE_T reserved;  // keeps the payload 16-byte aligned
};

BlockHeader* HeaderOf(HGLOBAL memory)
{
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(memory) - sizeof(BlockHeader));
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if ((flags & ~UINT(GMEM_ZEROINIT)) != GMEM_FIXED || bytes > SIZE_T(-1) - sizeof(BlockHeader)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* block = (flags & GMEM_ZEROINIT) ? std::calloc(1, sizeof(BlockHeader) + bytes)
                                          : std::malloc(sizeof(BlockHeader) + bytes);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    BlockHeader* header = static_cast<BlockHeader*>(block);
    header->size = bytes;
    header->reserved = 0;
    return header + 1;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    if (!memory) SetLastError(ERROR_INVALID_HANDLE);
    return memory;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    SetLastError(memory ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    return memory ? HeaderOf(memory)->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    if (memory) std::free(HeaderOf(memory));
    return nullptr;
}
