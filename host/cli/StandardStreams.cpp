/*
 * Prepares the standard descriptors, spools stdin to a temporary file and reports when the
 * temporary folder runs out of room. OpenClosedStandardStreams has to run before the program opens
 * files of its own, since a new file takes the lowest free descriptor. SpooledInput leaves a
 * complete file on disk or throws with none left behind. The watch thread and Note share one
 * State: its mutex guards done and full, while folder is set once and then only read.
 */
#include "host/cli/StandardStreams.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace host {
namespace cli {

namespace {

constexpr unsigned long long kNearlyFullBytes = 1 << 20;

std::string RandomName()
{
    // Eight bytes give 16 hex digits, two per byte: 0x3f becomes "3f". The leading digit is kept
    // even when it is zero, so the name's length is fixed.
    unsigned char bytes[8] = {};
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(std::rand());
    static const char digits[] = "0123456789abcdef";
    std::string name = ".xpspipe-stdin-";
    for (unsigned char byte : bytes) name += {digits[byte >> 4], digits[byte & 15]};
    return name;
}

std::string WriteProblem(int error, const std::string& path)
{
    // A full disk and an exhausted quota are told alike, as both leave no room for the spooled
    // input.
    if (error == ENOSPC || error == EDQUOT)
        return "the temporary folder " + TemporaryFolder() + " is full: the input from stdin cannot be spooled to " + path;
    return "the input from stdin cannot be spooled to " + path + ": " + std::strerror(error);
}

}  // namespace

ClosedStreams OpenClosedStandardStreams()
{
    ClosedStreams closed;
    bool* flags[] = {&closed.in, &closed.out, &closed.err};
    for (int fd = 0; fd <= 2; ++fd) {
        // An open descriptor is left alone. Only EBADF means closed; another fcntl error says
        // nothing of the kind.
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        *flags[fd] = true;
        // The lowest free descriptor: this one, as the lower ones are open.
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0) close(opened);
    }
    return closed;
}

std::string TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

namespace {

bool NearlyFull(const std::string& folder)
{
    struct statvfs info;
    if (statvfs(folder.c_str(), &info) != 0) return false;
    // Widened before the multiplication so that large volumes do not overflow. With 4096-byte
    // fragments, 255 free ones give 1044480 bytes and count as nearly full; 256 give exactly
    // 1048576 and do not.
    return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize < kNearlyFullBytes;
}

std::string FullNote(const std::string& folder) { return "the temporary folder " + folder + " is full"; }

}  // namespace

std::string FullTemporaryFolderNote()
{
    const std::string folder = TemporaryFolder();
    return NearlyFull(folder) ? FullNote(folder) : std::string();
}

struct TemporaryFolderWatch::State {
    std::string folder = TemporaryFolder();
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    bool full = false;
    std::thread thread;
};

TemporaryFolderWatch::TemporaryFolderWatch() : m_state(new State)
{
    m_state->thread = std::thread([this] { Watch(); });
}

TemporaryFolderWatch::~TemporaryFolderWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->done = true;
    }
    // The join must come before m_state goes, as the thread uses its mutex and condition variable
    // until Watch returns.
    m_state->wake.notify_all();
    m_state->thread.join();
}

void TemporaryFolderWatch::Watch()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    while (!m_state->done && !m_state->full) {
        // The folder is sampled without the lock, so a slow file system does not hold up Note or
        // the destructor. Once full is set the loop ends, and the flag keeps that finding after
        // space is freed.
        lock.unlock();
        const bool full = NearlyFull(m_state->folder);
        lock.lock();
        m_state->full = m_state->full || full;
        m_state->wake.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_state->done; });
    }
}

std::string TemporaryFolderWatch::Note()
{
    bool full = NearlyFull(m_state->folder);
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        full = full || m_state->full;
    }
    return full ? FullNote(m_state->folder) : std::string();
}

SpooledInput::SpooledInput(size_t limit)
{
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        m_path = TemporaryFolder() + "/" + RandomName();
        fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name already taken is worth another try; other errors would come back for a new
        // name too.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        int error = errno;
        m_path.clear();
        throw std::runtime_error("the input from stdin cannot be spooled in " + TemporaryFolder() + ": " +
                                 std::strerror(error));
    }
    size_t total = 0;
    char buffer[65536];
    std::string problem;
    while (problem.empty()) {
        ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) problem = std::string("stdin cannot be read: ") + std::strerror(errno);
        if (count <= 0) break;
        total += size_t(count);
        // Exactly limit bytes are accepted. The block that passes the limit is not written,
        // because the loop below needs an empty problem.
        if (total > limit) problem = "the input from stdin is larger than the host accepts";
        for (ssize_t done = 0; problem.empty() && done < count;) {
            ssize_t written = write(fd, buffer + done, size_t(count - done));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) problem = WriteProblem(written < 0 ? errno : ENOSPC, m_path);
            done += written > 0 ? written : 0;
        }
    }
    // A failed close counts as a failed write, since some file systems report a lack of room only
    // then. The else branch closes the file after an earlier problem, so close runs once either
    // way.
    if (problem.empty() && close(fd) != 0) problem = WriteProblem(errno, m_path);
    else if (!problem.empty()) close(fd);
    if (!problem.empty()) {
        // The destructor does not run for a constructor that throws, so the file is removed here.
        unlink(m_path.c_str());
        m_path.clear();
        throw std::runtime_error(problem);
    }
}

SpooledInput::~SpooledInput()
{
    if (!m_path.empty()) unlink(m_path.c_str());
}

}  // namespace cli
}  // namespace host
