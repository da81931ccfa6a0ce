/*
 * A pool of threads sharing one queue: a single mutex guards the tasks and the stop flag, and
 * workers take tasks oldest first.
 */
#include "RenderWorkers.h"

#include <system_error>

namespace platform {
namespace xps {

RenderWorkers::~RenderWorkers()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stopping = true;
        m_tasks.clear();
    }
    m_wake.notify_all();
    // Joined with the mutex released, since a waking worker needs it to see m_stopping.
    for (std::thread& thread : m_threads) thread.join();
}

bool RenderWorkers::Post(std::function<void()> task)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_count == 0 || m_stopping) return false;
    try {
        while (m_threads.size() < m_count) m_threads.emplace_back(&RenderWorkers::Work, this);
    } catch (const std::system_error&) {
        // One running thread is enough to go on; the next Post tries again to start the rest.
        if (m_threads.empty()) return false;
    }
    m_tasks.push_back(std::move(task));
    m_wake.notify_one();
    return true;
}

void RenderWorkers::Work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_stopping) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Run unlocked, so other workers and Post need not wait for it.
        task();
    }
}

}  // namespace xps
}  // namespace platform
