// OutputDebugString without a debugger: entries are dropped unless the
// environment variable BRIX_DEBUG_OUTPUT names "stderr" or a log file. A log
// file is private (mode 0600, no link following), since it can hold tickets.
// The one sink is shared by the host and every module of the process.
#include <windows.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Follows the setting as it is when an entry is written, so that a process
// can point its output elsewhere; the file is reopened only when the setting
// changes.
class DebugSink {
public:
    void Write(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Follow(std::getenv("BRIX_DEBUG_OUTPUT"));
        if (m_fd < 0) return;
        const char* p = text.data();
        size_t left = text.size();
        while (left > 0) {
            ssize_t written = write(m_fd, p, left);
            if (written <= 0) return;
            p += written;
            left -= size_t(written);
        }
    }

private:
    void Follow(const char* setting)
    {
        std::string wanted = setting ? setting : "";
        if (wanted == m_setting) return;
        if (m_fd > STDERR_FILENO) close(m_fd);
        m_fd = -1;
        m_setting = wanted;
        if (wanted.empty()) return;
        if (wanted == "stderr")
            m_fd = STDERR_FILENO;
        else
            m_fd = open(wanted.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    }

    std::mutex m_mutex;
    std::string m_setting;
    int m_fd = -1;
};

// Never destroyed: modules write their last entries while the process tears
// its statics down.
DebugSink& Sink()
{
    static DebugSink* sink = new DebugSink;
    return *sink;
}

}  // namespace

void OutputDebugStringA(LPCSTR text)
{
    if (text) Sink().Write(text);
}

void OutputDebugStringW(LPCWSTR text)
{
    if (!text) return;
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return;
    std::string narrow(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &narrow[0], size, nullptr, nullptr);
    narrow.resize(size_t(size - 1));
    Sink().Write(narrow);
}
