#include "BandPool.h"

#include <windows.h>

#include <algorithm>
#include <new>

namespace platform {
namespace xps {

namespace {

// Blocks come straight from the system, huge pages where it has them.
unsigned char* MapBlock(size_t capacity)
{
    return static_cast<unsigned char*>(VirtualAlloc(nullptr, capacity, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

void ReleaseBlock(unsigned char* data) { VirtualFree(data, 0, MEM_RELEASE); }

}  // namespace

BandPool::~BandPool()
{
    for (const Block& block : m_free) ReleaseBlock(block.data);
}

wic::SharedPixels BandPool::Take(size_t bytes)
{
    Block block{nullptr, 0};
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // The smallest block that fits, so that large ones stay for large bands.
        auto best = m_free.end();
        for (auto it = m_free.begin(); it != m_free.end(); ++it)
            if (it->capacity >= bytes && (best == m_free.end() || it->capacity < best->capacity)) best = it;
        if (best != m_free.end()) {
            block = *best;
            m_free.erase(best);
        }
    }
    if (!block.data) {
        block.capacity = std::max<size_t>(bytes, 1);
        block.data = MapBlock(block.capacity);
        if (!block.data) return wic::SharedPixels();
    }
    std::weak_ptr<BandPool> pool = shared_from_this();
    try {
        return wic::SharedPixels(block.data, [pool, block](unsigned char*) {
            if (std::shared_ptr<BandPool> live = pool.lock()) live->Give(block);
            else ReleaseBlock(block.data);
        });
    } catch (const std::bad_alloc&) {
        ReleaseBlock(block.data);
        return wic::SharedPixels();
    }
}

void BandPool::Give(Block block)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_free.push_back(block);
    if (m_free.size() <= m_keep) return;
    auto smallest = std::min_element(m_free.begin(), m_free.end(),
                                     [](const Block& a, const Block& b) { return a.capacity < b.capacity; });
    ReleaseBlock(smallest->data);
    m_free.erase(smallest);
}

}  // namespace xps
}  // namespace platform
