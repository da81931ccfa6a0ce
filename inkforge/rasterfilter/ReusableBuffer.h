#pragma once

#include <boost/shared_array.hpp>

#include <cstddef>
#include <cstdint>

namespace inkforge {
namespace rasterfilter {

// A block of page-sized memory straight from the system: zero-filled, its
// first touch cheap (large pages where the system has them), released as a
// whole when its last holder lets go. Throws std::bad_alloc.
boost::shared_array<std::uint8_t> AllocateSystemBlock(std::size_t bytes);

// Memory a stage keeps from one page to the next for data it overwrites
// whole: grown when asked for more, never cleared.
class ReusableBuffer {
public:
    std::uint8_t* Get(std::size_t bytes)
    {
        if (bytes > m_capacity) {
            m_pData.reset();
            m_pData = AllocateSystemBlock(bytes);
            m_capacity = bytes;
        }
        return m_pData.get();
    }

private:
    boost::shared_array<std::uint8_t> m_pData;
    std::size_t m_capacity = 0;
};

}  // namespace rasterfilter
}  // namespace inkforge
