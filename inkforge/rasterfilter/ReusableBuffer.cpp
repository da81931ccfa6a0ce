/*
 * Hands out zero-filled memory taken directly from the system, held by a shared array whose
 * deleter gives it back.
 */
#include "inkforge/rasterfilter/ReusableBuffer.h"

#include <windows.h>

#include <algorithm>
#include <new>

namespace inkforge {
namespace rasterfilter {

boost::shared_array<std::uint8_t> AllocateSystemBlock(std::size_t bytes)
{
    // VirtualAlloc refuses a size of zero, so an empty request still gets a block.
    void* block = VirtualAlloc(nullptr, std::max<std::size_t>(bytes, 1), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!block) throw std::bad_alloc();
    try {
        return boost::shared_array<std::uint8_t>(static_cast<std::uint8_t*>(block),
                                                 [](std::uint8_t* data) { VirtualFree(data, 0, MEM_RELEASE); });
    } catch (...) {
        VirtualFree(block, 0, MEM_RELEASE);
        throw;
    }
}

}  // namespace rasterfilter
}  // namespace inkforge
