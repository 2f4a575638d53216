#pragma once

#include <QString>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Color.h"

namespace zolvik {

class Canvas;
class PixelGrid;

// An effect cannot go on: its backup, its dump or "elab.ser" could not be
// written or read. `what()` is the Italian message for the user.
class EffectFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes the pixel dump: one Color per line as signed decimal, CR LF, no
// header. Values are formatted into large buffers and written in big chunks.
class DumpWriter {
  public:
    explicit DumpWriter(const QString& path);  // creates or truncates; throws EffectFailure
    ~DumpWriter();
    DumpWriter(const DumpWriter&) = delete;
    DumpWriter& operator=(const DumpWriter&) = delete;

    void write(Color c) {
        if (end_ - pos_ < kMaxLine) flushBuffer();
        pos_ = appendLine(pos_, c);
    }
    // Flushes and closes; throws EffectFailure when the file is incomplete.
    void close();

    static constexpr std::ptrdiff_t kMaxLine = 16;  // "-2147483648\r\n" fits
    // Formats one value and its CR LF at `out`; returns the end.
    static char* appendLine(char* out, Color c);

  private:
    void flushBuffer();

    QString path_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    char* pos_ = nullptr;
    char* end_ = nullptr;
    bool failed_ = false;
};

// Reads the pixel dump back value by value, in file order. Reading past the
// end, or a line that is not a number, throws EffectFailure.
class DumpReader {
  public:
    explicit DumpReader(const QString& path);  // throws EffectFailure
    ~DumpReader();
    DumpReader(const DumpReader&) = delete;
    DumpReader& operator=(const DumpReader&) = delete;

    Color next();
    void close();

  private:
    void refill();

    QString path_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    bool eof_ = false;
};

// The copies of the canvas: Cattura writes every pixel (X 0..W,
// Y 0..H inclusive), CatturaMez the odd coordinates only; CattuVett fills a
// grid for X 0..W, Y 0..H.
void writeCattura(const Canvas& canvas, int width, int height, const QString& path);
void writeCatturaMez(const Canvas& canvas, int width, int height, const QString& path);
void fillCattuVett(const Canvas& canvas, int width, int height, PixelGrid& grid);

// The message shown when "elab.ser" cannot be used.
QString dumpFailureMessage(const QString& path);

}  // namespace zolvik
