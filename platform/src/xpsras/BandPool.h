// Band memory of the rasterization service kept for reuse: a band's pixels go
// back to the pool when the last bitmap over them is released, so steady
// rendering neither asks the system for fresh pages nor zero-fills them.
#pragma once

#include "../wic/WicBitmap.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace xps {

class BandPool : public std::enable_shared_from_this<BandPool> {
public:
    // Keeps at most keep released blocks; larger ones are preferred.
    explicit BandPool(size_t keep) : m_keep(keep) {}
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // Uninitialised memory of at least bytes; null when there is none. The
    // memory returns to the pool (or to the system once the pool is gone)
    // when its last holder lets go.
    wic::SharedPixels Take(size_t bytes);

private:
    struct Block {
        unsigned char* data;
        size_t capacity;
    };
    void Give(Block block);

    const size_t m_keep;
    std::mutex m_mutex;
    std::vector<Block> m_free;
};

}  // namespace xps
}  // namespace platform
