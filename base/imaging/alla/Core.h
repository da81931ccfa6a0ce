#pragma once

#include <cstdint>

#include "base/imaging/alla/Info.h"

namespace base {
namespace imaging {
namespace alla {

// Marker numbers of the code streams.
enum Marker : int {
    kMarkerOrderSwitch = 0,
    kMarkerReset = 1,
    kMarkerEoi = 2,
    kMarkerRaw = 3,
    kMarkerCpy = 4,
    kMarkerFil = 5,
    kMarkerText = 6,
    kMarkerEob = 7,
};

// Line types of CoreEnc::encode_line: an ordinary line, a raw line, or an
// ordinary line followed by the marker of that number.
enum LineType : int {
    kLineOrdinary = -1,
    kLineReset = kMarkerReset,
    kLineRaw = kMarkerRaw,
    kLineCopy = kMarkerCpy,
    kLineFill = kMarkerFil,
    kLineEob = kMarkerEob,
};

// Common part of the encoder and the decoder: the codec's own copy of the
// parameter record (normalized) and the number of lines coded.
//
// When the caller gives no error record, the object keeps one of its own, so
// that every step still stops at the first failure.
class Core {
public:
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;
    virtual ~Core();

    // Number of precomputed codes (or look-up entries) of the order, run,
    // error, marker and tag tables.
    virtual void get_table_sizes(std::int32_t sizes[5]) const = 0;

    const Info& info() const { return m_info; }
    const ErrorState& error_state() const { return *m_info.error; }
    bool ok() const { return m_info.error->ok(); }
    std::int32_t lines() const { return m_lines; }

protected:
    explicit Core(const Info& info);

    void report(std::int32_t number) { m_info.error->set(number); }

    Info m_info;
    ErrorState m_ownError;
    std::int32_t m_lines = 0;
};

}  // namespace alla
}  // namespace imaging
}  // namespace base
