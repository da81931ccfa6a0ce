// xpspipe: runs an XPS document through a driver's filter pipeline, in place of
// the print filter pipeline service.
#include "host/cli/InstallTree.h"
#include "host/cli/PrintRun.h"
#include "host/cli/StandardStreams.h"
#include "host/cli/TicketOptions.h"
#include "host/cli/UserOptions.h"

#include <windows.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The defaults named in this text are set elsewhere, the printer name and job id in Options for
// instance, so a change there has to be repeated here.
const char kUsage[] =
    "usage: xpspipe [options] <input.xps> <output>\n"
    "       xpspipe [--driver <folder>] --list-options\n"
    "Runs an XPS document through the driver's filter pipeline and writes what\n"
    "the last filter produces to <output> (created with mode 0600; an existing\n"
    "file is kept unless --replace is given).\n"
    "\n"
    "options:\n"
    "  --driver <folder>   driver package folder with the .INI file and the\n"
    "                      filter pipeline configuration (*pipelineconfig.xml);\n"
    "                      default: the package of the program's tree\n"
    "                      (../share/brix/driver/default)\n"
    "  --modules <folder>  folder of the filter modules; default: $BRIX_MODULE_DIR,\n"
    "                      then the program's folder, then ../lib/brix\n"
    "  --ticket <file>     the user's PrintTicket; default: the driver's default\n"
    "                      ticket ([FileInfo] Pt), else an empty ticket\n"
    "  --printer <name>    printer name (default \"Brix Printer\")\n"
    "  --job-id <number>   print job id (default 1)\n"
    "  --replace           replace an existing output file\n"
    "  --jobs <number>     threads that work on a page (default: one per\n"
    "                      processor); the output is the same for every number\n"
    "  --help              show this text\n"
    "  --version           show the program's version\n";

// The stream is a parameter because --help writes to standard output, while a usage error writes
// the same text to standard error.
void PrintUsage(std::FILE* out)
{
    std::fputs(kUsage, out);
    std::fputs(host::cli::kUserOptionsUsage, out);
}

// What the command line asked for. Empty strings mean "not given" and are settled later, the
// driver folder in Run. A jobs value of 0 means the same and cannot be typed, since --jobs refuses
// 0.
struct Options {
    std::string driver;
    std::string modules;
    std::string ticket;
    std::string printer = "Brix Printer";
    DWORD jobId = 1;
    unsigned int jobs = 0;
    bool replace = false;
    std::string input;
    std::string output;
    host::cli::UserOptions user;
};

// Ends the program with status 2, the status main also gives for a setting the driver refuses. As
// it does not return, callers go on without checking for failure.
[[noreturn]] void Usage(const std::string& problem)
{
    std::fprintf(stderr, "xpspipe: %s\n", problem.c_str());
    PrintUsage(stderr);
    std::exit(2);
}

// Goes through the arguments once, left to right; options and file names may be mixed. --help and
// --version end the program as soon as they are reached, so a mistake before them is reported
// first and one after them is not seen.
Options ParseOptions(int argc, char** argv)
{
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i on to the value, so the loop does not read it again as an argument. The value is
        // taken whatever it looks like: "--printer --replace" names a printer "--replace".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        } else if (arg == "--version") {
            std::printf("xpspipe %s\n", BRIX_VERSION);
            std::exit(0);
        } else if (arg == "--driver") {
            options.driver = value();
        } else if (arg == "--modules") {
            options.modules = value();
        } else if (arg == "--ticket") {
            options.ticket = value();
        } else if (arg == "--printer") {
            options.printer = value();
        } else if (arg == "--job-id") {
            std::string text = value();
            char* end = nullptr;
            unsigned long id = std::strtoul(text.c_str(), &end, 10);
            // strtoul stops at the first character that is no digit, so "12x" leaves end at the
            // "x" and is refused. The upper bound matters where unsigned long is wider than DWORD:
            // without it the cast would cut the number down.
            if (text.empty() || *end || id == 0 || id > 0xFFFFFFFFul) Usage("--job-id needs a positive number");
            options.jobId = DWORD(id);
        } else if (arg == "--jobs") {
            std::string text = value();
            char* end = nullptr;
            unsigned long jobs = std::strtoul(text.c_str(), &end, 10);
            if (text.empty() || *end || jobs == 0 || jobs > 1024) Usage("--jobs needs a number from 1 to 1024");
            options.jobs = unsigned(jobs);
        } else if (arg == "--replace") {
            options.replace = true;
        } else if (std::string problem; host::cli::TakeUserOption(argc, argv, &i, &options.user, &problem)) {
            // A true result means the argument was one of the user options, even if its value was
            // bad; the problem text tells the two apart. The call gets the address of i so that it
            // can take a value too. It has to come before the check for unknown options.
            if (!problem.empty()) Usage(problem);
        } else if (arg.size() > 1 && arg[0] == '-') {
            // The size test lets a lone "-" through, which is then kept as a file name.
            Usage("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    // Listing needs no files, so it skips the count below. With files on the command line the
    // count still applies.
    if (options.user.listOptions && positional.empty()) return options;
    if (positional.size() != 2) Usage("an input and an output file are needed");
    options.input = positional[0];
    options.output = positional[1];
    return options;
}


// The installed tree of the program: P/bin/xpspipe (the build's programs
// are one folder below it as well).
int Run(const Options& options, const host::cli::ClosedStreams& closed)
{
    host::cli::InstallTree tree = host::cli::FindInstallTree({".."});
    // A folder given with --driver wins over the one in the installed tree.
    std::string driver = !options.driver.empty() ? options.driver : tree.driver;
    if (driver.empty())
        throw std::runtime_error("no driver package beside the program (../share/brix/driver/default): give --driver");
    // Comes before the request is filled, because listing needs the driver folder and nothing
    // else.
    if (options.user.listOptions) return host::cli::ListOptions(driver);
    host::cli::PrintRequest request;
    request.driver = driver;
    request.modules = options.modules;
    // Passed apart from request.modules, so that an empty modules still shows that --modules was
    // not given.
    request.moduleFallback = tree.modules;
    request.ticket = options.ticket;
    request.printer = options.printer;
    request.jobId = options.jobId;
    request.jobs = options.jobs;
    request.replace = options.replace;
    request.input = options.input;
    request.output = options.output;
    request.user = options.user;
    request.closed = closed;
    return host::cli::RunPrint(request);
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any file is opened: a closed descriptor 0 to 2 would be given
    // to the next file, and the job's messages or output would land in it.
    const host::cli::ClosedStreams closed = host::cli::OpenClosedStandardStreams();
    // Stands outside the try block: mistakes on the command line end the program in Usage and are
    // not thrown.
    Options options = ParseOptions(argc, argv);
    host::cli::BlockJobSignals();
    // A reader that goes away (xpspipe doc.xps - | nc ...) is a failed write,
    // reported like any other.
    signal(SIGPIPE, SIG_IGN);
    // Handlers are tried from top to bottom, so the one for refused settings stands first: it
    // gives status 2, other exceptions give 1. Otherwise the status is what Run returns.
    try {
        return Run(options, closed);
    } catch (const host::cli::OptionError& error) {
        // A setting typed on the command line that the driver refuses.
        std::fprintf(stderr, "xpspipe: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "xpspipe: %s\n", error.what());
        return 1;
    }
}
