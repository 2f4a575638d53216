// GIF: Qt's reader decodes the first frame, after a walk of the file's own
// structure that Qt's reader does not make: the logical screen and the
// first frame must be in the file, and the first frame's LZW data must
// give all of its pixels before its end code (Qt's reader shows what an
// early end leaves out as black).
#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/Decoding.h"

namespace zolvik {

namespace {

// Skips data sub-blocks up to and including their terminator.
bool skipSubBlocks(ByteStream& in) {
    for (;;) {
        unsigned char size = 0;
        if (!in.next(size)) return false;
        if (size == 0) return true;
        if (!in.skip(size)) return false;
    }
}

enum class Lzw { Whole, EndsEarly, BadCode, FileEnds };

// The payload of a chain of data sub-blocks, in pieces.
class SubBlocks {
  public:
    explicit SubBlocks(ByteStream& in) : in_(in) {}
    // Up to `size` payload bytes into `out`: the number copied, 0 at the
    // chain's terminator, -1 at the end of the file.
    int read(unsigned char* out, int size) {
        int n = 0;
        while (n < size) {
            if (left_ == 0) {
                if (ended_) break;
                if (!in_.next(left_)) return n > 0 ? n : -1;
                if (left_ == 0) {
                    ended_ = true;
                    break;
                }
            }
            unsigned char b = 0;
            if (!in_.next(b)) return n > 0 ? n : -1;
            out[n++] = b;
            --left_;
        }
        return n;
    }

  private:
    ByteStream& in_;
    unsigned char left_ = 0;
    bool ended_ = false;
};

// Counts the pixels the LZW data of one frame stands for (only the string
// lengths are kept, never the pixels): whole when they reach `pixels`.
Lzw countLzwPixels(ByteStream& in, int minCodeSize, qint64 pixels) {
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    std::array<std::uint16_t, 4096> length;
    length.fill(1);
    int width = minCodeSize + 1;
    int next = end + 1;
    int prev = -1;
    qint64 count = 0;
    std::uint32_t bits = 0;
    int bitCount = 0;
    SubBlocks data(in);
    std::array<unsigned char, 1 << 14> piece;
    int at = 0, size = 0;
    for (;;) {
        while (bitCount < width) {
            if (at == size) {
                size = data.read(piece.data(), static_cast<int>(piece.size()));
                at = 0;
                if (size < 0) return Lzw::FileEnds;
                if (size == 0) return count >= pixels ? Lzw::Whole : Lzw::EndsEarly;
            }
            bits |= static_cast<std::uint32_t>(piece[static_cast<std::size_t>(at++)]) << bitCount;
            bitCount += 8;
        }
        const int code = static_cast<int>(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;
        if (code == clear) {
            width = minCodeSize + 1;
            next = end + 1;
            prev = -1;
            continue;
        }
        if (code == end) return count >= pixels ? Lzw::Whole : Lzw::EndsEarly;
        int len;
        if (code < clear) {
            len = 1;
        } else if (prev < 0 || code > next) {
            return Lzw::BadCode;
        } else if (code < next) {
            len = length[static_cast<std::size_t>(code)];
        } else {  // the entry this very code makes
            len = length[static_cast<std::size_t>(prev)] + 1;
        }
        if (prev >= 0 && next < 4096) {
            length[static_cast<std::size_t>(next)] =
                static_cast<std::uint16_t>(length[static_cast<std::size_t>(prev)] + 1);
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        }
        prev = code;
        count += len;
        if (count >= pixels) return Lzw::Whole;
    }
}

}  // namespace

QImage decodeGif(Decoding& d) {
    ByteStream in(d);
    if (!in.skip(6)) return d.incomplete();  // "GIF89a"
    int screenWidth = 0, screenHeight = 0;
    unsigned char flags = 0, background = 0, aspect = 0;
    if (!in.next16(screenWidth) || !in.next16(screenHeight) || !in.next(flags) ||
        !in.next(background) || !in.next(aspect))
        return d.incomplete();
    if ((flags & 0x80) && !in.skip(3 * (2 << (flags & 7)))) return d.incomplete();
    for (;;) {
        unsigned char block = 0;
        if (!in.next(block)) return d.incomplete();
        if (block == 0x21) {  // an extension: its label, then sub-blocks
            unsigned char label = 0;
            if (!in.next(label) || !skipSubBlocks(in)) return d.incomplete();
            continue;
        }
        if (block == 0x3B) return d.notAPicture();  // the trailer before any frame
        if (block != 0x2C) return d.damaged();
        int left = 0, top = 0, width = 0, height = 0;
        unsigned char frameFlags = 0, minCodeSize = 0;
        if (!in.next16(left) || !in.next16(top) || !in.next16(width) || !in.next16(height) ||
            !in.next(frameFlags))
            return d.incomplete();
        if ((frameFlags & 0x80) && !in.skip(3 * (2 << (frameFlags & 7)))) return d.incomplete();
        if (!in.next(minCodeSize)) return d.incomplete();
        // The picture is the logical screen, and as large as the frame
        // wherever the frame reaches past it.
        if (!d.admit(std::max(screenWidth, left + width), std::max(screenHeight, top + height)))
            return {};
        if (minCodeSize < 1 || minCodeSize > 11) return d.damaged();
        switch (countLzwPixels(in, minCodeSize, static_cast<qint64>(width) * height)) {
            case Lzw::Whole:
                break;
            case Lzw::FileEnds:
                return d.incomplete();
            case Lzw::EndsEarly:
                return d.damaged(
                    QStringLiteral("the first frame's data ends before its pixels"),
                    QCoreApplication::translate("Messages",
                                                "i dati del primo fotogramma finiscono prima "
                                                "dei suoi pixel"));
            case Lzw::BadCode:
                return d.damaged(
                    QStringLiteral("an invalid LZW code"),
                    QCoreApplication::translate("Messages", "un codice LZW non valido"));
        }
        break;
    }
    return decodeWithQtReader(d, "gif");
}

}  // namespace zolvik
