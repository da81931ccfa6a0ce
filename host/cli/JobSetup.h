// The steps between the command line and the pipeline that users see: the
// user's ticket checked and completed from -o settings, a job without pages
// refused, the job's names, the last line of a job.
#pragma once

#include "host/cli/UserOptions.h"
#include "host/package/PackageReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {
namespace cli {

// The driver's PrintCapabilities file among its dependent files; empty if none.
std::string CapabilitiesPath(const std::vector<std::string>& dependentFiles);

// The user's ticket: ticketXml (from source) checked, with the -o settings
// applied on top and its integer parameters held in the capabilities' ranges,
// as a document's ticket is; throws SettingError.
std::string UserTicket(const UserOptions& options, const std::string& ticketXml, const std::string& source,
                       const std::string& capabilitiesXml, const std::string& defaultTicketXml);

// A job without a fixed document, or with a fixed document without pages,
// has nothing to print: std::runtime_error naming the input and the document.
void RefuseEmptyJob(const package::Package& package, const std::string& input);

// "xpspipe: 3 pages, 48213 bytes written to out.prn"
std::string SummaryLine(size_t pages, uint64_t bytes, const std::string& output);

}  // namespace cli
}  // namespace host
