/*
 * Grows a private anonymous mapping and tracks where the text in it ends. Writers call reserve(),
 * write at the returned pointer, then commit() the new end; append() does all three.
 */
#include "session/DumpBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/Memory.h"

namespace zolvik {

DumpBuffer::~DumpBuffer() {
    if (data_) ::munmap(data_, capacity_);
}

char* DumpBuffer::reserve(std::size_t bytes) {
    const std::size_t need = size_ + bytes + kSlack;
    if (need > capacity_) {
        // Doubling; whole 2 MiB pages, so the block can be huge pages.
        constexpr std::size_t kPage = std::size_t{2} << 20;
        // A first reserve(100) needs 116 bytes and gets 16 MiB. With a capacity of 16 MiB, a need
        // of 33 MiB beats the doubled 32 and rounds up to 34.
        std::size_t grown = std::max({need, 2 * capacity_, std::size_t{16} << 20});
        grown = (grown + kPage - 1) & ~(kPage - 1);
        void* p = data_ ? ::mremap(data_, capacity_, grown, MREMAP_MAYMOVE)
                        : ::mmap(nullptr, grown, PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // Thrown before any member changes, so the old block and its text stay valid.
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<char*>(p);
        adviseHugePages(data_ + capacity_, grown - capacity_);
        capacity_ = grown;
    }
    return data_ + size_;
}

void DumpBuffer::commit(const char* end) {
    size_ = static_cast<std::size_t>(end - data_);
    // The parser's word loads past the text read zeros.
    std::memset(data_ + size_, 0, kSlack);
}

void DumpBuffer::append(const char* bytes, std::size_t n) {
    char* at = reserve(n);
    std::memcpy(at, bytes, n);
    commit(at + n);
}

}  // namespace zolvik
