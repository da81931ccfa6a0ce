#pragma once

#include <objbase.h>

#include <cstddef>

namespace base {
namespace utility {

// One fixed global memory block, freed at the end unless handed to a stream.
class SafeHGlobal {
public:
    // Allocates bytes with GMEM_FIXED; no memory: HresultError(E_OUTOFMEMORY).
    explicit SafeHGlobal(size_t bytes);
    virtual ~SafeHGlobal();
    SafeHGlobal(const SafeHGlobal&) = delete;
    SafeHGlobal& operator=(const SafeHGlobal&) = delete;

    HGLOBAL Get() const { return m_hGlobal; }
    size_t Size() const { return m_size; }
    // A memory stream at its start holding the block's bytes; the block is
    // no longer this object's to free afterwards. Failure: HresultError.
    IStream* DetachToStream();

private:
    HGLOBAL m_hGlobal;
    size_t m_size;
};

// GlobalLock for the length of a scope.
class HGlobalLock {
public:
    // A null pointer with a last error: HresultError of that error.
    explicit HGlobalLock(HGLOBAL hGlobal);
    ~HGlobalLock();
    HGlobalLock(const HGlobalLock&) = delete;
    HGlobalLock& operator=(const HGlobalLock&) = delete;

    void* Get() const { return m_pData; }

private:
    HGLOBAL m_hGlobal;
    void* m_pData;
};

}  // namespace utility
}  // namespace base
