/*
 * Drives the conversion engine through two callbacks: its numbered questions are answered from the
 * configuration, its table requests from the bridge. Construction creates the context, sets the
 * output mode and fetches the tables; lines can be converted after that. The bridge is not owned
 * and is asked again at each SetOutputType, so it must still exist then.
 */
#include "base/imaging/CST/CST.h"

#include "base/exception/ErrorText.h"

#include <stdexcept>

namespace base {
namespace imaging {
namespace cst {
namespace {

constexpr std::int32_t kOutputTypeMono = 2;

}  // namespace

std::uint16_t GetCstParameter(std::uint16_t id, const ICstConfiguration& configuration)
{
    switch (id) {
    case 270: return configuration.GetOutputType() == kOutputTypeMono ? 1 : 0;
    case 287: return 1;
    case 288: return 3;
    case 293: {
        // Only mode 1 leads to tables: its answer 2 lies in the engine's range 1 to 3, while 4 for
        // mode 0 and 0 for other modes both mark every channel as having no DLUT.
        const std::int32_t mode = configuration.GetIcmMode();
        return mode == 0 ? 4 : mode == 1 ? 2 : 0;
    }
    // Indexes 0, 1 and 2 serve the image, text and graphics channels. The engine keeps the low
    // byte, so 256 would be fetched as 0.
    case 466: return configuration.GetDlutIndex(0);
    case 467: return configuration.GetDlutIndex(1);
    case 468: return configuration.GetDlutIndex(2);
    case 1305:
    case 1306:
    case 1309: return 1;
    default: return 0;
    }
}

const IDlutParameter* GetDlutParameter(DlutParameterBridge* bridge, std::uint16_t index)
{
    if (bridge == nullptr) throw std::logic_error("SetInstance has been called.");
    const IDlutParameter* parameter = bridge->DoGetDlutParameter(index);
    if (parameter == nullptr) throw std::logic_error("DoGetDlutParameter returns null.");
    return parameter;
}

Cst::Cst(DlutParameterBridge* pDlutParameterBridge, const ICstConfiguration* configuration)
    : m_pConfiguration(configuration), m_pDlutParameterBridge(pDlutParameterBridge), m_outputType(0), m_contentFlag(1)
{
    if (pDlutParameterBridge == nullptr) throw std::invalid_argument("pDlutParameterBridge is null.");
    if (configuration == nullptr) throw std::invalid_argument("configuration is null.");
    Initialize();
}

Cst::~Cst() = default;

void Cst::Initialize()
{
    // The engine calls AnswerParameter during creation, so m_pConfiguration must already be set.
    m_pCST.reset(CstCreateContext(&Cst::AnswerParameter, this));
    try {
        // A null context is left to SetOutputType, which throws before contentFlag is written.
        if (m_pCST) m_pCST->background = 0;
        SetOutputType(m_pConfiguration->GetOutputType());
        m_pCST->contentFlag = m_contentFlag;
    } catch (...) {
        m_pCST.reset();
        throw;
    }
}

void Cst::SetOutputType(std::int32_t type)
{
    if (!m_pCST) throw std::logic_error("m_pCST is null.");
    if (CstSetOutputMode(m_pCST.get(), type) != CstOk)
        BASE_THROW(std::invalid_argument, "Invalid outputType is specified.");
    m_outputType = type;
    m_fetchError = nullptr;
    if (CstSetup(m_pCST.get(), &Cst::FetchDlut, this) != CstOk) {
        std::exception_ptr error = m_fetchError;
        m_fetchError = nullptr;
        if (error) std::rethrow_exception(error);
        // A null table has already thrown in GetDlutParameter, so this is reached when a table's
        // GetLut() is null.
        throw std::logic_error("DoGetDlutParameter returns null.");
    }
}

void Cst::Convert(const CstLine* pIn, CstLine* pOut)
{
    if (pIn == nullptr) BASE_THROW(std::invalid_argument, "pIn is null.");
    if (pOut == nullptr) BASE_THROW(std::invalid_argument, "pOut is null.");
    if (!m_pCST) throw std::logic_error("m_pCST is null.");
    // The shorter line sets the pixel count: 100 in and 80 out converts 80.
    if (CstConvertLine(pIn, pOut, m_pCST.get()) != CstOk)
        BASE_THROW(std::invalid_argument, "the line description is not valid.");
}

void Cst::ConvertScreened(const CstLine* pIn, const std::uint8_t* thresholds, std::size_t count, std::uint8_t* pBits)
{
    if (pIn == nullptr) BASE_THROW(std::invalid_argument, "pIn is null.");
    if (!m_pCST) throw std::logic_error("m_pCST is null.");
    // The engine takes a signed 32-bit count; 2147483648 would not fit.
    if (count > std::size_t(INT32_MAX)) BASE_THROW(std::invalid_argument, "the line is too wide.");
    // Pixels past the end of pIn count as K 0, so their bits are set only where the threshold is
    // 0. Colour mode is refused and throws.
    if (CstConvertScreenedLine(pIn, thresholds, std::int32_t(count), pBits, m_pCST.get()) != CstOk)
        BASE_THROW(std::invalid_argument, "the line description is not valid.");
}

std::uint16_t Cst::AnswerParameter(std::uint16_t id, void* user)
{
    return GetCstParameter(id, *static_cast<Cst*>(user)->m_pConfiguration);
}

// The engine never sees an exception: the bridge's is kept and rethrown
// once the engine has returned.
const IDlutParameter* Cst::FetchDlut(std::uint16_t index, void* user)
{
    Cst* self = static_cast<Cst*>(user);
    try {
        return GetDlutParameter(self->m_pDlutParameterBridge, index);
    } catch (...) {
        self->m_fetchError = std::current_exception();
        return nullptr;
    }
}

}  // namespace cst
}  // namespace imaging
}  // namespace base
