#pragma once

#include <QString>
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/Color.h"

namespace zolvik {

class Canvas;
class PixelGrid;

static_assert(std::endian::native == std::endian::little,
              "the dump's digit writer and parser work on little-endian words");

// An effect cannot go on: its backup, its dump or "elab.ser" could not be
// written or read. `what()` is the Italian message for the user of the
// program, english() the message for zolvik-batch.
class EffectFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    EffectFailure(const QString& italian, const QString& english)
        : std::runtime_error(italian.toStdString()), english_(english) {}
    // The Italian message when no English one was given.
    QString english() const {
        return english_.isEmpty() ? QString::fromStdString(what()) : english_;
    }

  private:
    QString english_;
};

// Writes the pixel dump: one Color per line as signed decimal, CR LF, no
// header. Values are formatted into large blocks; once the first block is
// full a helper thread writes the blocks to the file while the caller formats
// the next one. close() waits for the helper, so the file is complete and
// closed when it returns. Only the block being filled is seen here: the
// file, the helper and the blocks waiting for it live in PixelDump.cpp.
class DumpWriter {
  public:
    // Creates or truncates; throws EffectFailure. `bytesAtMost`, when
    // known, bounds the dump's size: a small dump then takes a small block.
    explicit DumpWriter(const QString& path, std::size_t bytesAtMost = SIZE_MAX);
    ~DumpWriter();  // abandons an unclosed dump (the caller deletes it)
    DumpWriter(const DumpWriter&) = delete;
    DumpWriter& operator=(const DumpWriter&) = delete;

    void write(Color c) {
        if (end_ - pos_ < kMaxLine) flushBuffer();
        pos_ = appendLine(pos_, c);
    }
    // Bulk writing: room for `bytes` more bytes at the returned pointer;
    // commit() takes the new end. `bytes` is at most kMaxLine per line.
    char* reserve(std::size_t bytes) {
        if (static_cast<std::size_t>(end_ - pos_) < bytes) flushBuffer();
        return pos_;
    }
    void commit(char* newEnd) { pos_ = newEnd; }

    // Flushes and closes; throws EffectFailure when the file is incomplete.
    void close();

    // Room a line may take in the buffer: the fast path stores a whole
    // 8-byte word of digits, the general one "-2147483648\r\n".
    static constexpr std::ptrdiff_t kMaxLine = 16;

    // Formats one value and its CR LF at `out` (kMaxLine bytes must be
    // writable there); returns the end of the line.
    static char* appendLine(char* out, Color c) {
        if (static_cast<std::uint32_t>(c) < 100000000u) {
            const std::uint64_t digits = eightDigits(static_cast<std::uint32_t>(c));
            // Leading zero digits are zero bytes at the low end; keep one
            // digit for the value 0.
            const int zeros = std::countr_zero(digits | (std::uint64_t{1} << 56)) >> 3;
            const std::uint64_t text = (digits | 0x3030303030303030ull) >> (8 * zeros);
            std::memcpy(out, &text, 8);
            out += 8 - zeros;
            std::memcpy(out, "\r\n", 2);
            return out + 2;
        }
        if (c == kNoPixel) {
            std::memcpy(out, "-1\r\n", 4);
            return out + 4;
        }
        return appendLineSlow(out, c);
    }

  private:
    // The file, the blocks and the helper thread that writes them
    // (PixelDump.cpp): everything but the block being filled.
    struct Sink;

    // The eight decimal digits of v < 10^8, one per byte, the most
    // significant in the lowest byte (so a memcpy writes them in order).
    static std::uint64_t eightDigits(std::uint32_t v) {
        std::uint64_t y = (v / 10000) | (std::uint64_t{v % 10000} << 32);  // two 4-digit lanes
        const std::uint64_t hundreds = ((y * 5243) >> 19) & 0x0000007F0000007Full;
        y = hundreds | ((y - hundreds * 100) << 16);  // four 2-digit lanes
        const std::uint64_t tens = ((y * 103) >> 10) & 0x000F000F000F000Full;
        return tens | ((y - tens * 10) << 8);  // eight digits
    }
    static char* appendLineSlow(char* out, Color c);

    // Hands the filled part of the block to the sink and takes an empty
    // block from it.
    void flushBuffer();

    // The block being filled: [pos_, end_) is still free.
    char* pos_ = nullptr;
    char* end_ = nullptr;
    std::unique_ptr<Sink> sink_;
};

// Reads the pixel dump back value by value, in file order. The file is cut
// into blocks at line ends; helper threads read and parse the blocks ahead
// of the caller, so next() only hands out parsed values. Reading past the
// end, a line that is not a number, or a read error throws EffectFailure
// when that value is asked for.
class DumpReader {
  public:
    explicit DumpReader(const QString& path);  // throws EffectFailure
    ~DumpReader();
    DumpReader(const DumpReader&) = delete;
    DumpReader& operator=(const DumpReader&) = delete;

    Color next() {
        if (cur_ == curEnd_) nextBlock();
        return *cur_++;
    }
    // The next n values at `out`, as n calls of next() would give them.
    void next(Color* out, std::size_t n) {
        while (n > 0) {
            if (cur_ == curEnd_) nextBlock();
            const std::size_t k = std::min(n, static_cast<std::size_t>(curEnd_ - cur_));
            std::memcpy(out, cur_, k * sizeof(Color));
            cur_ += k;
            out += k;
            n -= k;
        }
    }
    // Stops the helpers and closes the file (values left unread are fine).
    void close();

    // Parses whole dump lines in [p, end) into `out` (room for
    // (end - p) / 2 + 1 values); 16 readable bytes must follow `end`, the
    // first of them zero. Returns the number of values; `bad` is set when it
    // stopped at a line that is not a number. A line is one number after
    // optional spaces, rounded to the nearest integer; the rest of the line
    // is ignored.
    static std::size_t parseLines(const char* p, const char* end, Color* out, bool& bad);

  private:
    // The file, the helper threads and the ring of parsed blocks
    // (PixelDump.cpp): everything but the block being handed out.
    struct Reading;

    // Moves on to the next parsed block; throws EffectFailure at the end of
    // the dump, at a bad line or a read error, and after close().
    void nextBlock();

    // The block being handed out: [cur_, curEnd_) is still to come.
    const Color* cur_ = nullptr;
    const Color* curEnd_ = nullptr;
    std::unique_ptr<Reading> reading_;
};

// A dump written row by row: `rows` rows of at most `valuesPerRow` values
// each, row i formatted by format(i, out) at `out` (DumpWriter::appendLine
// for each value; room for valuesPerRow canvas values, that is 0 ..
// 16777215 or -1, and 16 bytes more). Big dumps are formatted on several
// helper threads, each row by one of them in any order, and written to the
// file in row order; `format` must only read what does not change
// meanwhile. `opened`, when given, runs on the calling thread once the file
// has been created, before any row is formatted. The file is complete and
// closed when it returns; throws EffectFailure when it cannot be written.
using DumpRowFormat = std::function<char*(std::size_t row, char* out)>;
void writeDumpRows(const QString& path, std::size_t rows, std::size_t valuesPerRow,
                   const DumpRowFormat& format, const std::function<void()>& opened = {});

// The copies of the picture: Cattura writes every pixel (X 0..W, Y 0..H
// inclusive), CatturaMez the odd coordinates only; CattuVett fills a grid
// for X 0..W, Y 0..H.
void writeCattura(const Canvas& canvas, int width, int height, const QString& path);
void writeCatturaMez(const Canvas& canvas, int width, int height, const QString& path);
void fillCattuVett(const Canvas& canvas, int width, int height, PixelGrid& grid);

// Deletes the dump at the end of an effect: the name is gone when it
// returns, as with removeFile (true when it was removed). The file's pages
// are freed on a thread of their own: the last close of a file without a
// name frees them, and that close is made there, so what follows the
// effect (the zoom view, the output) does not wait for it. A small file
// (below 1 MiB) is closed at once instead.
bool removeDump(const QString& path);

// The message shown when "elab.ser" cannot be used; `errnum`, when known,
// adds the system's reason (a full disk).
QString dumpFailureMessage(const QString& path, int errnum = 0);
// The failure with that message and its English form.
EffectFailure dumpFailure(const QString& path, int errnum = 0);

}  // namespace zolvik
