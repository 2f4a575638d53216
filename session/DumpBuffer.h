#pragma once

#include <cstddef>

namespace zolvik {

// The pixel dump held in memory: the text a dump file would hold, byte for
// byte, in one block of anonymous memory that grows as it is written (the
// kernel moves its pages, nothing is copied). The workspace keeps it from
// one effect to the next, so its pages are faulted in once; clear() drops
// the dump but keeps the memory. 16 zero bytes follow the text, so the
// reader parses it in place.
class DumpBuffer {
  public:
    DumpBuffer() = default;
    ~DumpBuffer();
    DumpBuffer(const DumpBuffer&) = delete;
    DumpBuffer& operator=(const DumpBuffer&) = delete;

    // Whether a dump was written and not cleared since.
    bool present() const { return present_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    void clear() {
        present_ = false;
        size_ = 0;
    }

    // Starts a new dump (an empty one, present).
    void start() {
        present_ = true;
        size_ = 0;
    }
    // Room for `bytes` bytes after the text (and the zero bytes after
    // them); returns the end of the text. Throws std::bad_alloc when the
    // memory cannot be had. Pointers into the buffer become invalid.
    char* reserve(std::size_t bytes);
    // The text now ends at `end` (inside the reserved room).
    void commit(const char* end);
    // Appends n bytes.
    void append(const char* bytes, std::size_t n);

    // Zero bytes that follow the text.
    static constexpr std::size_t kSlack = 16;

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool present_ = false;
};

}  // namespace zolvik
