/*
 * Translates the option ids of a parsed PrintTicket into the numbers that the configuration's
 * getters return. SetUp runs the conversions in turn, and the setters throw on an unexpected id
 * before touching their own member.
 */
#include "inkforge/BrixConfiguration.h"

#include "base/exception/ErrorText.h"
#include "inkforge/PrintTicketParams.h"

#include <stdexcept>

namespace inkforge {

namespace printschema = base::xps::printschema;

void BrixConfiguration::SetUp(const PrintTicketParams& params)
{
    SetBrixType(params.GetBrixTypeData().GetOptionId());
    SetBrixVersion(params.GetBrixVersionData().GetOptionId());
    m_trayCode = ConvertInputBin(params.GetInputBinData().GetOptionId());
    SetPaperSizeMismatchSetting(params.GetPaperSizeMismatchSettingData().GetOptionId());
}

void BrixConfiguration::SetBrixType(int option)
{
    // The range test and the + 1 rely on Type1 to Type7 having consecutive ids that start at 0, so
    // that id 5 gives type 6. Type9 is mapped by name, apart from that arithmetic.
    if (option >= printschema::BrixTypeSchema::Type1 && option <= printschema::BrixTypeSchema::Type7)
        m_brixType = option + 1;
    else if (option == printschema::BrixTypeSchema::Type9)
        m_brixType = 9;
    else
        BASE_THROW(std::runtime_error, "Unexpected brix type was specified.");
}

void BrixConfiguration::SetBrixVersion(int option)
{
    if (option != printschema::BrixVersionSchema::Version1 && option != printschema::BrixVersionSchema::Version2)
        BASE_THROW(std::runtime_error, "Unexpected brix version was specified.");
    m_brixVersion = option == printschema::BrixVersionSchema::Version1 ? 1 : 2;
}

void BrixConfiguration::SetPaperSizeMismatchSetting(int option)
{
    if (option != printschema::PaperSizeMismatchSettingSchema::Error &&
        option != printschema::PaperSizeMismatchSettingSchema::Ignore)
        BASE_THROW(std::runtime_error, "Unexpected PaperSizeMismatchSetting was specified.");
    // Error becomes 0, which is also the member's initial value, and Ignore becomes 1.
    m_paperSizeMismatchSetting = option == printschema::PaperSizeMismatchSettingSchema::Error ? 0 : 1;
}

}  // namespace inkforge
