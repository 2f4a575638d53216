#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Color.h"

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

// Large blocks (kLargeBufferBytes or more), aligned to 2 MiB and advised
// huge pages. Thread-safe. takeLargeBlock throws std::bad_alloc when
// memory runs out.
void* takeLargeBlock(std::size_t bytes);
void releaseLargeBlock(void* block, std::size_t bytes) noexcept;
// Up to `bytes` of blocks let go are kept (the 64 latest at most) for the
// next request of the same size, so that picture after picture (zolvik-
// batch's jobs) reuses pages already faulted in instead of mapping fresh
// ones. 0, the default, frees every block at once: a single picture's run
// then never holds memory it no longer uses.
void keepLargeBlocks(std::size_t bytes);

// The allocator of pixel buffers: blocks of kLargeBufferBytes or more come
// from takeLargeBlock, and elements are default-initialised, so resize()
// leaves new pixels unset instead of zeroing them on one thread (every
// user of a pixel buffer fills what it adds right away, possibly on
// several threads).
template <class T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n * sizeof(T) >= kLargeBufferBytes)
            return static_cast<T*>(takeLargeBlock(n * sizeof(T)));
        return std::allocator<T>{}.allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) >= kLargeBufferBytes)
            releaseLargeBlock(p, n * sizeof(T));
        else
            std::allocator<T>{}.deallocate(p, n);
    }
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

// A row-major buffer of colours (the canvas's images). It compares with
// and converts to a plain std::vector<Color>.
class PixelBuffer : public std::vector<Color, PixelAllocator<Color>> {
  public:
    using Base = std::vector<Color, PixelAllocator<Color>>;
    using Base::Base;
    operator std::vector<Color>() const { return {begin(), end()}; }
};
inline bool operator==(const PixelBuffer& a, const std::vector<Color>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
// Two buffers: without this exact match clang finds the comparison above
// (through the conversion) and the vector's own equally good.
inline bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// A byte buffer for blocks that are filled and refilled (the dump's
// blocks): from kLargeBufferBytes on aligned to 2 MiB and advised as above;
// a smaller one is plain heap memory, as a huge page would only cost a 2 MiB
// clearing for the few bytes it holds. Its contents are uninitialised.
struct LargeBufferDeleter {
    std::size_t bytes = 0;
    void operator()(char* p) const;
};
using LargeBuffer = std::unique_ptr<char[], LargeBufferDeleter>;
LargeBuffer allocateLargeBuffer(std::size_t bytes);  // throws std::bad_alloc

}  // namespace zolvik
