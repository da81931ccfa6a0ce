#pragma once

#include "base/imaging/dacs/DacsDlb.h"
#include "base/imaging/dacs/DacsDlutParameterBridge.h"
#include "base/utility/DriverInfo.h"
#include "base/xps/printschema/DacsTypeData.h"
#include "inkforge/DefaultDlutParameter.h"
#include "inkforge/PrintTicketParams.h"

#include <memory>
#include <string>

namespace inkforge {
namespace rasterfilter {

// The colour engine's tables: the DACS file of the driver folder that the
// ticket names, else the built-in table. A file is read once per path.
class RasDlutParameterBridge : public base::imaging::dacs::DacsDlutParameterBridge {
public:
    static const char* const DlutBlockName;

    RasDlutParameterBridge();
    ~RasDlutParameterBridge() override = default;

    const base::imaging::IDlutParameter* DoGetDlutParameter(std::uint16_t index) override;
    virtual void SetUp(const base::utility::DriverInfo& driverInfo, const PrintTicketParams& params);

    // Empty while the built-in table is in use.
    const std::wstring& GetDacsPath() const { return m_dacsPath; }

private:
    void LoadDacsFile(const std::wstring& path);

    base::imaging::dacs::DacsDlb* m_pDacsDlb;
    std::wstring m_dacsPath;
    DefaultDlutParameter m_defaultDlutParameter;
    std::unique_ptr<base::imaging::dacs::DacsDlb> m_pLoadedDacsDlb;
    base::xps::printschema::DacsTypeData m_dacsType;
};

}  // namespace rasterfilter
}  // namespace inkforge
