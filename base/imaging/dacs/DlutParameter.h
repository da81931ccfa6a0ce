#pragma once

#include "base/imaging/dacs/IDlutParameter.h"
#include "base/imaging/dacs/IParameter.h"

#include <vector>

namespace base {
namespace imaging {
namespace dacs {

// A DLUT parameter: 4-byte name, then 4913 big-endian entries. The file
// carries no input curves, so they are the identity.
class DlutParameter : public IDlutParameter, public IParameter {
public:
    static constexpr std::size_t FileSize = 4 + 4 * EntryCount;

    DlutParameter();
    ~DlutParameter() override = default;

    std::istream& Read(std::istream& stream) override;
    std::string GetName() const override { return m_name; }
    const std::uint8_t* GetLut() const override;

private:
    std::string m_name;
    std::vector<std::uint32_t> m_lut;  // curves as bytes, then the entries
};

}  // namespace dacs
}  // namespace imaging
}  // namespace base
