/*
 * Gives a job an output file that appears under its target name only once complete. The
 * constructor opens a randomly named temporary file beside the target, and Commit syncs, closes
 * and renames it. Discard, which the destructor also runs, removes what Commit has not moved; an
 * m_fd of -1 and an empty m_temporary mean nothing is left to clean up.
 */
#include "host/pipeline/OutputFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>

namespace host {
namespace pipeline {
namespace {

// "out/a.prn" gives "out", "/a.prn" gives "/" and a bare "a.prn" gives ".".
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string RandomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string suffix;
    for (int i = 0; i < 12; ++i) suffix += kLetters[device() % (sizeof kLetters - 1)];
    return suffix;
}

[[noreturn]] void Fail(const std::string& path, const std::string& problem, int error)
{
    throw std::runtime_error(path + ": " + problem + ": " + std::strerror(error));
}

}  // namespace

OutputFile::OutputFile(const std::string& target, bool replace) : m_target(target), m_replace(replace)
{
    struct stat info;
    // lstat does not follow links, so a symbolic link as target is refused even with replace.
    if (lstat(target.c_str(), &info) == 0) {
        if (!replace) throw std::runtime_error(target + ": the output file exists (use --replace to overwrite it)");
        if (!S_ISREG(info.st_mode)) throw std::runtime_error(target + ": the output is not a regular file");
    }
    std::string folder = FolderOf(target);
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temporary = folder + "/.xpspipe-" + RandomSuffix() + ".tmp";
        m_fd = open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0 && errno != EEXIST) Fail(folder, "cannot create the output file", errno);
    }
    if (m_fd < 0) Fail(folder, "cannot create the output file", EEXIST);
}

OutputFile::~OutputFile()
{
    Discard();
}

void OutputFile::Commit()
{
    if (m_fd < 0) throw std::runtime_error(m_target + ": the output is no longer open");
    if (fsync(m_fd) != 0) Fail(m_target, "cannot write the output", errno);
    if (close(m_fd) != 0) {
        // Reset before Fail throws, or the later Discard would close the same descriptor number
        // again.
        m_fd = -1;
        Fail(m_target, "cannot write the output", errno);
    }
    m_fd = -1;
    // RENAME_NOREPLACE covers the time since the constructor's check: a target created meanwhile
    // fails with EEXIST and is not overwritten.
    int result = m_replace ? rename(m_temporary.c_str(), m_target.c_str())
                           : renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE);
    if (result != 0) {
        // Saved first because unlink may change errno.
        int error = errno;
        unlink(m_temporary.c_str());
        m_temporary.clear();
        Fail(m_target, error == EEXIST ? "the output file appeared while the job ran" : "cannot store the output",
             error);
    }
    m_temporary.clear();
}

void OutputFile::Discard()
{
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
    m_temporary.clear();
}

}  // namespace pipeline
}  // namespace host
