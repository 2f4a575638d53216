/*
 * Hands out blocks aligned to 2 MiB and keeps released ones in a mutex-guarded list, where a later
 * request of the same rounded size can find them. Sizes are rounded the same way on taking and on
 * release, so a block must be released with the size it was requested with. Buffers below
 * kLargeBufferBytes bypass the list and use malloc and free.
 */
#include "platform/Memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace zolvik {

namespace {
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
}

void adviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up and the end down: 4 MiB of data starting at address 3 MiB gives the
    // range 4 to 6 MiB. When no whole page fits, last does not exceed first and nothing is
    // advised.
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // best effort
#else
    (void)data;
    (void)bytes;
#endif
}

namespace {

std::size_t roundedToHugePages(std::size_t bytes) {
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// Blocks let go, kept for reuse while keepLargeBlocks allows it: at most
// kKeptBlocks of them, together at most the bytes allowed; the oldest goes
// first.
constexpr std::size_t kKeptBlocks = 64;

struct KeptBlocks {
    KeptBlocks() { blocks.reserve(kKeptBlocks + 1); }  // never grows: noting one cannot throw
    std::mutex mutex;
    std::vector<std::pair<void*, std::size_t>> blocks;  // oldest first
    std::size_t bytes = 0;
    std::size_t allowed = 0;
};

KeptBlocks& keptBlocks() {
    // Never destroyed: a block may be let go by a static's destructor.
    static KeptBlocks* kept = new KeptBlocks;
    return *kept;
}

// Frees the oldest kept blocks until the limits hold again.
void trimKeptBlocks() {
    KeptBlocks& kept = keptBlocks();
    for (;;) {
        void* oldest = nullptr;
        {
            const std::lock_guard lock(kept.mutex);
            if (kept.blocks.empty() ||
                (kept.blocks.size() <= kKeptBlocks && kept.bytes <= kept.allowed))
                return;
            oldest = kept.blocks.front().first;
            kept.bytes -= kept.blocks.front().second;
            kept.blocks.erase(kept.blocks.begin());
        }
        // Freed after the lock is dropped, so other threads need not wait for it.
        std::free(oldest);
    }
}

}  // namespace

void keepLargeBlocks(std::size_t bytes) {
    {
        KeptBlocks& kept = keptBlocks();
        const std::lock_guard lock(kept.mutex);
        kept.allowed = bytes;
    }
    // Called once the lock above is gone, because trimKeptBlocks takes the same non-recursive
    // mutex.
    trimKeptBlocks();
}

void* takeLargeBlock(std::size_t bytes) {
    const std::size_t rounded = roundedToHugePages(bytes);
    {
        KeptBlocks& kept = keptBlocks();
        const std::lock_guard lock(kept.mutex);
        // Newest first, and only an exact size match: a kept 4 MiB block does not serve a 2 MiB
        // request.
        for (auto it = kept.blocks.rbegin(); it != kept.blocks.rend(); ++it)
            if (it->second == rounded) {
                void* p = it->first;
                kept.bytes -= rounded;
                // base() of a reverse iterator points one past its element, hence the step before
                // converting.
                kept.blocks.erase(std::next(it).base());
                return p;
            }
    }
    // The rounded size is also a multiple of the alignment, as aligned_alloc expects.
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (!p) throw std::bad_alloc();
    adviseHugePages(p, rounded);
    return p;
}

void releaseLargeBlock(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    const std::size_t rounded = roundedToHugePages(bytes);
    {
        KeptBlocks& kept = keptBlocks();
        const std::lock_guard lock(kept.mutex);
        // A block bigger than the whole allowance is freed below instead of pushing out all the
        // others.
        if (rounded <= kept.allowed) {
            kept.blocks.emplace_back(block, rounded);
            kept.bytes += rounded;
            // The list owns the block now; null skips the free below.
            block = nullptr;
        }
    }
    if (block) {
        std::free(block);
        return;
    }
    trimKeptBlocks();
}

void LargeBufferDeleter::operator()(char* p) const {
    // This must be the same threshold as in allocateLargeBuffer, since it decides which way the
    // memory was obtained.
    if (bytes < kLargeBufferBytes)
        std::free(p);
    else
        releaseLargeBlock(p, bytes);
}

LargeBuffer allocateLargeBuffer(std::size_t bytes) {
    if (bytes < kLargeBufferBytes) {
        // malloc(0) may return null, which would look like a failure, so at least one byte is
        // requested.
        void* p = std::malloc(std::max<std::size_t>(bytes, 1));
        if (!p) throw std::bad_alloc();
        return LargeBuffer(static_cast<char*>(p), LargeBufferDeleter{bytes});
    }
    return LargeBuffer(static_cast<char*>(takeLargeBlock(bytes)), LargeBufferDeleter{bytes});
}

}  // namespace zolvik
