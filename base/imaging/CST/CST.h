#pragma once

#include "base/imaging/CST/CstEngine.h"
#include "base/imaging/CST/CstLine.h"
#include "base/imaging/CST/DlutParameterBridge.h"
#include "base/imaging/CST/ICstConfiguration.h"

#include <cstdint>
#include <exception>
#include <memory>

namespace base {
namespace imaging {
namespace cst {

// The engine's numbered settings, answered from the job's configuration.
std::uint16_t GetCstParameter(std::uint16_t id, const ICstConfiguration& configuration);

// Converts BGRA raster lines to C, M, Y, K (colour) or K (mono) with the
// tables of its own DLUT bridge. One per band; no state between lines.
class Cst {
public:
    Cst(DlutParameterBridge* pDlutParameterBridge, const ICstConfiguration* configuration);
    virtual ~Cst();

    Cst(const Cst&) = delete;
    Cst& operator=(const Cst&) = delete;

    // 1 colour, 2 mono; fetches the tables again.
    void SetOutputType(std::int32_t type);
    void Convert(const CstLine* pIn, CstLine* pOut);
    // Mono: the line in K screened at once against a row of CstScreenWidth
    // thresholds into count bits (CstConvertScreenedLine).
    void ConvertScreened(const CstLine* pIn, const std::uint8_t* thresholds, std::size_t count, std::uint8_t* pBits);

private:
    struct ContextDeleter {
        void operator()(CstContext* context) const { CstDestroyContext(context); }
    };

    void Initialize();
    static std::uint16_t AnswerParameter(std::uint16_t id, void* user);
    static const IDlutParameter* FetchDlut(std::uint16_t index, void* user);

    std::unique_ptr<CstContext, ContextDeleter> m_pCST;
    const ICstConfiguration* m_pConfiguration;
    DlutParameterBridge* m_pDlutParameterBridge;
    std::int32_t m_outputType;
    std::uint8_t m_contentFlag;
    std::exception_ptr m_fetchError;  // what the bridge threw during a fetch
};

}  // namespace cst
}  // namespace imaging
}  // namespace base
