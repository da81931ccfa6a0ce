/*
 * Ties a block from the memory hooks to the lifetime of an object.
 */
#include "base/imaging/alla/Buffer.h"

#include "base/imaging/alla/Memory.h"

namespace base {
namespace imaging {
namespace alla {

Buffer::Buffer(std::size_t bytes, const MemoryHooks* hooks, ErrorState* error)
    : m_pError(error),
      m_pHooks(hooks),
      m_pData(static_cast<std::uint8_t*>(memory::Allocate(hooks, bytes))),
      m_size(m_pData != nullptr ? bytes : 0)
{
    // Failure is only recorded here, so users must check valid() or the error state.
    if (m_pData == nullptr) m_pError->set(kErrorBufferAlloc);
}

Buffer::~Buffer() { memory::Release(m_pHooks, m_pData); }

}  // namespace alla
}  // namespace imaging
}  // namespace base
