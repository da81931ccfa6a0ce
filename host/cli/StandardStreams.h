// "-" as the job's input and output. A package must be seekable, so what
// comes on stdin is first spooled to a private temporary file (mode 0600,
// exclusive create, no link following) that goes when the job is done.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace host {
namespace cli {

class SpooledInput {
public:
    // Copies stdin (at most limit bytes) into a temporary file of the
    // temporary folder; throws std::runtime_error that names the problem,
    // a full temporary folder among them.
    explicit SpooledInput(size_t limit);
    ~SpooledInput();
    SpooledInput(const SpooledInput&) = delete;
    SpooledInput& operator=(const SpooledInput&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Descriptors 0 to 2 that were closed when the program started, and are now
// /dev/null so that no file the program opens takes their place.
struct ClosedStreams {
    bool in = false;
    bool out = false;
    bool err = false;
};
ClosedStreams OpenClosedStandardStreams();

// The folder temporary files go to: $TMPDIR, else /tmp.
std::string TemporaryFolder();

// "the temporary folder /tmp is full" when that folder has (almost) no room
// left, else empty: the likely cause of a failure to write a temporary file.
std::string FullTemporaryFolderNote();

// Watches the temporary folder's free space while a job runs, so that a job
// that filled it is told so even when its clean-up freed the space before
// the failure is reported. Samples every few milliseconds on a thread of its
// own until it goes.
class TemporaryFolderWatch {
public:
    TemporaryFolderWatch();
    ~TemporaryFolderWatch();
    TemporaryFolderWatch(const TemporaryFolderWatch&) = delete;
    TemporaryFolderWatch& operator=(const TemporaryFolderWatch&) = delete;

    // FullTemporaryFolderNote's text when the folder was full at any time
    // the watch saw, or is full now; else empty.
    std::string Note();

private:
    void Watch();

    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace cli
}  // namespace host
