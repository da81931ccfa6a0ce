#pragma once

// Allocation through the caller's memory hooks (the process heap when the
// caller gives none). Every block starts zeroed.

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "base/imaging/alla/Info.h"

namespace base {
namespace imaging {
namespace alla {
namespace memory {

inline bool UsesHooks(const MemoryHooks* hooks)
{
    return hooks != nullptr && hooks->alloc != nullptr && hooks->release != nullptr;
}

inline void* Allocate(const MemoryHooks* hooks, std::size_t bytes)
{
    void* memory = UsesHooks(hooks) ? hooks->alloc(bytes, hooks->alloc_user) : std::malloc(bytes);
    if (memory != nullptr) std::memset(memory, 0, bytes);
    return memory;
}

inline void Release(const MemoryHooks* hooks, void* memory)
{
    if (memory == nullptr) return;
    if (UsesHooks(hooks))
        hooks->release(memory, hooks->release_user);
    else
        std::free(memory);
}

// Constructs T in hook memory; T's constructor must not throw.
template <class T, class... Args>
T* New(const MemoryHooks* hooks, Args&&... args)
{
    void* memory = Allocate(hooks, sizeof(T));
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void Delete(const MemoryHooks* hooks, T* object)
{
    if (object == nullptr) return;
    object->~T();
    Release(hooks, object);
}

}  // namespace memory
}  // namespace alla
}  // namespace imaging
}  // namespace base
