#pragma once

#include "base/imaging/CST/DlutParameterBridge.h"
#include "base/imaging/CST/ICstConfiguration.h"
#include "inkforge/rasterfilter/RasterDecorator.h"

namespace inkforge {
namespace rasterfilter {

// The colour stage: converts the rasterizer's BGRA blocks to C, M, Y, K or K
// through the colour engine, one engine per block.
class DlutRasterFilter : public RasterDecorator {
public:
    // The bridge and the configuration stay the caller's.
    DlutRasterFilter(IRasterFilter* pNext, base::imaging::cst::DlutParameterBridge* pDlutParameterBridge,
                     const base::imaging::cst::ICstConfiguration* pCstConfiguration);
    ~DlutRasterFilter() override = default;

    bool StartPage(base::imaging::IRasterInformation* pInformation,
                   IPageConfiguration* pPageConfiguration) override;
    bool WriteRasterBlock(base::imaging::IRasterImage* pImage) override;

    // true for BGRA, false for the other known types; std::invalid_argument
    // for an unknown type.
    static bool CheckImageType(std::int32_t imageType);

private:
    static void RequireSupported(std::int32_t imageType);
    static void CheckBlockLayout(const base::imaging::IRasterImage& image);

    base::imaging::cst::DlutParameterBridge* m_pDlutParameterBridge;
    const base::imaging::cst::ICstConfiguration* m_pCstConfiguration;
};

}  // namespace rasterfilter
}  // namespace inkforge
