#include "base/imaging/alla/Core.h"

namespace base {
namespace imaging {
namespace alla {

Core::Core(const Info& info) : m_info(info)
{
    if (m_info.error == nullptr) m_info.error = &m_ownError;
    m_info.pixel_bytes = m_info.derive_pixel_bytes();
    // 3-byte pixels are kept in 4-byte units and 5 to 7-byte pixels in
    // 8-byte units on both sides; positions count pixels, so the code is the
    // same as with packed units.
    m_info.unit_bytes = Info::encoder_unit_bytes(m_info.pixel_bytes);
    m_info.normalize_alla_info();
}

Core::~Core() = default;

}  // namespace alla
}  // namespace imaging
}  // namespace base
