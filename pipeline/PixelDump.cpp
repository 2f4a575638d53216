#include "pipeline/PixelDump.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cstring>

#include "pipeline/PixelGrid.h"
#include "platform/Canvas.h"

namespace zolvik {

namespace {

constexpr std::size_t kBufferBytes = 4u << 20;

}  // namespace

QString dumpFailureMessage(const QString& path) {
    return QStringLiteral(
               "Impossibile usare il file temporaneo %1: l'effetto non è stato "
               "applicato e l'immagine è rimasta com'era.")
        .arg(QFileInfo(path).fileName());
}

DumpWriter::DumpWriter(const QString& path) : path_(path) {
    file_ = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file_) throw EffectFailure(dumpFailureMessage(path).toStdString());
    buffer_.resize(kBufferBytes);
    pos_ = buffer_.data();
    end_ = buffer_.data() + buffer_.size();
}

DumpWriter::~DumpWriter() {
    if (file_) std::fclose(file_);
}

char* DumpWriter::appendLine(char* out, Color c) {
    out = std::to_chars(out, out + 12, c).ptr;
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

void DumpWriter::flushBuffer() {
    const std::size_t n = static_cast<std::size_t>(pos_ - buffer_.data());
    if (n && !failed_ && std::fwrite(buffer_.data(), 1, n, file_) != n) failed_ = true;
    pos_ = buffer_.data();
}

void DumpWriter::close() {
    if (!file_) return;
    flushBuffer();
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) throw EffectFailure(dumpFailureMessage(path_).toStdString());
}

DumpReader::DumpReader(const QString& path) : path_(path) {
    file_ = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file_) throw EffectFailure(dumpFailureMessage(path).toStdString());
    buffer_.resize(kBufferBytes);
    pos_ = end_ = buffer_.data();
}

DumpReader::~DumpReader() {
    if (file_) std::fclose(file_);
}

void DumpReader::refill() {
    // Keep the unread tail (a partial line) at the front.
    const std::size_t tail = static_cast<std::size_t>(end_ - pos_);
    std::memmove(buffer_.data(), pos_, tail);
    std::size_t got = 0;
    if (file_ && !eof_) {
        got = std::fread(buffer_.data() + tail, 1, buffer_.size() - tail, file_);
        if (got == 0) {
            if (std::ferror(file_)) throw EffectFailure(dumpFailureMessage(path_).toStdString());
            eof_ = true;
        }
    }
    pos_ = buffer_.data();
    end_ = buffer_.data() + tail + got;
}

Color DumpReader::next() {
    // A full line is at most 13 bytes; refill when fewer remain.
    if (end_ - pos_ < 16 && !eof_) refill();
    while (pos_ < end_ && *pos_ == ' ') ++pos_;
    Color v = 0;
    const auto [ptr, ec] = std::from_chars(pos_, end_, v);
    if (ec != std::errc{}) throw EffectFailure(dumpFailureMessage(path_).toStdString());
    pos_ = ptr;
    // The rest of the line is skipped.
    while (pos_ < end_ && *pos_ != '\n') ++pos_;
    if (pos_ < end_) ++pos_;
    return v;
}

void DumpReader::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void writeCattura(const Canvas& canvas, int width, int height, const QString& path) {
    DumpWriter out(path);
    for (int y = 0; y <= height; ++y)
        for (int x = 0; x <= width; ++x) out.write(canvas.readPixel(x, y));
    out.close();
}

void writeCatturaMez(const Canvas& canvas, int width, int height, const QString& path) {
    DumpWriter out(path);
    for (int y = 1; y <= height; y += 2)
        for (int x = 1; x <= width; x += 2) out.write(canvas.readPixel(x, y));
    out.close();
}

void fillCattuVett(const Canvas& canvas, int width, int height, PixelGrid& grid) {
    grid.ensureFor(width, height);
    // Row by row: the part of X 0..width inside the canvas is copied, the
    // rest (the extra column, rows past the canvas) reads -1.
    for (int y = 0; y <= height; ++y) {
        Color* out = grid.row(y);
        const int inside = y < canvas.height() ? std::min(width + 1, canvas.width()) : 0;
        std::copy_n(canvas.pixels().data() + static_cast<std::size_t>(y) * canvas.width(), inside,
                    out);
        std::fill(out + inside, out + width + 1, kNoPixel);
    }
}

}  // namespace zolvik
