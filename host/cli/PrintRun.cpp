/*
 * Runs one print job from request to exit status. RunPrint reads the driver folder first, because
 * the module folder, the default ticket and the capabilities are all looked up from what it lists;
 * then it settles the user's ticket, loads the package into memory and rewrites its tickets. Only
 * then is the output opened and the pipeline started, so earlier failures leave by exception with
 * no output touched. While the job runs, a watcher thread turns SIGINT and SIGTERM into a cancel,
 * which relies on BlockJobSignals having run before any thread started.
 */
#include "host/cli/PrintRun.h"

#include "host/cli/InstallTree.h"
#include "host/cli/JobSetup.h"
#include "host/cli/StandardStreams.h"
#include "host/cli/TicketOptions.h"
#include "host/package/PackageReader.h"
#include "host/package/PartName.h"
#include "host/pipeline/OutputFile.h"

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
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace host {
namespace cli {

using pipeline::Job;
using pipeline::JobSettings;

namespace {

// 1 GiB, applied both when stdin is spooled and when the input file is read into memory.
constexpr size_t kMaxInputBytes = size_t(1) << 30;
constexpr const char* kEmptyTicket =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "version=\"1\"/>\n";

bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    // Without this test the comparison below, which walks backwards over the length of suffix,
    // would run past the start of a shorter text.
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower(unsigned(a)) == std::tolower(unsigned(b)); });
}

// The driver's default ticket ([FileInfo] Pt of its .INI file), a file inside
// the driver folder; empty when there is none.
std::string DefaultTicketPath(const JobSettings& settings)
{
    for (const std::string& file : settings.dependentFiles) {
        if (!EndsWithNoCase(file, ".ini")) continue;
        wchar_t value[260];
        GetPrivateProfileStringW(L"FileInfo", L"Pt", L"", value, 260, package::Widen(file).c_str());
        std::string name = package::Narrow(value);
        // The first .ini file alone decides, even when it names no ticket. Absolute names and
        // names with ".." anywhere in them, "a..b.xml" included, count as no ticket.
        if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) return std::string();
        return settings.driverFolder + "/" + name;
    }
    return std::string();
}

// Shared by BlockJobSignals and the watcher, because sigwait needs the signals it waits for to be
// blocked already.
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
        // m_done has to be set before the signal is sent: a thread that woke first would see
        // false, wait again and leave join hanging. If the thread is not yet in sigwait, the
        // blocked SIGUSR1 stays pending, so the wake-up is not lost.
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

    // Declared before m_thread so that it is initialised before the new thread reads it.
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

}  // namespace

std::string ReadFileText(const std::string& path, size_t limit)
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
            // Saved first, since close may overwrite errno.
            int error = errno;
            close(fd);
            throw std::runtime_error(path + ": cannot be read: " + std::strerror(error));
        }
        if (count == 0) break;
        // Checked again while reading because the file can grow after fstat. bytes never exceeds
        // limit, so the subtraction cannot wrap: with a limit of 100 and 80 bytes held, a read of
        // 30 is more than the 20 left and throws.
        if (size_t(count) > limit - bytes.size()) {
            close(fd);
            throw std::runtime_error(path + ": is larger than the host accepts");
        }
        bytes.append(buffer, size_t(count));
    }
    close(fd);
    return bytes;
}

std::string AbsolutePath(const std::string& path)
{
    // Unlike a plain join with the working directory, realpath needs the path to exist, so a
    // mistyped driver folder fails here.
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) throw std::runtime_error(path + ": " + std::strerror(errno));
    std::string result = resolved;
    std::free(resolved);
    return result;
}

void ReadDriverFolder(const std::string& folder, JobSettings* settings)
{
    DIR* directory = opendir(folder.c_str());
    if (!directory) throw std::runtime_error(folder + ": the driver folder cannot be read: " + std::strerror(errno));
    while (dirent* entry = readdir(directory)) {
        std::string path = folder + "/" + entry->d_name;
        struct stat info;
        // lstat does not follow symbolic links, so a link is skipped even when it points to a
        // regular file. The dot test also drops "." and "..".
        if (entry->d_name[0] == '.' || lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        settings->dependentFiles.push_back(path);
        if (EndsWithNoCase(entry->d_name, "pipelineconfig.xml")) {
            if (!settings->configPath.empty())
                throw std::runtime_error(folder + ": the driver folder has more than one filter pipeline configuration");
            settings->configPath = path;
        }
    }
    closedir(directory);
    // readdir gives no fixed order. Sorting makes the searches that take the first match, for the
    // .ini file and for capabilities.xml, give the same answer on each run.
    std::sort(settings->dependentFiles.begin(), settings->dependentFiles.end());
    if (settings->configPath.empty())
        throw std::runtime_error(folder + ": the driver folder has no filter pipeline configuration (*pipelineconfig.xml)");
    settings->driverFolder = folder;
    settings->filters = pipeline::ReadPipelineConfig(settings->configPath);
}

std::string DefaultTicketText(const JobSettings& settings)
{
    std::string path = DefaultTicketPath(settings);
    struct stat info;
    // A ticket that the .ini file names but that does not exist counts as none; one that exists
    // but cannot be read, or exceeds 16 MiB, throws.
    return !path.empty() && stat(path.c_str(), &info) == 0 ? ReadFileText(path, 16 << 20) : std::string();
}

std::string CapabilitiesText(const JobSettings& settings)
{
    std::string path = CapabilitiesPath(settings.dependentFiles);
    return path.empty() ? std::string() : ReadFileText(path, 16 << 20);
}

void BlockJobSignals()
{
    sigset_t signals = WatchedSignals();
    // New threads inherit this mask, so the call has to come before the first one starts. RunPrint
    // does not make it; with SIGUSR1 unblocked, the watcher's own end signal could terminate the
    // process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

int ListOptions(const std::string& driverFolder)
{
    JobSettings settings;
    ReadDriverFolder(AbsolutePath(driverFolder), &settings);
    std::string capabilities = CapabilitiesText(settings);
    if (capabilities.empty()) throw std::runtime_error(settings.driverFolder + ": the driver has no capabilities.xml");
    std::fputs(DriverCapabilities(capabilities, DefaultTicketText(settings)).List().c_str(), stdout);
    return 0;
}

namespace {

bool ModulesIn(const std::string& folder, const JobSettings& settings)
{
    struct stat info;
    // Only the first filter's module is looked for, as a sign that the rest are there too; the
    // filters must have been read before.
    return !folder.empty() && stat((folder + "/" + settings.filters.front().module).c_str(), &info) == 0;
}

// --modules, else $BRIX_MODULE_DIR, else the program's own folder when the
// modules are there, else the module folder of the program's tree.
std::string ModuleFolder(const PrintRequest& request, const JobSettings& settings)
{
    if (!request.modules.empty()) return request.modules;
    // A variable that is set but empty counts as unset.
    if (const char* fromEnvironment = std::getenv("BRIX_MODULE_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    std::string folder = ProgramFolder();
    if (ModulesIn(folder, settings) || request.moduleFallback.empty()) return folder;
    return request.moduleFallback;
}

// The per-user ticket: the ticket file, else the ticket text given, else the
// driver's default ticket, else an empty one, checked before any filter sees
// it and completed from -o. A value of the ticket held in range is said on
// stderr.
std::string PerUserTicket(const PrintRequest& request, const std::string& defaultTicket,
                          const TicketSettings& userSettings)
{
    std::string ticket = !request.ticket.empty()       ? ReadFileText(request.ticket, 16 << 20)
                         : !request.ticketText.empty() ? request.ticketText
                         : !defaultTicket.empty()      ? defaultTicket
                                                       : kEmptyTicket;
    // These tests follow the order of those above, so that messages name the source the ticket
    // came from.
    std::string source = !request.ticket.empty()       ? request.ticket
                         : !request.ticketText.empty() ? std::string("the queue's defaults")
                                                       : std::string("the driver's default ticket");
    std::vector<std::string> warnings;
    std::string checked = userSettings.UserTicket(ticket, source, &warnings);
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "%s%s\n", request.warningPrefix.c_str(), warning.c_str());
    return checked;
}

}  // namespace

int RunPrint(const PrintRequest& request)
{
    // A closed stream now leads to /dev/null, where writes succeed and the output would vanish
    // without an error.
    if (request.output == "-" && request.closed.out)
        throw std::runtime_error("stdout is not open: the printer stream cannot be written to it");
    if (request.input == "-" && request.closed.in) throw std::runtime_error("stdin is not open: there is no package to read");
    JobSettings settings;
    ReadDriverFolder(AbsolutePath(request.driver), &settings);
    settings.moduleFolder = ModuleFolder(request, settings);
    settings.printerName = package::Widen(request.printer);
    settings.jobId = request.jobId;
    settings.jobs = request.jobs;
    const std::string defaultTicket = DefaultTicketText(settings);
    // Built before the input is read, so a bad setting is reported without waiting for stdin to
    // end.
    const TicketSettings userSettings(request.user.settings, CapabilitiesText(settings), defaultTicket);
    settings.perUserTicket = std::make_shared<const std::string>(PerUserTicket(request, defaultTicket, userSettings));

    std::unique_ptr<SpooledInput> spooled;
    // ReadFileText accepts only regular files, so stdin goes through a spool first; it is released
    // once the bytes are in memory.
    if (request.input == "-") spooled.reset(new SpooledInput(kMaxInputBytes));
    const std::string inputName = request.input == "-" ? std::string("stdin") : request.input;
    settings.input = std::make_shared<const std::string>(ReadFileText(spooled ? spooled->Path() : request.input, kMaxInputBytes));
    spooled.reset();
    package::Package package = package::ReadPackage(settings.input, inputName, package::ReadOptions());
    RefuseEmptyJob(package, inputName);
    userSettings.OverridePackageTickets(package);
    // The job keeps plain pointers to package and progress. Both are declared before job and so
    // outlive it.
    settings.inputPackage = &package;
    settings.documentName = package::Widen(DocumentName(request.user, package.title, request.input));
    settings.userName = package::Widen(UserName(request.user));
    pipeline::ProgressLines progress(stderr);
    if (request.spoolerLines) progress.UseSpoolerLines(request.copiesPerPage);
    if (!request.user.quiet) settings.progress = &progress;

    std::unique_ptr<pipeline::OutputFile> output;
    if (request.output != "-") output.reset(new pipeline::OutputFile(request.output, request.replace));
    settings.outputFd = output ? output->Descriptor() : STDOUT_FILENO;
    Job job(std::move(settings));
    pipeline::JobResult result;
    TemporaryFolderWatch temporaryFolder;
    {
        // The inner scope ends the watcher as soon as Run returns. A later SIGINT stays blocked
        // and cannot interrupt the commit or discard below.
        SignalWatcher watcher(job);
        result = job.Run();
    }
    if (!result.succeeded) {
        if (output) output->Discard();
        std::string note = temporaryFolder.Note();
        std::fprintf(stderr, "%s%s%s\n", request.failurePrefix.c_str(), result.message.c_str(),
                     note.empty() ? "" : (" (" + note + ")").c_str());
        // A job cancelled by SIGINT (2) returns 130, one cancelled by SIGTERM (15) returns 143.
        return result.signal ? 128 + result.signal : 1;
    }
    // Committed before the summary, so that a commit that throws is not preceded by a line
    // reporting success.
    if (output) output->Commit();
    if (!request.user.quiet && !request.spoolerLines)
        std::fprintf(stderr, "%s\n", SummaryLine(progress.Pages(), result.bytesWritten, request.output).c_str());
    return 0;
}

}  // namespace cli
}  // namespace host
