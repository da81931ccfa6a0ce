/*
 * Sends each allocation and release to the caller's function where one is set and to the process
 * heap otherwise, deciding separately for each.
 */
#include "base/imaging/alla/JakoTypes.h"

#include <cstdlib>

namespace base {
namespace imaging {
namespace alla {

void* JakoAllocator::Allocate(size_t bytes) const
{
    return alloc ? alloc(bytes, allocUser) : std::malloc(bytes);
}

void JakoAllocator::Release(void* memory) const
{
    if (!memory) return;
    if (release)
        release(memory, releaseUser);
    else
        std::free(memory);
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
