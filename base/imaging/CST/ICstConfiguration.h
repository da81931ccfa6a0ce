#pragma once

#include <cstdint>

namespace base {
namespace imaging {
namespace cst {

// The job's colour settings as the colour engine asks for them.
class ICstConfiguration {
public:
    virtual ~ICstConfiguration() = default;
    // 1 colour (C, M, Y, K), 2 mono (K).
    virtual std::int32_t GetOutputType() const = 0;
    // 0 None (plain formula), 1 BxAcct (device look-up tables).
    virtual std::int32_t GetIcmMode() const = 0;
    // DLUT index for content key 0 image, 1 text, 2 graphics.
    virtual std::uint16_t GetDlutIndex(std::int32_t key) const = 0;
};

}  // namespace cst
}  // namespace imaging
}  // namespace base
