/*
 * Finds the orientation number stored in a JPEG, WebP or TIFF, and separately redraws a picture
 * for such a number. The JPEG and WebP walkers narrow the file to the Window that holds the TIFF
 * structure and pass it to tiffOrientation, which TIFF files and blocks in memory reach directly.
 * Reads go through a ReadAt callback, so one parser serves both a file descriptor and a buffer,
 * and a structure that does not parse ends as kStoredAsIs. Neither reading nor turning consults
 * the auto-orient setting, so that decision stays with the caller.
 */
#include "platform/Orientation.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/Decoding.h"
#include "platform/Parallel.h"
#include "platform/PictureFormats.h"

namespace zolvik {

namespace {

constexpr std::uint16_t kOrientationTag = 274;
// Bounds on the walk: segments of a JPEG before its first scan, chunks of
// a WebP, entries of a TIFF directory. Honest files need a few dozen.
constexpr int kMaxJpegSegments = 512;
// When the limit is reached the marker byte is still 0xFF, which the marker check in
// jpegOrientation then refuses.
constexpr int kMaxJpegFillBytes = 64;
constexpr int kMaxWebpChunks = 4096;
// A larger count is cut, not refused: of 5000 claimed entries the first 1024 are searched.
constexpr std::uint64_t kMaxDirectoryEntries = 1024;
constexpr std::uint64_t kEntriesPerRead = 64;

std::uint16_t be16(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
// The top byte is widened before its shift because as an int a value of 0x80 or more would reach
// the sign bit.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A part of the file (an Exif block inside a segment or a chunk): offsets
// are taken from its start, and nothing outside it is read.
struct Window {
    // Held by reference, so the callback must outlive this window and each part cut from it.
    const ReadAt& read;
    std::uint64_t base;
    std::uint64_t size;

    // All or nothing: a short read counts as failure. The test subtracts instead of adding so that
    // a huge offset cannot wrap; with size 100 and at 96, asking for 8 bytes fails because only 4
    // are left.
    bool get(std::uint64_t at, void* data, std::size_t bytes) const {
        if (at > size || bytes > size - at) return false;
        return read(base + at, data, bytes) == bytes;
    }
    // The part of `bytes` bytes from `at`, cut to this window.
    Window part(std::uint64_t at, std::uint64_t bytes) const {
        // The start is clamped first, so size - at cannot wrap. With size 100, a part of 50 bytes
        // from 90 gets 10, and one from 200 is empty.
        at = std::min(at, size);
        return Window{read, base + at, std::min(bytes, size - at)};
    }
};

// A TIFF structure in either byte order: classic TIFF (42) or BigTIFF (43,
// 64-bit offsets and counts).
class TiffWalk {
  public:
    explicit TiffWalk(bool littleEndian) : little_(littleEndian) {}
    // Takes the bytes from most to least significant, at most 8 of them. Little-endian 2A 00 is
    // read as 00, then 2A, giving 42.
    std::uint64_t value(const unsigned char* p, int bytes) const {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            const int at = little_ ? bytes - 1 - i : i;
            v = (v << 8) | p[at];
        }
        return v;
    }

  private:
    bool little_;
};

// Offsets in the structure count from the start of the window. Only the first directory is
// searched, and its first Orientation entry decides, even if its value turns out to be unusable.
int tiffOrientation(const Window& w) {
    unsigned char head[16] = {};
    if (!w.get(0, head, 8)) return kStoredAsIs;
    bool little = false;
    if (head[0] == 'I' && head[1] == 'I')
        little = true;
    else if (!(head[0] == 'M' && head[1] == 'M'))
        return kStoredAsIs;
    const TiffWalk t(little);
    const std::uint64_t version = t.value(head + 2, 2);
    const bool big = version == 43;
    if (version != 42 && !big) return kStoredAsIs;
    std::uint64_t directory = t.value(head + 4, 4);
    if (big) {
        // BigTIFF states its offset size, which must be 8, and keeps the directory offset in bytes
        // 8 to 15, beyond the 8 bytes read so far. Hence the second, longer read.
        if (t.value(head + 4, 2) != 8 || !w.get(0, head, 16)) return kStoredAsIs;
        directory = t.value(head + 8, 8);
    }
    const int countBytes = big ? 8 : 2;
    // An entry is a 2-byte tag, a 2-byte type, then a count and a value field of 4 bytes each, or
    // 8 each in BigTIFF.
    const std::size_t entryBytes = big ? 20 : 12;
    unsigned char countField[8] = {};
    if (!w.get(directory, countField, static_cast<std::size_t>(countBytes))) return kStoredAsIs;
    const std::uint64_t entries = std::min(t.value(countField, countBytes), kMaxDirectoryEntries);
    unsigned char chunk[kEntriesPerRead * 20];
    for (std::uint64_t first = 0; first < entries; first += kEntriesPerRead) {
        const std::uint64_t n = std::min(kEntriesPerRead, entries - first);
        // For a classic TIFF with its directory at 8, the second batch starts at 8 + 2 + 64 * 12 =
        // 778.
        const std::uint64_t at =
            directory + static_cast<std::uint64_t>(countBytes) + first * entryBytes;
        if (at < directory || !w.get(at, chunk, static_cast<std::size_t>(n) * entryBytes))
            return kStoredAsIs;
        for (std::uint64_t i = 0; i < n; ++i) {
            const unsigned char* e = chunk + i * entryBytes;
            if (t.value(e, 2) != kOrientationTag) continue;
            // A SHORT (or, from lenient writers, a LONG) held in the entry.
            const std::uint64_t type = t.value(e + 2, 2);
            const std::uint64_t count = t.value(e + 4, big ? 8 : 4);
            const unsigned char* field = e + (big ? 12 : 8);
            // Stays 0 for other types or a zero count, and so falls outside 1 to 8. A SHORT sits
            // at the start of its field in both byte orders; read as 4 bytes, a big-endian 6 would
            // become 393216.
            std::uint64_t v = 0;
            if (type == 3 && count >= 1)
                v = t.value(field, 2);
            else if (type == 4 && count >= 1)
                v = t.value(field, 4);
            return v >= 1 && v <= 8 ? static_cast<int>(v) : kStoredAsIs;
        }
    }
    return kStoredAsIs;
}

// The segments before the first scan; the first APP1 that starts with
// "Exif\0\0" holds the TIFF structure.
int jpegOrientation(const ReadAt& read, std::uint64_t fileSize) {
    const Window file{read, 0, fileSize};
    unsigned char m[2] = {};
    if (!file.get(0, m, 2) || m[0] != 0xFF || m[1] != 0xD8) return kStoredAsIs;
    std::uint64_t pos = 2;
    for (int segment = 0; segment < kMaxJpegSegments; ++segment) {
        int fill = 0;
        // Steps one byte at a time over 0xFF padding. For FF FF E1 the first read sees FF FF and
        // the second FF E1, leaving pos on the E1.
        do {
            if (!file.get(pos, m, 2) || m[0] != 0xFF) return kStoredAsIs;
            ++pos;
        } while (m[1] == 0xFF && ++fill < kMaxJpegFillBytes);
        const unsigned char marker = m[1];
        ++pos;  // pos: after the marker
        // A scan, the end of the image, a second start or too much padding ends the search.
        if (marker == 0xDA || marker == 0xD9 || marker == 0xD8 || marker == 0xFF)
            return kStoredAsIs;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        unsigned char lengthField[2] = {};
        if (!file.get(pos, lengthField, 2)) return kStoredAsIs;
        const std::uint16_t length = be16(lengthField);
        // The length includes its own two bytes; a smaller value would leave the next step inside
        // this field, or at 0 in the same place.
        if (length < 2) return kStoredAsIs;
        // An APP1 without the Exif mark is passed over, as other metadata uses the same marker.
        // With length 100, the TIFF structure gets 100 - 8 = 92 bytes.
        if (marker == 0xE1 && length >= 2 + 6) {
            unsigned char id[6] = {};
            if (file.get(pos + 2, id, 6) && std::memcmp(id, "Exif\0\0", 6) == 0)
                return tiffOrientation(file.part(pos + 8, std::uint64_t{length} - 8u));
        }
        pos += length;
    }
    return kStoredAsIs;
}

// The chunks of an extended WebP (VP8X first); the EXIF chunk holds the
// TIFF structure, after "Exif\0\0" with some writers.
int webpOrientation(const ReadAt& read, std::uint64_t fileSize) {
    const Window file{read, 0, fileSize};
    unsigned char head[12] = {};
    if (!file.get(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WEBP", 4) != 0)
        return kStoredAsIs;
    // The RIFF size leaves out the first 8 bytes. It is widened before they are added so the sum
    // cannot wrap, then cut to the real file size.
    const std::uint64_t riffEnd =
        std::min<std::uint64_t>(fileSize, std::uint64_t{le32(head + 4)} + 8);
    const Window riff{read, 0, riffEnd};
    std::uint64_t pos = 12;
    for (int chunk = 0; chunk < kMaxWebpChunks; ++chunk) {
        unsigned char c[8] = {};
        if (!riff.get(pos, c, 8)) return kStoredAsIs;
        const std::uint64_t size = le32(c + 4);
        const std::uint64_t payload = pos + 8;
        if (chunk == 0 && std::memcmp(c, "VP8X", 4) != 0) return kStoredAsIs;  // no metadata
        // The chunk header was read inside the window, so payload is at most riffEnd and the
        // subtraction cannot wrap.
        if (size > riffEnd - payload) return kStoredAsIs;
        if (std::memcmp(c, "EXIF", 4) == 0) {
            unsigned char id[6] = {};
            // The window must begin after the mark when there is one, because TIFF offsets count
            // from the byte order mark.
            if (size >= 6 && riff.get(payload, id, 6) && std::memcmp(id, "Exif\0\0", 6) == 0)
                return tiffOrientation(riff.part(payload + 6, size - 6));
            return tiffOrientation(riff.part(payload, size));
        }
        // Chunks are padded to an even length: a size of 5 advances by 6 after the header.
        pos = payload + size + (size & 1);
    }
    return kStoredAsIs;
}

// -1: no process setting; 0 or 1: --no-auto-orient's or a test's choice.
std::atomic<int> processSetting{-1};

// An unset variable and an unusable value both give nullopt; unusableAutoOrientVariable tells them
// apart. Surrounding spaces are ignored.
std::optional<bool> variableSetting() {
    if (qEnvironmentVariableIsEmpty("ZOLVIK_AUTO_ORIENT")) return std::nullopt;
    const QString value = qEnvironmentVariable("ZOLVIK_AUTO_ORIENT").trimmed();
    if (value == QLatin1String("0")) return false;
    if (value == QLatin1String("1")) return true;
    return std::nullopt;
}

// Output rows in bands of this many, each band in tiles of this many
// columns, so that a tile's reads (as many source rows, as many pixels of
// each) stay in the first-level cache.
constexpr int kTile = 64;

}  // namespace

int storedOrientation(const char* formatWord, const ReadAt& read, std::uint64_t fileSize) {
    if (std::strcmp(formatWord, "jpeg") == 0) return jpegOrientation(read, fileSize);
    if (std::strcmp(formatWord, "webp") == 0) return webpOrientation(read, fileSize);
    if (std::strcmp(formatWord, "tiff") == 0) return tiffOrientation(Window{read, 0, fileSize});
    return kStoredAsIs;
}

int storedOrientation(const PictureFormat& format, int fd, qint64 fileSize) {
    // pread may return less than asked or be interrupted, so it is repeated until the request is
    // filled. At the end of the file or on an error the short count makes Window::get fail.
    const ReadAt read = [fd](std::uint64_t offset, void* data, std::size_t bytes) {
        std::size_t done = 0;
        while (done < bytes) {
            const ssize_t n = ::pread(fd, static_cast<char*>(data) + done, bytes - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    };
    return storedOrientation(format.word, read,
                             fileSize > 0 ? static_cast<std::uint64_t>(fileSize) : 0);
}

int exifOrientation(const unsigned char* data, std::size_t size) {
    const ReadAt read = [data, size](std::uint64_t offset, void* out, std::size_t bytes) {
        // Checked before the subtraction below, which would otherwise wrap for an offset past the
        // end.
        if (offset >= size) return std::size_t{0};
        const std::size_t n = std::min<std::size_t>(bytes, size - static_cast<std::size_t>(offset));
        std::memcpy(out, data + offset, n);
        return n;
    };
    return tiffOrientation(Window{read, 0, size});
}

QImage orientedPicture(QImage picture, int orientation) {
    if (orientation < 2 || orientation > 8 || picture.isNull()) return picture;
    // Pixels are moved as whole 32-bit words, so channel order does not matter, but other depths
    // must be converted first.
    if (picture.depth() != 32) picture = picture.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) return {};
    const int w = picture.width(), h = picture.height();
    const bool swap = swapsSides(orientation);
    QImage out = newPicture(swap ? h : w, swap ? w : h, picture.format());
    if (out.isNull()) return {};
    const auto* src = reinterpret_cast<const std::uint32_t*>(picture.constBits());
    const auto srcStride = static_cast<std::ptrdiff_t>(picture.bytesPerLine() / 4);
    // Taken once, before the threads start, because the non-const bits() may detach the image. The
    // threads then share plain pointers and write separate rows.
    auto* dst = reinterpret_cast<std::uint32_t*>(out.bits());
    const auto dstStride = static_cast<std::ptrdiff_t>(out.bytesPerLine() / 4);

    if (!swap) {
        // 2 mirrors each row; 3 mirrors each row and takes the rows from the
        // bottom; 4 takes the rows from the bottom.
        const bool mirror = orientation != 4;
        const bool fromBottom = orientation != 2;
        parallelFor(static_cast<std::size_t>(h), 64, [&](std::size_t y0, std::size_t y1) {
            for (std::size_t y = y0; y < y1; ++y) {
                const auto sy = static_cast<std::ptrdiff_t>(
                    fromBottom ? static_cast<std::size_t>(h) - 1 - y : y);
                const std::uint32_t* in = src + sy * srcStride;
                std::uint32_t* row = dst + static_cast<std::ptrdiff_t>(y) * dstStride;
                if (mirror)
                    std::reverse_copy(in, in + w, row);
                else
                    std::copy(in, in + w, row);
            }
        });
        return out;
    }

    // Output pixel (x, y) comes from source column sx(y) and row sy(x):
    //   5: (y, x)   6: (y, h-1-x)   7: (w-1-y, h-1-x)   8: (w-1-y, x)
    const bool columnFromLeft = orientation == 5 || orientation == 6;
    const bool rowFromTop = orientation == 5 || orientation == 8;
    const int outW = h, outH = w;
    // Rounded up so a partial band is kept: 100 output rows make 2 bands, the second holding rows
    // 64 to 99.
    const auto bands = static_cast<std::size_t>((outH + kTile - 1) / kTile);
    parallelForEach(bands, [&](std::size_t band) {
        const int y0 = static_cast<int>(band) * kTile;
        const int y1 = std::min(outH, y0 + kTile);
        for (int x0 = 0; x0 < outW; x0 += kTile) {
            const int x1 = std::min(outW, x0 + kTile);
            // Moving right along an output row walks up or down one source column. For orientation
            // 6 with a source 3 wide and 2 high, output (0, 0) takes column 0 of row 1, the bottom
            // left pixel, and output (1, 0) the one above it.
            const std::ptrdiff_t firstRow = rowFromTop ? x0 : h - 1 - x0;
            const std::ptrdiff_t step = rowFromTop ? srcStride : -srcStride;
            for (int y = y0; y < y1; ++y) {
                const std::ptrdiff_t sx = columnFromLeft ? y : w - 1 - y;
                const std::uint32_t* in = src + firstRow * srcStride + sx;
                std::uint32_t* row = dst + static_cast<std::ptrdiff_t>(y) * dstStride;
                for (int x = x0; x < x1; ++x, in += step) row[x] = *in;
            }
        }
    });
    return out;
}

bool autoOrient() {
    // Relaxed order is enough because the value stands alone and guards no other data.
    const int setting = processSetting.load(std::memory_order_relaxed);
    if (setting >= 0) return setting == 1;
    return variableSetting().value_or(true);
}

void setAutoOrient(std::optional<bool> on) {
    processSetting.store(on ? (*on ? 1 : 0) : -1, std::memory_order_relaxed);
}

std::optional<QString> unusableAutoOrientVariable() {
    if (qEnvironmentVariableIsEmpty("ZOLVIK_AUTO_ORIENT")) return std::nullopt;
    if (variableSetting()) return std::nullopt;
    // Returned as it was set, spaces included, whatever the process setting says.
    return qEnvironmentVariable("ZOLVIK_AUTO_ORIENT");
}

}  // namespace zolvik
