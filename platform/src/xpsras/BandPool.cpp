/*
 * Lends out memory blocks as shared pointers whose deleter brings the block back to a free list
 * when the last holder lets go. Take draws on that list before asking the system, and Give trims
 * it to m_keep blocks, smallest first. PrepareWhite feeds the same list with painted blocks, which
 * Take can report as white. The mutex guards the list alone.
 */
#include "BandPool.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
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

BandPool::Block BandPool::TakeBlock(size_t bytes, bool preferWhite)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // The smallest block that fits, so that large ones stay for large bands.
        auto better = [&](const Block& a, const Block& b) {
            const bool aWhite = a.white >= bytes, bWhite = b.white >= bytes;
            // Whiteness decides first and capacity only between two blocks alike in it, so a
            // larger white block can win over a smaller plain one.
            return aWhite != bWhite ? aWhite == preferWhite : a.capacity < b.capacity;
        };
        auto best = m_free.end();
        for (auto it = m_free.begin(); it != m_free.end(); ++it)
            if (it->capacity >= bytes && (best == m_free.end() || better(*it, *best))) best = it;
        if (best != m_free.end()) {
            Block block = *best;
            m_free.erase(best);
            return block;
        }
    }
    const size_t capacity = std::max<size_t>(bytes, 1);
    return Block{MapBlock(capacity), capacity, 0};
}

BandPool::Band BandPool::Take(size_t bytes, bool preferWhite)
{
    Block block = TakeBlock(bytes, preferWhite);
    if (!block.data) return Band();
    Band band;
    band.white = block.white >= bytes;
    block.white = 0;  // whoever holds it draws into it
    // Weak, so that a band still held does not keep the pool alive. shared_from_this needs the
    // pool itself to be owned by a shared_ptr.
    std::weak_ptr<BandPool> pool = shared_from_this();
    try {
        band.pixels = wic::SharedPixels(block.data, [pool, block](unsigned char*) {
            if (std::shared_ptr<BandPool> live = pool.lock()) live->Give(block);
            else ReleaseBlock(block.data);
        });
    } catch (const std::bad_alloc&) {
        ReleaseBlock(block.data);
        return Band();
    }
    return band;
}

void BandPool::PrepareWhite(size_t bytes)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const Block& block : m_free)
            if (block.white >= bytes) return;
    }
    Block block = TakeBlock(bytes, false);
    if (!block.data) return;
    // The block is off the list while it is painted, so the lock is not held and other threads can
    // go on taking bands.
    std::memset(block.data, 0xFF, bytes);
    block.white = bytes;
    Give(block);
}

void BandPool::Give(Block block)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_free.push_back(block);
    if (m_free.size() <= m_keep) return;
    // The smallest goes, of equal ones one that is not white.
    auto smallest = std::min_element(m_free.begin(), m_free.end(), [](const Block& a, const Block& b) {
        return a.capacity != b.capacity ? a.capacity < b.capacity : a.white < b.white;
    });
    ReleaseBlock(smallest->data);
    m_free.erase(smallest);
}

}  // namespace xps
}  // namespace platform
