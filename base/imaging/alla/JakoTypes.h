#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// Shared vocabulary of the Jako library: result codes, callbacks and the
// caller-supplied allocator. The library never throws.
namespace base {
namespace imaging {
namespace alla {

// Result codes of the library functions.
enum : int32_t {
    JAKO_OK = 0,
    JAKO_READ_FAILED = -1,        // reading or decoding the input failed
    JAKO_CODER_FAILED = -2,       // starting, feeding or finishing a trial coder failed
    JAKO_THRESHOLD_RANGE = -3,    // the controller proposed a threshold above 256
    JAKO_OVER_BUDGET = -4,        // the pass ended over budget below threshold 256
    JAKO_RESTART_FAILED = -5      // the restart failed because of the controller
};

// Reads count bytes into the buffer *ppDest points to; returns the bytes read.
typedef int (*JakoReadFunction)(void** ppDest, int count, void* user);
// Writes count bytes of the buffer; returns the bytes written (the form of
// the codec's own output callback).
typedef int (*JakoWriteFunction)(void* buffer, int count, void* user);

typedef void* (*JakoAllocFunction)(size_t bytes, void* user);
typedef void (*JakoReleaseFunction)(void* memory, void* user);

// Allocation functions with their user values; null functions mean the
// process heap.
struct JakoAllocator {
    JakoAllocFunction alloc = nullptr;
    void* allocUser = nullptr;
    JakoReleaseFunction release = nullptr;
    void* releaseUser = nullptr;

    void* Allocate(size_t bytes) const;
    void Release(void* memory) const;

    // Builds a T in memory from this allocator; null when allocation fails.
    template <class T, class... Args>
    T* New(Args&&... args) const
    {
        void* memory = Allocate(sizeof(T));
        return memory ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
    }

    template <class T>
    void Delete(T* object) const
    {
        if (!object) return;
        object->~T();
        Release(object);
    }
};

// Trial thresholds of the trial pass, trial 0 to 3.
constexpr int32_t kTrialThresholds[4] = {32, 58, 106, 182};
constexpr int kTrialCount = 4;
constexpr int kStreamCount = 5;

}  // namespace alla
}  // namespace imaging
}  // namespace base
