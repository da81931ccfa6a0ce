/*
 * Turns the ticket's compression option into the numeric type the compression stage reads, and
 * takes over the threshold and alignment beside it.
 */
#include "inkforge/CompressConfiguration.h"

#include "base/exception/ErrorText.h"

#include <stdexcept>

namespace inkforge {

using namespace base::xps::printschema;

namespace {

std::int32_t CompressTypeOfOption(int optionId)
{
    switch (optionId) {
    case CompressSchema::Type1: return 1;
    case CompressSchema::Type2: return 2;
    case CompressSchema::Type3: return 5;
    default: BASE_THROW(std::runtime_error, "Unexpected compress type was specified.");
    }
}

}  // namespace

void CompressConfiguration::SetUp(const PrintTicketParams& params)
{
    const CompressData& compress = params.GetCompressData();
    // The conversion comes first, so an option outside the three throws before any member has
    // changed.
    m_compressType = CompressTypeOfOption(compress.GetOptionId());
    m_threshold = compress.GetThreshold();
    m_alignmentBytes = compress.GetAlignmentBytes();
}

}  // namespace inkforge
