#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace zolvik {

// Large buffers (picture-sized pixel buffers, the pixel dump's blocks) are
// asked to be backed by 2 MiB pages where the kernel allows it, which takes
// one page fault per 2 MiB instead of one per 4 KiB when they are first
// written. Only these buffers are advised: huge pages for the whole process
// make the kernel compact memory for small allocations too.

// Below this size a buffer is left as it is.
inline constexpr std::size_t kLargeBufferBytes = std::size_t{1} << 20;

// Advises the whole 2 MiB pages inside [data, data + bytes) to be huge
// pages. Best effort: does nothing where the kernel cannot.
void adviseHugePages(void* data, std::size_t bytes);

// Makes room for n elements without touching the new memory, then advises
// it (the advice must come before the first write to take effect).
template <class T>
void reserveLarge(std::vector<T>& v, std::size_t n) {
    if (v.capacity() >= n) return;
    v.reserve(n);
    if (n * sizeof(T) >= kLargeBufferBytes) adviseHugePages(v.data(), v.capacity() * sizeof(T));
}

// A large byte buffer aligned to 2 MiB and advised as above, for blocks
// that are filled and refilled (the dump's blocks). Its contents are
// uninitialised.
struct LargeBufferDeleter {
    void operator()(char* p) const;
};
using LargeBuffer = std::unique_ptr<char[], LargeBufferDeleter>;
LargeBuffer allocateLargeBuffer(std::size_t bytes);  // throws std::bad_alloc

}  // namespace zolvik
