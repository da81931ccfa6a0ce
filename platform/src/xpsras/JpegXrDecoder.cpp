/*
 * Decodes JPEG XR images in a separate helper process, so that a crash or runaway decoding there
 * does not take the host with it. ReadJpegXrHeader first checks the sizes and data ranges the
 * container declares, before a process is started. DecodeJpegXr then starts the helper on a socket
 * pair, limits its resources, and passes the data over while Exchange collects the answer. Only
 * after the helper has been waited for does ReadAnswer judge its exit status and bytes against the
 * checked header.
 */
#include "JpegXrDecoder.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace xps {

namespace {

// 1 + 6 x 4 = 25 bytes; the samples follow directly.
constexpr size_t kAnswerHeaderBytes = 25;  // 'I' and six words
constexpr size_t kMaxReasonBytes = 512;

// Tags of the container's directory.
constexpr uint16_t kTagWidth = 0xBC80, kTagHeight = 0xBC81;
constexpr uint16_t kTagImageOffset = 0xBCC0, kTagImageBytes = 0xBCC1;
constexpr uint16_t kTagAlphaOffset = 0xBCC2, kTagAlphaBytes = 0xBCC3;

// Least significant byte first, so 00 01 00 00 reads as 256. Callers must have checked that the
// bytes exist.
uint32_t Word(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Half(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// Both arrays are indexed by TagIndex.
struct Directory {
    uint64_t values[6] = {};
    bool present[6] = {};
};

// The order matters: each offset is followed by its length, at 2 and 3 for the image and 4 and 5
// for alpha, and ReadJpegXrHeader steps through them in such pairs.
int TagIndex(uint16_t tag)
{
    switch (tag) {
    case kTagWidth: return 0;
    case kTagHeight: return 1;
    case kTagImageOffset: return 2;
    case kTagImageBytes: return 3;
    case kTagAlphaOffset: return 4;
    case kTagAlphaBytes: return 5;
    default: return -1;
    }
}

bool ReadDirectory(const std::vector<unsigned char>& data, Directory& directory)
{
    // The caller has made sure of at least 8 bytes. The offset is held in 64 bits so that the sums
    // below cannot wrap.
    const uint64_t offset = Word(&data[4]);
    if (offset < 8 || offset + 2 > data.size()) return false;
    const unsigned count = Half(&data[offset]);
    // The whole table must lie within the data: 5 entries at offset 8 need 8 + 2 + 60 = 70 bytes.
    if (offset + 2 + uint64_t(count) * 12 > data.size()) return false;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* entry = &data[offset + 2 + size_t(i) * 12];
        const int index = TagIndex(Half(entry));
        // Unknown tags are skipped before their type or count is looked at, so they cannot make
        // the image fail.
        if (index < 0) continue;
        const uint16_t type = Half(entry + 2);
        // A single value of 1, 2 or 4 bytes lies in the entry itself; a longer list would be
        // stored elsewhere, so it is refused.
        if (Word(entry + 4) != 1) return false;
        if (type == 1) directory.values[index] = entry[8];
        else if (type == 3) directory.values[index] = Half(entry + 8);
        else if (type == 4) directory.values[index] = Word(entry + 8);
        else return false;
        // A tag that occurs twice keeps its last value.
        directory.present[index] = true;
    }
    return true;
}

std::string Size(uint64_t width, uint64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// Closes the descriptor when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0) close(fd);
    }
};

double Now()
{
    // The monotonic clock, so that setting the system time neither shortens nor extends a
    // deadline.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

bool SetLimit(pid_t pid, __rlimit_resource resource, uint64_t value)
{
    rlimit limit;
    // Soft and hard limit are set together, so the process cannot lift the soft one again by
    // itself.
    limit.rlim_cur = limit.rlim_max = rlim_t(value);
    return prlimit(pid, resource, &limit, nullptr) == 0;
}

// Starts the program on one end of a socket pair (its stdin and stdout;
// stderr goes nowhere); the other end is the caller's.
pid_t Start(const std::string& program, const std::vector<std::string>& arguments, int childEnd, std::string& problem)
{
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which outlive the spawn call.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The helper gets an empty environment and so inherits no variables from the host.
    char* environment[] = {nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 stay open across the exec, while the pair's own descriptors are
    // closed by their close-on-exec flag.
    posix_spawn_file_actions_adddup2(&actions, childEnd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, childEnd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_init(&attributes);
    // A blocked or ignored signal would carry over into the new program; an empty mask and default
    // actions keep the host's signal settings out of it.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno.
    const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environment);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        problem = "the JPEG XR decoder " + program + " cannot be started: " + std::strerror(error);
        return -1;
    }
    return pid;
}

std::string SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGKILL: return "SIGKILL";
    default: return "signal " + std::to_string(signal);
    }
}

// The decoder's answer, once it has ended.
bool ReadAnswer(const std::vector<unsigned char>& answer, int status, const JpegXrHeader& expected,
                DecodedImage& image, std::string& problem)
{
    // Death by a signal is looked at first, because whatever was written before it may be
    // incomplete. A refusal comes next, ahead of the exit status, so that its own reason is the
    // one reported.
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        problem = signal == SIGXCPU ? "the JPEG XR decoder used up its processor time"
                                    : "the JPEG XR decoder crashed on the image (" + SignalName(signal) + ")";
        return false;
    }
    if (!answer.empty() && answer[0] == 'E') {
        // At most 511 characters, as the leading 'E' counts towards the 512. Bytes outside
        // printable ASCII become question marks, since the text ends up in an error message.
        std::string reason(answer.begin() + 1, answer.begin() + long(std::min(answer.size(), kMaxReasonBytes)));
        for (char& c : reason)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
        problem = reason.empty() ? "the JPEG XR decoder refused the image" : reason;
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.size() < kAnswerHeaderBytes || answer[0] != 'I') {
        problem = "the JPEG XR decoder ended without an image (exit status " +
                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return false;
    }
    const uint32_t width = Word(&answer[1]), height = Word(&answer[5]), channels = Word(&answer[9]);
    // The size must be the one checked in the header, not merely a plausible one; the channels may
    // be 3 or 4, and 4 means alpha.
    if (width != expected.width || height != expected.height || (channels != 3 && channels != 4)) {
        problem = "the JPEG XR decoder answered with an image of another size";
        return false;
    }
    const uint64_t samples = uint64_t(width) * height * channels;
    // Exact equality, so surplus bytes are refused as well: 2 x 2 pixels with 3 channels need 25 +
    // 12 = 37 bytes.
    if (answer.size() != kAnswerHeaderBytes + samples) {
        problem = "the JPEG XR decoder's image is cut short";
        return false;
    }
    uint32_t bits = Word(&answer[13]);
    // The word carries the bit pattern of a float, which memcpy takes over without converting it.
    std::memcpy(&image.dpiX, &bits, sizeof bits);
    bits = Word(&answer[17]);
    std::memcpy(&image.dpiY, &bits, sizeof bits);
    // Written as negated ranges so that NaN fails too. One bad value resets both, which keeps a
    // mixed pair from distorting the image.
    if (!(image.dpiX > 0 && image.dpiX < 1e6f) || !(image.dpiY > 0 && image.dpiY < 1e6f)) image.dpiX = image.dpiY = 96;
    image.width = int(width);
    image.height = int(height);
    image.alpha = channels == 4;
    image.samples.assign(answer.begin() + long(kAnswerHeaderBytes), answer.end());
    return true;
}

// Sends the data and collects the answer, at most limit bytes, until the
// program ends its answer or the deadline passes; false when it had to be
// stopped, with the reason.
bool Exchange(int fd, const std::vector<unsigned char>& data, size_t limit, double deadline,
              std::vector<unsigned char>& answer, std::string& problem)
{
    size_t sent = 0;
    bool writing = true;
    if (data.empty()) {
        shutdown(fd, SHUT_WR);
        writing = false;
    }
    unsigned char chunk[65536];
    for (;;) {
        const double left = deadline - Now();
        if (left <= 0) {
            problem = "the JPEG XR decoder took too long";
            return false;
        }
        // Both directions are watched together: if the host only wrote, the helper could fill its
        // output buffer and stop reading, and each would wait for the other.
        pollfd watch = {fd, short(POLLIN | (writing ? POLLOUT : 0)), 0};
        // Rounded up by a millisecond, so that 0.4 ms left waits 1 ms instead of polling in a busy
        // loop with a timeout of 0.
        const int ready = poll(&watch, 1, int(left * 1000) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            problem = std::string("the JPEG XR decoder cannot be watched: ") + std::strerror(errno);
            return false;
        }
        if (writing && (watch.revents & (POLLOUT | POLLERR | POLLHUP))) {
            // MSG_NOSIGNAL turns a write to an ended helper into an error instead of a SIGPIPE,
            // which by default would end the host process.
            ssize_t count = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (count > 0) sent += size_t(count);
            if ((count < 0 && errno != EAGAIN && errno != EINTR) || sent == data.size()) {
                // Closes the sending half only: the helper sees the end of its input while its
                // answer can still arrive.
                shutdown(fd, SHUT_WR);  // a program that stopped reading gives its reason below
                writing = false;
            }
        }
        if (watch.revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t count = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            // The end of the stream, or a broken connection, finishes the exchange; whether the
            // bytes make an image is left to ReadAnswer.
            if (count <= 0) return true;
            // Checked before the bytes are added, so the answer never grows past the limit.
            if (answer.size() + size_t(count) > limit) {
                problem = "the JPEG XR decoder wrote more than the image's size";
                return false;
            }
            answer.insert(answer.end(), chunk, chunk + count);
        }
    }
}

// Does nothing; its address tells dladdr which library this code was loaded from.
void Anchor() {}

}  // namespace

bool IsJpegXr(const std::vector<unsigned char>& data)
{
    // The fourth byte must exist but is not compared.
    return data.size() >= 4 && data[0] == 'I' && data[1] == 'I' && data[2] == 0xBC;
}

// Fills header only on success; otherwise problem holds the reason.
bool ReadJpegXrHeader(const std::vector<unsigned char>& data, const JpegXrLimits& limits, JpegXrHeader& header,
                      std::string& problem)
{
    Directory directory;
    if (data.size() < 8 || !IsJpegXr(data) || !ReadDirectory(data, directory) || !directory.present[0] ||
        !directory.present[1] || !directory.present[2] || !directory.present[3]) {
        problem = "not a readable JPEG XR image (its header is damaged)";
        return false;
    }
    const uint64_t width = directory.values[0], height = directory.values[1];
    if (width == 0 || height == 0) {
        problem = "a JPEG XR image of " + Size(width, height);
        return false;
    }
    // Both values come from at most 32 bits, so their product fits in 64.
    if (width * height > limits.maxPixels) {
        problem = "its header declares " + Size(width, height) + ", more than the " +
                  std::to_string(limits.maxPixels) + " the decoder accepts";
        return false;
    }
    uint64_t coded = 0;
    // Visits the image at 2 and the alpha plane at 4. Alpha may be absent, but once its offset is
    // present its length must be too.
    for (int plane = 2; plane <= 4; plane += 2) {
        if (!directory.present[plane]) continue;
        const uint64_t offset = directory.values[plane], bytes = directory.values[plane + 1];
        // The offset is checked before it is subtracted, so nothing wraps: in a part of 1000
        // bytes, 200 bytes at offset 900 are refused because only 100 remain.
        if (!directory.present[plane + 1] || bytes == 0 || offset > data.size() || bytes > data.size() - offset) {
            problem = "the image data is cut short: its header places " + std::to_string(bytes) +
                      " bytes at offset " + std::to_string(offset) + ", the part has " + std::to_string(data.size());
            return false;
        }
        coded += bytes;
    }
    // Stops tiny files that claim huge images: with a ratio of 1000, 100 coded bytes may stand for
    // at most 100000 pixels.
    if (width * height > coded * limits.maxPixelsPerByte) {
        problem = "its header declares " + Size(width, height) + " for " + std::to_string(coded) +
                  " bytes of image data, more than any image of that size can be coded in";
        return false;
    }
    header.width = uint32_t(width);
    header.height = uint32_t(height);
    return true;
}

std::string JpegXrDecoderProgram()
{
    Dl_info info;
    std::memset(&info, 0, sizeof info);
    if (!dladdr(reinterpret_cast<void*>(&Anchor), &info) || !info.dli_fname) return "brix-jxrdecode";
    std::string library = info.dli_fname;
    const size_t slash = library.rfind('/');
    // The helper is expected beside the library: "/opt/x/libx.so" gives "/opt/x/brix-jxrdecode".
    return (slash == std::string::npos ? std::string(".") : library.substr(0, slash)) + "/brix-jxrdecode";
}

bool DecodeJpegXr(const std::vector<unsigned char>& data, DecodedImage& image, std::string& problem,
                  const JpegXrLimits& limits)
{
    JpegXrHeader header;
    if (!ReadJpegXrHeader(data, limits, header, problem)) return false;
    int ends[2];
    // Close-on-exec keeps other programs the host starts meanwhile from inheriting an end, which
    // could hold the connection open.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        problem = std::string("the JPEG XR decoder cannot be connected: ") + std::strerror(errno);
        return false;
    }
    Descriptor ours{ends[0]}, theirs{ends[1]};
    const std::string program = limits.program.empty() ? JpegXrDecoderProgram() : limits.program;
    const pid_t pid = Start(program,
                            {program, "--max-pixels", std::to_string(limits.maxPixels), "--max-bytes",
                             std::to_string(limits.maxBytes), "--width", std::to_string(header.width), "--height",
                             std::to_string(header.height)},
                            theirs.fd, problem);
    if (pid < 0) return false;
    // The host must give up its copy of the helper's end, or it would never see the end of the
    // answer. The -1 keeps the destructor from closing a number that may have been reused by then.
    close(theirs.fd);
    theirs.fd = -1;
    // The program waits for its input, so the limits are in place before it
    // reads a byte of the image.
    bool limited = SetLimit(pid, RLIMIT_AS, limits.maxAddressSpace) && SetLimit(pid, RLIMIT_CPU, limits.maxSeconds) &&
                   SetLimit(pid, RLIMIT_FSIZE, 0) && SetLimit(pid, RLIMIT_CORE, 0) && SetLimit(pid, RLIMIT_NPROC, 0);
    std::vector<unsigned char> answer;
    bool exchanged = false;
    if (!limited) {
        problem = "the JPEG XR decoder cannot be limited: " + std::string(std::strerror(errno));
    } else {
        // Room for four channels, the most ReadAnswer accepts: 100 x 50 pixels allow 25 + 20000
        // bytes.
        const size_t limit = kAnswerHeaderBytes + size_t(header.width) * header.height * 4;
        // Elapsed time gets twice the processor time allowed, which also catches a helper that
        // waits without using the processor.
        exchanged = Exchange(ours.fd, data, limit, Now() + 2.0 * limits.maxSeconds, answer, problem);
    }
    // Without the kill, the wait below could hang on a helper that is stuck.
    if (!exchanged) kill(pid, SIGKILL);
    int status = 0;
    // Waited for on failure as well, so that no zombie process remains; a wait interrupted by a
    // signal is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!exchanged) return false;
    return ReadAnswer(answer, status, header, image, problem);
}

}  // namespace xps
}  // namespace platform
