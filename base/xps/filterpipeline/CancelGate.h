#pragma once

#include <atomic>
#include <functional>

namespace base {
namespace xps {

// Lets a cancel that arrives on another thread stop a filter's part handlers
// without waiting for them. A handler marks itself at work with a Scope; the
// cancel (Stop) runs the release at once when no handler is at work, and
// otherwise leaves it to the handler, which runs it as it leaves. Neither
// side takes a lock.
class CancelGate {
public:
    // release: frees what the handlers work on (run once, by whichever thread
    // gets there first).
    explicit CancelGate(std::function<void()> release) : m_release(std::move(release)) {}
    CancelGate(const CancelGate&) = delete;
    CancelGate& operator=(const CancelGate&) = delete;

    // A handler at work for the scope's lifetime; a part arriving after a
    // cancel is refused with HRESULT_FROM_WIN32(ERROR_CANCELLED).
    class Scope {
    public:
        explicit Scope(CancelGate& gate);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CancelGate& m_gate;
    };

    void Stop();
    // For a long handler between its steps: the cancel error once stopped.
    void ThrowIfStopped() const;
    // Runs the release unless it has run.
    void Release();

private:
    std::function<void()> m_release;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_released{false};
};

}  // namespace xps
}  // namespace base
