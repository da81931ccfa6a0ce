#include "host/cli/JobSetup.h"

#include "host/cli/TicketOptions.h"

#include <stdexcept>

namespace host {
namespace cli {

std::string CapabilitiesPath(const std::vector<std::string>& dependentFiles)
{
    for (const std::string& file : dependentFiles) {
        size_t slash = file.find_last_of('/');
        if (file.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, "capabilities.xml") == 0)
            return file;
    }
    return std::string();
}

std::string UserTicket(const UserOptions& options, const std::string& ticketXml, const std::string& source,
                       const std::string& capabilitiesXml, const std::string& defaultTicketXml)
{
    CheckTicket(ticketXml, source);
    if (capabilitiesXml.empty()) {
        if (!options.settings.empty())
            throw SettingError("the driver has no PrintCapabilities (capabilities.xml) for -o");
        return ticketXml;
    }
    DriverCapabilities capabilities(capabilitiesXml, defaultTicketXml);
    return capabilities.ClampParameters(capabilities.Apply(ticketXml, options.settings));
}

void RefuseEmptyJob(const package::Package& package, const std::string& input)
{
    if (package.documents.empty())
        throw std::runtime_error(input + ": nothing to print: the fixed-document sequence refers to no document");
    for (const package::DocumentEntry& document : package.documents)
        if (document.pages == 0)
            throw std::runtime_error(input + ": nothing to print in \"" + document.name + "\": the document has no pages");
}

std::string SummaryLine(size_t pages, uint64_t bytes, const std::string& output)
{
    return "xpspipe: " + std::to_string(pages) + (pages == 1 ? " page, " : " pages, ") + std::to_string(bytes) +
           (bytes == 1 ? " byte" : " bytes") + " written to " + (output == "-" ? std::string("stdout") : output);
}

}  // namespace cli
}  // namespace host
