#pragma once

#include <cstdint>

namespace base {
namespace utility {

// An inclusive range of code points.
class Range {
public:
    Range(std::uint32_t low = 0, std::uint32_t high = 0) : m_low(low), m_high(high) {}
    virtual ~Range() = default;

    virtual std::uint32_t GetLow() const { return m_low; }
    virtual std::uint32_t GetHigh() const { return m_high; }
    virtual void SetLow(std::uint32_t low) { m_low = low; }
    virtual void SetHigh(std::uint32_t high) { m_high = high; }

    bool Contains(std::uint32_t codePoint) const { return GetLow() <= codePoint && codePoint <= GetHigh(); }

private:
    std::uint32_t m_low;
    std::uint32_t m_high;
};

}  // namespace utility
}  // namespace base
