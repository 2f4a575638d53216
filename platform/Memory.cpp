#include "platform/Memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace zolvik {

namespace {
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
}

void adviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // best effort
#else
    (void)data;
    (void)bytes;
#endif
}

void LargeBufferDeleter::operator()(char* p) const {
    std::free(p);
}

LargeBuffer allocateLargeBuffer(std::size_t bytes) {
    const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (!p) throw std::bad_alloc();
    adviseHugePages(p, rounded);
    return LargeBuffer(static_cast<char*>(p));
}

}  // namespace zolvik
