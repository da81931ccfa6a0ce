#pragma once

// Referers: reference positions in the current or the previous line.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/imaging/alla/Info.h"

namespace base {
namespace imaging {
namespace alla {

enum RefererMode : int {
    kModeNone = 0,   // 255: run length always 0
    kModeCopy = 1,   // 2 to 32 and 128 to 131: units equal to their own reference
    kModeValue = 2,  // 1: units equal to the unit left of the run
    kModeRuc = 3,    // 240: units equal to A, or to B when A is the unit left of the run
};

class Referer {
public:
    virtual ~Referer() = default;

    // Sets code and mode; false for a code no referer has.
    bool init(std::int32_t code, int unitBytes, const std::uint8_t* initial);
    // Reference position for position 0 of the line.
    void set_line(std::uint8_t* current, std::uint8_t* previous);

    std::int32_t code() const { return m_code; }
    int mode() const { return m_mode; }
    const std::uint8_t* reference(int position) const
    {
        return m_pReference + static_cast<std::ptrdiff_t>(position) * m_unitBytes;
    }
    // RUC: remembers a literal unit.
    void remember(const std::uint8_t* unit)
    {
        std::memcpy(m_a, m_b, sizeof(m_a));
        std::memcpy(m_b, unit, static_cast<std::size_t>(m_unitBytes));
    }
    // RUC: the value a run at this position repeats.
    const std::uint8_t* ruc_value(int position) const
    {
        return std::memcmp(m_a, reference(position), static_cast<std::size_t>(m_unitBytes)) == 0 ? m_b : m_a;
    }

protected:
    std::int32_t m_code = 255;
    int m_mode = kModeNone;
    int m_unitBytes = 1;
    const std::uint8_t* m_pReference = nullptr;
    std::uint8_t* m_pCurrent = nullptr;
    std::uint8_t m_a[8] = {};
    std::uint8_t m_b[8] = {};
};

// Encoder side: measures runs.
class Predictor : public Referer {
public:
    // Units from position on that this referer predicts, at most cap, on a
    // line of units units.
    int run_length(int position, int cap, int units) const;
    // Whether the unit `offset` units after position belongs to a run that
    // starts at position: a run longer than offset needs it.
    bool predicts(int position, int offset) const;
};

// Decoder side: copies runs.
class Distributor : public Referer {
public:
    void distribute(int position, int count);
};

}  // namespace alla
}  // namespace imaging
}  // namespace base
