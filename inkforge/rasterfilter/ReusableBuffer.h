#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace inkforge {
namespace rasterfilter {

// Memory a stage keeps from one page to the next for data it overwrites
// whole: grown when asked for more, never cleared.
class ReusableBuffer {
public:
    std::uint8_t* Get(std::size_t bytes)
    {
        if (bytes > m_capacity) {
            m_pData.reset();
            m_pData.reset(new std::uint8_t[bytes]);
            m_capacity = bytes;
        }
        return m_pData.get();
    }

private:
    std::unique_ptr<std::uint8_t[]> m_pData;
    std::size_t m_capacity = 0;
};

}  // namespace rasterfilter
}  // namespace inkforge
