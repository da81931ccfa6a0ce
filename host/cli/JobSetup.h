// The steps between the command line and the pipeline that users see: the
// user's ticket checked and completed from -o settings, a job without pages
// refused, the job's names, the last line of a job.
#pragma once

#include "host/cli/UserOptions.h"
#include "host/package/PackageReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {
namespace cli {

// The driver's PrintCapabilities file among its dependent files; empty if none.
std::string CapabilitiesPath(const std::vector<std::string>& dependentFiles);

class DriverCapabilities;

// The settings a user gives one job, as "Name=Value" texts of the driver's
// capabilities: xpspipe's -o, or any other front end that turns its own
// options into that form. They are checked once (OptionError for a setting
// the driver does not offer or a number outside its range) and then
//  - applied on top of the user's ticket (UserTicket), and
//  - put over the package's own tickets (job, document and page) wherever a
//    ticket names the same keyword (OverridePackageTickets): what the user
//    typed wins over what the document carries, while a narrower keyword
//    that no setting names keeps its scope.
// A booklet chosen without a duplex setting brings two-sided long-edge
// printing, a poster one-sided printing, as each needs.
class TicketSettings {
public:
    // capabilitiesXml may be empty only when there are no settings.
    TicketSettings(std::vector<std::string> settings, const std::string& capabilitiesXml,
                   const std::string& defaultTicketXml);
    ~TicketSettings();
    TicketSettings(const TicketSettings&) = delete;
    TicketSettings& operator=(const TicketSettings&) = delete;

    // The settings as applied, the implied duplex included.
    const std::vector<std::string>& Settings() const { return m_settings; }

    // ticketXml (from source) checked, its integer parameters held in the
    // capabilities' ranges (one warning line per value changed), then the
    // settings applied on top; throws SettingError.
    std::string UserTicket(const std::string& ticketXml, const std::string& source,
                           std::vector<std::string>* warnings) const;

    // Rewrites the tickets of the package's parts where a setting applies; a
    // ticket shared by several parts is rewritten once.
    void OverridePackageTickets(const package::Package& package) const;

private:
    std::vector<std::string> m_settings;
    std::unique_ptr<DriverCapabilities> m_capabilities;
};


// A job without a fixed document, or with a fixed document without pages,
// has nothing to print: std::runtime_error naming the input and the document.
void RefuseEmptyJob(const package::Package& package, const std::string& input);

// "xpspipe: 3 pages, 48213 bytes written to out.prn"
std::string SummaryLine(size_t pages, uint64_t bytes, const std::string& output);

}  // namespace cli
}  // namespace host
