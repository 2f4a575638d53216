// Feeds arbitrary bytes to the orientation reader as a JPEG, a WebP and a
// TIFF file, and as a bare Exif structure: the answer is always 1..8, and
// every read stays inside the file and the reader's bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t reads = 0, bytesRead = 0;
    const zolvik::ReadAt read = [&](std::uint64_t offset, void* out, std::size_t bytes) {
        if (offset > size || bytes > size - offset) std::abort();  // outside the file
        ++reads;
        bytesRead += bytes;
        std::memcpy(out, data + offset, bytes);
        return bytes;
    };
    for (const char* format : {"jpeg", "webp", "tiff", "png"}) {
        reads = bytesRead = 0;
        const int o = zolvik::storedOrientation(format, read, size);
        if (o < 1 || o > 8) std::abort();
        // Every read moves the walk on (a few more per segment, chunk or
        // directory), each in a small piece.
        if (reads > 2 * size + 64 || bytesRead > (1u << 20)) std::abort();
    }
    const int o = zolvik::exifOrientation(data, size);
    if (o < 1 || o > 8) std::abort();
    return 0;
}
