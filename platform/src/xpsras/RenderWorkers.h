// The rasterization service's own threads: they render bands ahead of the
// caller's requests. Started on first use; tasks still queued when the
// workers end are dropped, running ones are waited for.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace xps {

class RenderWorkers {
public:
    explicit RenderWorkers(unsigned int count) : m_count(count) {}
    ~RenderWorkers();
    RenderWorkers(const RenderWorkers&) = delete;
    RenderWorkers& operator=(const RenderWorkers&) = delete;

    unsigned int Count() const { return m_count; }
    // Queues a task; false when there are no workers or no thread can start.
    bool Post(std::function<void()> task);

private:
    void Work();

    const unsigned int m_count;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

}  // namespace xps
}  // namespace platform
