// xpspipe: runs an XPS document through a driver's filter pipeline, in place of
// the print filter pipeline service.
#include "host/cli/JobSetup.h"
#include "host/cli/StandardStreams.h"
#include "host/cli/TicketCheck.h"
#include "host/cli/TicketOptions.h"
#include "host/cli/UserOptions.h"
#include "host/package/PackageReader.h"
#include "host/package/PartName.h"
#include "host/pipeline/Job.h"
#include "host/pipeline/OutputFile.h"

#include <windows.h>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using host::pipeline::Job;
using host::pipeline::JobSettings;

constexpr size_t kMaxInputBytes = size_t(1) << 30;
constexpr const char* kEmptyTicket =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "version=\"1\"/>\n";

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
    "                      default: the embedded default package\n"
    "  --modules <folder>  folder of the filter modules; default: $BRIX_MODULE_DIR,\n"
    "                      then the program's folder, then the build's module folder\n"
    "  --ticket <file>     the user's PrintTicket; default: the driver's default\n"
    "                      ticket ([FileInfo] Pt), else an empty ticket\n"
    "  --printer <name>    printer name (default \"Brix Printer\")\n"
    "  --job-id <number>   print job id (default 1)\n"
    "  --replace           replace an existing output file\n"
    "  --jobs <number>     threads that work on a page (default: one per\n"
    "                      processor); the output is the same for every number\n"
    "  --help              show this text\n";

void PrintUsage(std::FILE* out)
{
    std::fputs(kUsage, out);
    std::fputs(host::cli::kUserOptionsUsage, out);
}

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

[[noreturn]] void Usage(const std::string& problem)
{
    std::fprintf(stderr, "xpspipe: %s\n", problem.c_str());
    PrintUsage(stderr);
    std::exit(2);
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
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
            if (!problem.empty()) Usage(problem);
        } else if (arg.size() > 1 && arg[0] == '-') {
            Usage("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (options.user.listOptions && positional.empty()) return options;
    if (positional.size() != 2) Usage("an input and an output file are needed");
    options.input = positional[0];
    options.output = positional[1];
    return options;
}

// Reads a whole regular file, at most limit bytes.
std::string ReadFile(const std::string& path, size_t limit)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error(path + ": cannot be opened: " + std::strerror(errno));
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        throw std::runtime_error(path + ": is not a regular file");
    }
    if (size_t(info.st_size) > limit) {
        close(fd);
        throw std::runtime_error(path + ": is larger than the host accepts (" + std::to_string(limit) + " bytes)");
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            int error = errno;
            close(fd);
            throw std::runtime_error(path + ": cannot be read: " + std::strerror(error));
        }
        if (count == 0) break;
        if (size_t(count) > limit - bytes.size()) {
            close(fd);
            throw std::runtime_error(path + ": is larger than the host accepts");
        }
        bytes.append(buffer, size_t(count));
    }
    close(fd);
    return bytes;
}

std::string Absolute(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) throw std::runtime_error(path + ": " + std::strerror(errno));
    std::string result = resolved;
    std::free(resolved);
    return result;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower(unsigned(a)) == std::tolower(unsigned(b)); });
}

// The driver package: its regular files (the dependent files) and the one
// filter pipeline configuration among them.
void ReadDriverFolder(const std::string& folder, JobSettings* settings)
{
    DIR* directory = opendir(folder.c_str());
    if (!directory) throw std::runtime_error(folder + ": the driver folder cannot be read: " + std::strerror(errno));
    while (dirent* entry = readdir(directory)) {
        std::string path = folder + "/" + entry->d_name;
        struct stat info;
        if (entry->d_name[0] == '.' || lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        settings->dependentFiles.push_back(path);
        if (EndsWithNoCase(entry->d_name, "pipelineconfig.xml")) {
            if (!settings->configPath.empty())
                throw std::runtime_error(folder + ": the driver folder has more than one filter pipeline configuration");
            settings->configPath = path;
        }
    }
    closedir(directory);
    std::sort(settings->dependentFiles.begin(), settings->dependentFiles.end());
    if (settings->configPath.empty())
        throw std::runtime_error(folder + ": the driver folder has no filter pipeline configuration (*pipelineconfig.xml)");
    settings->driverFolder = folder;
    settings->filters = host::pipeline::ReadPipelineConfig(settings->configPath);
}

// The driver's default ticket ([FileInfo] Pt of its .INI file), a file inside
// the driver folder; empty when there is none.
std::string DefaultTicketPath(const JobSettings& settings)
{
    for (const std::string& file : settings.dependentFiles) {
        if (!EndsWithNoCase(file, ".ini")) continue;
        wchar_t value[260];
        GetPrivateProfileStringW(L"FileInfo", L"Pt", L"", value, 260, host::package::Widen(file).c_str());
        std::string name = host::package::Narrow(value);
        if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) return std::string();
        return settings.driverFolder + "/" + name;
    }
    return std::string();
}

bool ModulesIn(const std::string& folder, const JobSettings& settings)
{
    struct stat info;
    return !folder.empty() && stat((folder + "/" + settings.filters.front().module).c_str(), &info) == 0;
}

std::string ModuleFolder(const Options& options, const JobSettings& settings)
{
    if (!options.modules.empty()) return options.modules;
    if (const char* fromEnvironment = std::getenv("BRIX_MODULE_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string program(self, size_t(length));
        std::string folder = program.substr(0, program.rfind('/'));
        if (ModulesIn(folder, settings)) return folder;
    }
#ifdef BRIX_BUILD_MODULE_DIR
    return BRIX_BUILD_MODULE_DIR;
#else
    return ".";
#endif
}

sigset_t WatchedSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    return signals;
}

// Waits for SIGINT or SIGTERM (blocked in every thread) and cancels the job.
// Its end is signalled to it with SIGUSR1, blocked and waited for likewise,
// so that it never polls.
class SignalWatcher {
public:
    explicit SignalWatcher(Job& job) : m_thread([this, &job] { Watch(job); }) {}
    ~SignalWatcher()
    {
        m_done = true;
        pthread_kill(m_thread.native_handle(), SIGUSR1);
        m_thread.join();
    }

private:
    void Watch(Job& job)
    {
        sigset_t signals = WatchedSignals();
        while (!m_done) {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0) continue;
            if (signal == SIGINT || signal == SIGTERM) job.Cancel(signal);
        }
    }

    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

void BlockSignals()
{
    sigset_t signals = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

// The driver's default ticket file's text; empty when it has none.
std::string DefaultTicketText(const JobSettings& settings)
{
    std::string path = DefaultTicketPath(settings);
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 ? ReadFile(path, 16 << 20) : std::string();
}

std::string CapabilitiesText(const JobSettings& settings)
{
    std::string path = host::cli::CapabilitiesPath(settings.dependentFiles);
    return path.empty() ? std::string() : ReadFile(path, 16 << 20);
}

// The per-user ticket: --ticket, else the driver's default ticket, else an
// empty one, checked before any filter sees it and completed from -o.
std::string PerUserTicket(const Options& options, const JobSettings& settings)
{
    std::string defaultTicket = DefaultTicketText(settings);
    std::string ticket = !options.ticket.empty() ? ReadFile(options.ticket, 16 << 20)
                                                 : !defaultTicket.empty() ? defaultTicket : kEmptyTicket;
    std::string source = !options.ticket.empty() ? options.ticket : "the driver's default ticket";
    host::cli::CheckUserTicket(ticket, source);
    return host::cli::UserTicket(options.user, ticket, source, CapabilitiesText(settings), defaultTicket);
}

int ListOptions(const JobSettings& settings)
{
    std::string capabilities = CapabilitiesText(settings);
    if (capabilities.empty()) throw std::runtime_error(settings.driverFolder + ": the driver has no capabilities.xml");
    std::fputs(host::cli::DriverCapabilities(capabilities, DefaultTicketText(settings)).List().c_str(), stdout);
    return 0;
}

int Run(const Options& options, const host::cli::ClosedStreams& closed)
{
    // A closed stream is /dev/null now: the job must not read its package
    // from it or write the printer stream into it.
    if (options.output == "-" && closed.out)
        throw std::runtime_error("stdout is not open: the printer stream cannot be written to it");
    if (options.input == "-" && closed.in) throw std::runtime_error("stdin is not open: there is no package to read");
    JobSettings settings;
    ReadDriverFolder(Absolute(options.driver.empty() ? BRIX_DEFAULT_DRIVER_DIR : options.driver), &settings);
    if (options.user.listOptions) return ListOptions(settings);
    settings.moduleFolder = ModuleFolder(options, settings);
    settings.printerName = host::package::Widen(options.printer);
    settings.jobId = options.jobId;
    settings.jobs = options.jobs;
    settings.perUserTicket = std::make_shared<const std::string>(PerUserTicket(options, settings));

    std::unique_ptr<host::cli::SpooledInput> spooled;
    if (options.input == "-") spooled.reset(new host::cli::SpooledInput(kMaxInputBytes));
    const std::string inputName = options.input == "-" ? std::string("stdin") : options.input;
    settings.input = std::make_shared<const std::string>(ReadFile(spooled ? spooled->Path() : options.input, kMaxInputBytes));
    spooled.reset();
    host::package::Package package = host::package::ReadPackage(settings.input, inputName, host::package::ReadOptions());
    host::cli::RefuseEmptyJob(package, inputName);
    settings.inputPackage = &package;
    settings.documentName = host::package::Widen(host::cli::DocumentName(options.user, package.title, options.input));
    settings.userName = host::package::Widen(host::cli::UserName(options.user));
    host::pipeline::ProgressLines progress(stderr);
    if (!options.user.quiet) settings.progress = &progress;

    std::unique_ptr<host::pipeline::OutputFile> output;
    if (options.output != "-") output.reset(new host::pipeline::OutputFile(options.output, options.replace));
    settings.outputFd = output ? output->Descriptor() : STDOUT_FILENO;
    Job job(std::move(settings));
    host::pipeline::JobResult result;
    host::cli::TemporaryFolderWatch temporaryFolder;
    {
        SignalWatcher watcher(job);
        result = job.Run();
    }
    if (!result.succeeded) {
        if (output) output->Discard();
        std::string note = temporaryFolder.Note();
        std::fprintf(stderr, "xpspipe: %s%s\n", result.message.c_str(), note.empty() ? "" : (" (" + note + ")").c_str());
        return result.signal ? 128 + result.signal : 1;
    }
    if (output) output->Commit();
    if (!options.user.quiet)
        std::fprintf(stderr, "%s\n", host::cli::SummaryLine(progress.Pages(), result.bytesWritten, options.output).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any file is opened: a closed descriptor 0 to 2 would be given
    // to the next file, and the job's messages or output would land in it.
    const host::cli::ClosedStreams closed = host::cli::OpenClosedStandardStreams();
    Options options = ParseOptions(argc, argv);
    BlockSignals();
    // A reader that goes away (xpspipe doc.xps - | nc ...) is a failed write,
    // reported like any other.
    signal(SIGPIPE, SIG_IGN);
    try {
        return Run(options, closed);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "xpspipe: %s\n", error.what());
        return 1;
    }
}
