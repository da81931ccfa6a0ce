// Checks of the user's PrintTicket made before the job starts, so that a
// ticket the pipeline would refuse, or spend minutes on, fails at once with
// what is wrong with it.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <string>

namespace host {
namespace cli {

// The most a PrintTicket may have; larger ones are refused by the
// PrintTicket API, and here before the job.
constexpr size_t kMaxTicketBytes = size_t(4) << 20;

// Throws std::runtime_error naming source when the ticket is larger than
// kMaxTicketBytes, with both sizes.
void CheckTicketSize(const std::string& ticket, const std::string& source);

// Throws std::runtime_error naming source when one element below root names a
// feature (or option, property, parameter) twice among its children; one pass.
void CheckNamesOnce(xmlNode* root, const std::string& source);

}  // namespace cli
}  // namespace host
