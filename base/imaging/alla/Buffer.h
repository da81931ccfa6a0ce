#pragma once

#include <cstddef>
#include <cstdint>

#include "base/imaging/alla/Info.h"

namespace base {
namespace imaging {
namespace alla {

// A zeroed block of memory from the memory hooks; error 130 when it cannot
// be had (data() is then null).
class Buffer {
public:
    Buffer(std::size_t bytes, const MemoryHooks* hooks, ErrorState* error);
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    virtual ~Buffer();

    std::uint8_t* data() { return m_pData; }
    const std::uint8_t* data() const { return m_pData; }
    std::size_t size() const { return m_size; }
    bool valid() const { return m_pData != nullptr; }

protected:
    ErrorState* m_pError;

private:
    const MemoryHooks* m_pHooks;
    std::uint8_t* m_pData;
    std::size_t m_size;
};

}  // namespace alla
}  // namespace imaging
}  // namespace base
