// Windows and OS/2 bitmaps: plain rows of 1, 4, 8, 16, 24 or 32 bits,
// run-length coded rows of 4 or 8 bits, and bit fields of 16 or 32 bits.
#include <QImage>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/Decoding.h"
#include "platform/Parallel.h"
#include "platform/PictureFormats.h"

namespace zolvik {

namespace {

std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::uint32_t kFileHeader = 14;
constexpr std::uint32_t kCoreHeader = 12;  // OS/2 1.x: 16-bit sides, 3-byte palette entries
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kV4Header = 108;
enum Compression : std::uint32_t { kPlain = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// The header as far as decoding needs it. Header sizes other than these
// four are read as the OS/2 1.x header, as Qt's reader did.
struct Header {
    std::uint32_t dataOffset = 0;
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: top row first
    int planes = 0;
    int bits = 0;
    std::uint32_t compression = kPlain;
    std::uint32_t coloursUsed = 0;
    bool fullHeader() const {
        return headerSize == kInfoHeader || headerSize == 64 || headerSize == kV4Header ||
               headerSize == 124;
    }
};

// A bit field: its place, its largest value, and every value scaled to
// 0..255 with rounding (v * 255 / max), so that the field's largest value
// is 255 whatever its width.
struct Field {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;
    int value(std::uint32_t pixel) const {
        if (max == 0) return 0;
        const std::uint64_t v = (pixel & mask) >> shift;
        return static_cast<int>((v * 255 + max / 2) / max);
    }
};

Field fieldOf(std::uint32_t mask) {
    Field f;
    f.mask = mask;
    f.shift = mask ? std::countr_zero(mask) : 0;
    f.max = mask >> f.shift;
    return f;
}

// Decodes run-length data (bottom row first) into palette indices, top row
// first: every
// run must stay inside its row and the picture, the data must reach its
// end-of-bitmap code within the file, and every pixel must have been
// written by then. False (with the reason noted) otherwise.
bool decodeRle(Decoding& d, qint64 at, int bits, int width, int height,
               std::vector<unsigned char>& indices) {
    ByteStream in(d, at);
    const qint64 w = width, h = height;
    qint64 x = 0, y = 0, written = 0;
    const auto put = [&](unsigned char index) {
        indices[static_cast<std::size_t>((h - 1 - y) * w + x)] = index;
        ++x;
    };
    unsigned char count = 0, value = 0;
    for (;;) {
        if (!in.next(count) || !in.next(value)) break;
        if (count > 0) {  // a run of `count` pixels
            if (y >= h || x + count > w) {
                d.damaged();
                return false;
            }
            for (int i = 0; i < count; ++i)
                put(bits == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
            written += count;
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                if (written == w * h) return true;
                d.incomplete();
                return false;
            case 2: {  // delta: skipped pixels stay unwritten
                unsigned char dx = 0, dy = 0;
                if (!in.next(dx) || !in.next(dy)) {
                    d.incomplete();
                    return false;
                }
                x += dx;
                y += dy;
                if (x > w || y > h) {
                    d.damaged();
                    return false;
                }
                break;
            }
            default: {  // absolute mode: `value` pixels follow, padded to 16 bits
                if (y >= h || x + value > w) {
                    d.damaged();
                    return false;
                }
                const int bytes = bits == 8 ? value : (value + 1) / 2;
                unsigned char b = 0;
                for (int i = 0, p = 0; i < bytes; ++i) {
                    if (!in.next(b)) {
                        d.incomplete();
                        return false;
                    }
                    if (bits == 8) {
                        put(b);
                    } else {
                        put(b >> 4);
                        if (++p < value) put(b & 0x0F);
                        ++p;
                    }
                }
                if (bytes % 2 == 1 && !in.next(b)) {
                    d.incomplete();
                    return false;
                }
                written += value;
            }
        }
        if (y > h) {
            d.damaged();
            return false;
        }
    }
    d.incomplete();  // no end-of-bitmap code: the data ends early
    return false;
}

// Rows of the file to rows of the picture, several bands at once: `row(in,
// out)` converts one file row into one line of the image.
template <class RowFn>
bool convertRows(Decoding& d, QImage& img, qint64 dataStart, qint64 rowBytes, bool topDown,
                 RowFn row) {
    const int height = img.height();
    uchar* const bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    std::atomic<bool> complete{true};
    const std::size_t rowsPerRead =
        std::max<std::size_t>(1, (256u << 10) / static_cast<std::size_t>(rowBytes));
    parallelFor(static_cast<std::size_t>(height), rowsPerRead, [&](std::size_t i0, std::size_t i1) {
        // Room for one read: a small picture takes no more than its rows.
        std::vector<unsigned char> rows(std::min(rowsPerRead, i1 - i0) *
                                        static_cast<std::size_t>(rowBytes));
        for (std::size_t i = i0; i < i1 && complete; i += rowsPerRead) {
            const std::size_t n = std::min(rowsPerRead, i1 - i);
            if (!d.readAt(rows.data(), n * static_cast<std::size_t>(rowBytes),
                          dataStart + static_cast<qint64>(i) * rowBytes)) {
                complete = false;
                return;
            }
            for (std::size_t k = 0; k < n; ++k) {
                const int line = static_cast<int>(i + k);
                auto* out =
                    reinterpret_cast<QRgb*>(bits + (topDown ? line : height - 1 - line) * stride);
                row(rows.data() + k * static_cast<std::size_t>(rowBytes), out);
            }
        }
    });
    return complete;
}

}  // namespace

QImage decodeBmp(Decoding& d) {
    unsigned char head[kFileHeader + 4 + 20] = {};
    if (!d.readAt(head, kFileHeader + 4, 0)) return d.incomplete();
    Header h;
    h.dataOffset = le32(head + 10);
    h.headerSize = le32(head + 14);
    if (h.fullHeader()) {
        if (!d.readAt(head + 18, 20, 18)) return d.incomplete();
        h.width = static_cast<std::int32_t>(le32(head + 18));
        h.height = static_cast<std::int32_t>(le32(head + 22));
        h.planes = le16(head + 26);
        h.bits = le16(head + 28);
        h.compression = le32(head + 30);
        unsigned char used[4];
        if (!d.readAt(used, 4, 46)) return d.incomplete();
        h.coloursUsed = le32(used);
    } else {
        if (!d.readAt(head + 18, 8, 18)) return d.incomplete();
        h.width = static_cast<std::int16_t>(le16(head + 18));
        h.height = static_cast<std::int16_t>(le16(head + 20));
        h.planes = le16(head + 22);
        h.bits = le16(head + 24);
    }
    const int bits = h.bits;
    const std::uint32_t comp = h.compression;
    if ((bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
        h.planes != 1 || comp > kBitFields)
        return d.notAPicture();
    if (!(comp == kPlain || (bits == 4 && comp == kRle4) || (bits == 8 && comp == kRle8) ||
          ((bits == 16 || bits == 32) && comp == kBitFields)))
        return d.notAPicture();

    // A bitmap is never much larger than its rows (4 bytes a pixel at most,
    // 2 for run-length codes): a bigger file is refused before it is read.
    if (!d.fileWithinBudget(4.0, qint64{64} << 20)) return {};

    const qint64 width = h.width;
    const qint64 height = h.height < 0 ? -h.height : h.height;
    const bool topDown = h.height < 0;

    // Bit fields: three masks after a 40-byte header, the alpha mask too in
    // the larger ones.
    Field red = fieldOf(0x00FF0000), green = fieldOf(0x0000FF00), blue = fieldOf(0x000000FF), alpha;
    if (h.headerSize >= kV4Header || comp == kBitFields) {
        unsigned char masks[16];
        const std::size_t n = h.headerSize >= kV4Header ? 16 : 12;
        if (!d.readAt(masks, n, kFileHeader + kInfoHeader)) return d.incomplete();
        if (comp == kBitFields) {
            red = fieldOf(le32(masks));
            green = fieldOf(le32(masks + 4));
            blue = fieldOf(le32(masks + 8));
        }
        // The alpha mask of the larger headers counts for bit fields and
        // for plain 32-bit pixels (whose colours keep their usual places).
        if (n == 16 && (comp == kBitFields || bits == 32)) alpha = fieldOf(le32(masks + 12));
        for (const Field* f : {&red, &green, &blue, &alpha})
            if (f->mask == 0xFFFFFFFFu) return d.notAPicture();
    }
    if (comp == kPlain && bits == 16) {  // 5 bits a channel
        red = fieldOf(0x7C00);
        green = fieldOf(0x03E0);
        blue = fieldOf(0x001F);
    }
    const bool transparent = alpha.mask != 0;

    // The palette, right after the header. Indices past its end are black.
    std::array<QRgb, 256> palette;
    palette.fill(qRgb(0, 0, 0));
    qint64 afterHeader = kFileHeader + h.headerSize;
    if (bits <= 8) {
        const std::uint32_t colours = h.coloursUsed ? h.coloursUsed : 1u << bits;
        if (colours > 256) return d.notAPicture();
        const int entry = h.headerSize == kCoreHeader ? 3 : 4;
        unsigned char table[256 * 4];
        if (!d.readAt(table, colours * entry, afterHeader)) return d.incomplete();
        for (std::uint32_t i = 0; i < colours; ++i)
            palette[i] = qRgb(table[i * entry + 2], table[i * entry + 1], table[i * entry]);
        afterHeader += colours * entry;
    }
    // An offset pointing back into the header or palette is ignored: the
    // rows then start right after them.
    const qint64 dataStart = std::max<qint64>(h.dataOffset, afterHeader);
    if (dataStart >= d.fileSize()) return d.incomplete();

    const bool rle = comp == kRle4 || comp == kRle8;
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    // Plain rows must all be in the file (compared by division: a hostile
    // header's rows times its height need not fit in 64 bits).
    if (!rle && width > 0 && height > (d.fileSize() - dataStart) / rowBytes) return d.incomplete();

    if (!d.admit(width, height)) return {};
    const int w = static_cast<int>(width);
    const int hh = static_cast<int>(height);

    QImage img = newPicture(w, hh, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (img.isNull()) return d.outOfMemory();

    if (rle) {
        std::vector<unsigned char> indices(static_cast<std::size_t>(w) * hh);
        if (!decodeRle(d, dataStart, bits, w, hh, indices)) return {};
        for (int y = 0; y < hh; ++y) {
            // The indices are stored top row first (of a bottom-up file).
            const unsigned char* in = indices.data() + static_cast<std::size_t>(y) * w;
            auto* out = reinterpret_cast<QRgb*>(img.scanLine(topDown ? hh - 1 - y : y));
            for (int x = 0; x < w; ++x) out[x] = palette[in[x]];
        }
        return img;
    }

    bool complete = true;
    if (bits <= 8) {
        complete = convertRows(d, img, dataStart, rowBytes, topDown,
                               [&](const unsigned char* in, QRgb* out) {
                                   const int perByte = 8 / bits;
                                   const int valueMask = (1 << bits) - 1;
                                   for (int x = 0; x < w; ++x) {
                                       const int shift = 8 - bits * (x % perByte + 1);
                                       out[x] = palette[(in[x / perByte] >> shift) & valueMask];
                                   }
                               });
    } else if (bits == 24) {
        complete = convertRows(d, img, dataStart, rowBytes, topDown,
                               [w](const unsigned char* in, QRgb* out) {
                                   for (int x = 0; x < w; ++x, in += 3)
                                       out[x] = qRgb(in[2], in[1], in[0]);
                               });
    } else if (bits == 32 && comp == kPlain && !transparent) {
        complete = convertRows(d, img, dataStart, rowBytes, topDown,
                               [w](const unsigned char* in, QRgb* out) {
                                   for (int x = 0; x < w; ++x, in += 4)
                                       out[x] = qRgb(in[2], in[1], in[0]);
                               });
    } else {
        const int bytes = bits / 8;
        complete = convertRows(d, img, dataStart, rowBytes, topDown,
                               [&](const unsigned char* in, QRgb* out) {
                                   for (int x = 0; x < w; ++x, in += bytes) {
                                       const std::uint32_t c = bytes == 2 ? le16(in) : le32(in);
                                       out[x] = qRgba(red.value(c), green.value(c), blue.value(c),
                                                      transparent ? alpha.value(c) : 255);
                                   }
                               });
    }
    if (!complete) return {};
    return img;
}

}  // namespace zolvik
