/*
 * Fills the values of the PJL job header from the spooler's job record, the ticket and the
 * computer in one SetUp call, after which the getters hand out what was stored. The colour mode is
 * settled before the optional job attributes, because it picks which of their two lists is used.
 * The getters defined here refuse their items by throwing NotSupportedException, so code that asks
 * for them has to expect it.
 */
#include "inkforge/PjlConfiguration.h"

#include "base/exception/ErrorText.h"
#include "base/exception/NotSupportedException.h"
#include "base/logging/Log.h"
#include "base/net/ComputerName.h"
#include "base/net/IPAddress.h"
#include "base/net/WsaWrapperException.h"
#include "base/print/JobInfo.h"
#include "inkforge/PrintTicketParams.h"

#include <algorithm>
#include <stdexcept>

namespace inkforge {

namespace printschema = base::xps::printschema;

namespace {

const std::int32_t ColorModeColor = 1;
const std::int32_t ColorModeGrayscale = 2;

}  // namespace

std::int32_t PjlConfiguration::GetLetterHeadDuplex() const
{
    throw base::exception::NotSupportedException();
}

std::int32_t PjlConfiguration::GetTrappingMode() const
{
    throw base::exception::NotSupportedException();
}

std::int32_t PjlConfiguration::GetEdgeEnhanceMode() const
{
    throw base::exception::NotSupportedException();
}

std::uint16_t PjlConfiguration::GetObjectDftValues() const
{
    throw base::exception::NotSupportedException();
}

std::vector<std::wstring> PjlConfiguration::GetOptionalSetCommands() const
{
    throw base::exception::NotSupportedException();
}

void PjlConfiguration::SetUp(const base::print::JobInfo& jobInfo, const PrintTicketParams& params)
{
    m_documentName = jobInfo.GetDocumentName();
    m_loginUserName = jobInfo.GetUserName();
    SetHostAddress();
    m_computerName = base::net::GetComputerNameText();
    m_collateType = params.IsCollated() ? 1 : 0;
    m_copies = params.GetCopies();
    // A colour page that the compression cannot carry prints in grey.
    const int outputColor = params.GetOutputColorData().GetOptionId();
    // With output colour Color and compress Type3, PrintsInColor is false, so Grayscale is passed
    // on and the mode becomes 2. Monochrome goes through unchanged and ends as 2 too.
    SetColorMode(outputColor == printschema::OutputColorSchema::Color && !PrintsInColor(params)
                     ? int(printschema::OutputColorSchema::Grayscale)
                     : outputColor);
    const printschema::ResolutionData& resolution = params.GetResolutionData();
    // One number stands for both axes and the finer one wins: 600 x 1200 gives 1200.
    m_resolution = std::max(resolution.GetResolutionX(), resolution.GetResolutionY());
    m_trayCode = ConvertInputBin(params.GetInputBinData().GetOptionId());
    const printschema::OptionalPjlJobAttributesData& attributes = params.GetOptionalPjlJobAttributesData();
    // Reads m_colorMode, so SetColorMode has to run earlier; a Monochrome job takes the grayscale
    // list.
    m_optionalJobAttributes =
        m_colorMode == ColorModeGrayscale ? attributes.GetGrayscaleList() : attributes.GetColorList();
    m_paperType = params.GetPjlPaperType();
    // Every depth option other than Bits1 counts as 8 bits.
    m_bitsPerPixel = params.GetBitsPerPixelData().GetOptionId() == printschema::BitsPerPixelSchema::Bits1 ? 1 : 8;
}

void PjlConfiguration::SetColorMode(int outputColorOption)
{
    switch (outputColorOption) {
    case printschema::OutputColorSchema::Color: m_colorMode = ColorModeColor; break;
    case printschema::OutputColorSchema::Grayscale:
    case printschema::OutputColorSchema::Monochrome: m_colorMode = ColorModeGrayscale; break;
    default: BASE_THROW(std::runtime_error, "Unexpected output color was specified.");
    }
}

// No header line carries the address, so a computer whose name does not
// resolve still prints: the address is then 0.
void PjlConfiguration::SetHostAddress()
{
    try {
        // Only a WsaWrapperException is absorbed; another exception leaves SetUp before the values
        // that follow are refreshed.
        m_hostAddress = base::net::IPAddress::GetLocalHost()->GetValue();
    } catch (const base::net::WsaWrapperException& e) {
        m_hostAddress = 0;
        base::logging::Log::Write(3, "The local host's address is unknown: %s (%d)\n", e.what(), e.GetErrorCode());
    }
}

}  // namespace inkforge
