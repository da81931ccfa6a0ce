// OutputDebugString without a debugger: entries are dropped unless the
// environment variable BRIX_DEBUG_OUTPUT names "stderr" or a log file. A log
// file is private (mode 0600, no link following), since it can hold tickets.
#include <windows.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Trivially destructible, so that a module's last entries, written while the
// process tears its statics down, still find it.
class DebugSink {
public:
    void Open()
    {
        const char* setting = std::getenv("BRIX_DEBUG_OUTPUT");
        if (!setting || !*setting) return;
        if (std::strcmp(setting, "stderr") == 0) {
            m_fd = STDERR_FILENO;
            return;
        }
        m_fd = open(setting, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    void Write(const std::string& text)
    {
        if (m_fd < 0) return;
        std::lock_guard<std::mutex> lock(m_mutex);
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
    int m_fd = -1;
    std::mutex m_mutex;
};

DebugSink g_sink;
std::once_flag g_sinkOpened;

DebugSink& Sink()
{
    std::call_once(g_sinkOpened, [] { g_sink.Open(); });
    return g_sink;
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
