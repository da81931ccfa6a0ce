/*
 * Translates the ticket's colour settings into the numbers the colour engine asks for: the ICM
 * mode, the output type and one DLUT index per content type, found again by its key.
 */
#include "inkforge/CstConfiguration.h"

#include "base/exception/ErrorText.h"

#include <stdexcept>

namespace inkforge {

using namespace base::xps::printschema;

namespace {

std::int32_t IcmModeOfOption(int optionId)
{
    switch (optionId) {
    case IcmModeSchema::None: return 0;
    case IcmModeSchema::BxAcct: return 1;
    default: BASE_THROW(std::logic_error, "Unexcepted IcmMode type has specified.");
    }
}

}  // namespace

std::uint16_t CstConfiguration::GetDlutIndex(std::int32_t key) const
{
    auto found = m_dlutIndexes.find(key);
    return found == m_dlutIndexes.end() ? 0 : found->second;
}

void CstConfiguration::SetUp(const PrintTicketParams& params)
{
    m_icmMode = IcmModeOfOption(params.GetIcmModeData().GetOptionId());
    // A Color ticket with compress Type3 gets 2 as well, because PrintsInColor is false for that
    // pair.
    m_outputType = PrintsInColor(params) ? 1 : 2;
    const DlutContentTypeData& dlut = params.GetDlutContentTypeData();
    m_dlutIndexes[0] = dlut.GetImage();
    m_dlutIndexes[1] = dlut.GetText();
    m_dlutIndexes[2] = dlut.GetGraphics();
}

}  // namespace inkforge
