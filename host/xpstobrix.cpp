// xpstobrix: the CUPS filter of the driver. CUPS runs it as
//   xpstobrix job-id user title copies options [file]
// with the XPS or OpenXPS document in file (or on stdin); it writes the
// printer stream to stdout and tells the spooler on stderr what it does
// ("PAGE: n copies", "INFO: ...", "ERROR: ..."). The options are the
// spooler's (IPP and PPD names); they become the same settings xpspipe
// takes with -o and run through the same job code.
#include "host/cli/InstallTree.h"
#include "host/cli/PrintRun.h"
#include "host/cli/TicketOptions.h"
#include "host/cups/PpdModel.h"

#include <cups/cups.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::string, std::string>> ParseCupsOptions(const char* text)
{
    cups_option_t* options = nullptr;
    int count = cupsParseOptions(text, 0, &options);
    std::vector<std::pair<std::string, std::string>> parsed;
    for (int i = 0; i < count; ++i) parsed.emplace_back(options[i].name, options[i].value ? options[i].value : "");
    cupsFreeOptions(count, options);
    return parsed;
}

// The queue's own defaults: the choices its PPD ($PPD) marks as default,
// which an administrator may have changed (lpadmin -o PageSize-default=A5).
std::vector<std::pair<std::string, std::string>> QueueDefaults(const host::cups::PpdModel& model)
{
    const char* ppd = std::getenv("PPD");
    if (!ppd || !*ppd) return {};
    std::vector<std::pair<std::string, std::string>> defaults;
    for (const auto& entry : host::cups::PpdDefaults(host::cli::ReadFileText(ppd, 4 << 20)))
        if (model.Find(entry.first) && entry.first != "PageRegion") defaults.push_back(entry);
    return defaults;
}

int Filter(char** argv, int argc, const host::cli::ClosedStreams& closed)
{
    // Installed: P/lib/cups/filter/xpstobrix; built: one folder below the build.
    host::cli::InstallTree tree = host::cli::FindInstallTree({BRIX_FILTER_TO_ROOT, ".."});
    if (tree.driver.empty())
        throw std::runtime_error("the driver package is not installed beside the filter (share/brix/driver/default)");
    host::pipeline::JobSettings driver;
    host::cli::ReadDriverFolder(tree.driver, &driver);
    const std::string defaultTicket = host::cli::DefaultTicketText(driver);
    host::cli::DriverCapabilities capabilities(host::cli::CapabilitiesText(driver), defaultTicket);
    host::cups::PpdModel model(capabilities);

    host::cli::PrintRequest request;
    request.driver = tree.driver;
    request.moduleFallback = tree.modules;
    request.failurePrefix = "ERROR: ";
    request.warningPrefix = "WARNING: ";
    request.spoolerLines = true;
    request.input = argc == 7 ? argv[6] : "-";
    request.output = "-";
    request.closed = closed;
    char* end = nullptr;
    unsigned long jobId = std::strtoul(argv[1], &end, 10);
    if (*argv[1] && !*end && jobId > 0 && jobId <= 0xFFFFFFFFul) request.jobId = DWORD(jobId);
    if (const char* printer = std::getenv("PRINTER"); printer && *printer) request.printer = printer;
    request.user.haveUser = *argv[2] != '\0';
    request.user.user = argv[2];
    request.user.haveTitle = *argv[3] != '\0';
    request.user.title = argv[3];

    std::vector<std::string> defaults = model.Settings(QueueDefaults(model));
    if (!defaults.empty() && !defaultTicket.empty()) request.ticketText = capabilities.Apply(defaultTicket, defaults);
    request.user.settings = model.Settings(ParseCupsOptions(argv[5]));
    // One copy is what the spooler passes when nobody asked: the document's
    // own count then stands.
    if (std::string(argv[4]) != "1") {
        std::string copies = model.CopiesSetting(argv[4]);
        if (!copies.empty()) request.user.settings.push_back(copies);
        request.copiesPerPage = unsigned(std::strtoul(argv[4], nullptr, 10));
    }
    std::fprintf(stderr, "INFO: Printing %s\n", argc == 7 ? argv[6] : "the job from stdin");
    return host::cli::RunPrint(request) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any file is opened: a closed descriptor 0 to 2 would be given
    // to the next file.
    const host::cli::ClosedStreams closed = host::cli::OpenClosedStandardStreams();
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argc > 0 ? argv[0] : "xpstobrix");
        return 1;
    }
    host::cli::BlockJobSignals();
    signal(SIGPIPE, SIG_IGN);
    try {
        return Filter(argv, argc, closed);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ERROR: %s\n", error.what());
        return 1;
    }
}
