// One print job as the host's programs run it: the driver package read, the
// user's ticket made and checked, the input read (stdin spooled), the
// pipeline run under a signal watcher, the output committed or discarded.
// xpspipe and the CUPS filter share it; they differ in their command lines
// and in the lines they write on stderr.
#pragma once

#include "host/cli/StandardStreams.h"
#include "host/cli/UserOptions.h"
#include "host/pipeline/Job.h"

#include <windows.h>

#include <cstddef>
#include <string>

namespace host {
namespace cli {

struct PrintRequest {
    std::string driver;      // the driver package folder
    std::string modules;     // the module folder; empty: $BRIX_MODULE_DIR, else moduleFallback
    std::string moduleFallback;
    std::string ticket;      // the user's ticket file; empty: ticketText, else the driver's default ticket
    std::string ticketText;
    std::string printer = "Brix Printer";
    DWORD jobId = 1;
    unsigned int jobs = 0;
    bool replace = false;
    std::string input;       // "-": stdin
    std::string output;      // "-": stdout
    UserOptions user;
    // The standard streams that were closed at start (now /dev/null): "-"
    // may then name neither the input nor the output.
    ClosedStreams closed;
    // What starts the lines on stderr that say why a job failed: "xpspipe: ",
    // or "ERROR: " for the spooler.
    std::string failurePrefix = "xpspipe: ";
    // What starts a line that says a setting of the user's ticket was changed.
    std::string warningPrefix = "xpspipe: warning: ";
    // CUPS progress lines ("INFO: ...", "PAGE: n copies") and no summary line.
    bool spoolerLines = false;
    unsigned int copiesPerPage = 1;  // the copies a PAGE line names
};

// Reads a whole regular file, at most limit bytes; std::runtime_error that
// names the path otherwise.
std::string ReadFileText(const std::string& path, size_t limit);
std::string AbsolutePath(const std::string& path);

// The driver package folder read into settings: its dependent files, its
// pipeline configuration and the filters it lists.
void ReadDriverFolder(const std::string& folder, pipeline::JobSettings* settings);
// The text of the driver's default ticket and of its capabilities; empty when
// it has none.
std::string DefaultTicketText(const pipeline::JobSettings& settings);
std::string CapabilitiesText(const pipeline::JobSettings& settings);

// Blocks SIGINT, SIGTERM and SIGUSR1 in the calling thread (and the threads it
// starts), so that only the job's signal watcher takes them.
void BlockJobSignals();

// --list-options: the driver's features, options and parameters on stdout.
int ListOptions(const std::string& driverFolder);

// Runs the job; returns the exit status (0, 1, or 128 + the signal that
// cancelled it). A failure before the pipeline starts throws.
int RunPrint(const PrintRequest& request);

}  // namespace cli
}  // namespace host
