// Band memory of the rasterization service kept for reuse: a band's pixels go
// back to the pool when the last bitmap over them is released, so steady
// rendering neither asks the system for fresh pages nor zero-fills them. A
// block can be painted white ahead of its use by one of the service's own
// threads, so that the band drawn while the caller waits skips its clearing.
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

    struct Band {
        wic::SharedPixels pixels;  // null when there is no memory
        bool white = false;        // every one of the bytes asked for is 0xFF
    };
    // Memory of at least bytes, uninitialised unless white (a white block is
    // handed out first when preferWhite, last otherwise). The memory returns
    // to the pool (or to the system once the pool is gone) when its last
    // holder lets go.
    Band Take(size_t bytes, bool preferWhite);
    // Keeps a block of at least bytes painted white (every byte 0xFF) for a
    // later Take, unless one is kept already.
    void PrepareWhite(size_t bytes);

private:
    struct Block {
        unsigned char* data;
        size_t capacity;
        size_t white;  // leading bytes known to be 0xFF
    };
    // The fitting block out of the free ones (white ones first or last, then
    // the smallest), or a new one; null data when there is no memory.
    Block TakeBlock(size_t bytes, bool preferWhite);
    void Give(Block block);

    const size_t m_keep;
    std::mutex m_mutex;
    std::vector<Block> m_free;
};

}  // namespace xps
}  // namespace platform
