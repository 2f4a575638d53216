#include "platform/Codec.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Canvas.h"
#include "platform/Memory.h"
#include "platform/Parallel.h"

namespace zolvik {

namespace {

QString fileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

void putLe16(char* p, std::uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}
void putLe32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t getLe32(const uchar* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t getLe16(const uchar* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Reads exactly `bytes` bytes at `offset`; false on an error or the end of
// the file.
bool readAt(int fd, uchar* data, std::size_t bytes, qint64 offset) {
    while (bytes > 0) {
        const ssize_t got = ::pread(fd, data, bytes, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        bytes -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

// The program's own bitmaps (and most others): 24 bits a pixel, no
// compression. They are decoded here directly, which is several times
// faster than the general reader on big pictures; anything else is left
// to the general reader (returns a null image).
QImage decodePlainBitmap(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    uchar head[54];
    if (file.read(reinterpret_cast<char*>(head), 54) != 54) return {};
    if (head[0] != 'B' || head[1] != 'M' || getLe32(head + 14) < 40) return {};
    const std::uint32_t offset = getLe32(head + 10);
    const auto width = static_cast<std::int32_t>(getLe32(head + 18));
    const auto rawHeight = static_cast<std::int32_t>(getLe32(head + 22));
    if (getLe16(head + 26) != 1 || getLe16(head + 28) != 24 || getLe32(head + 30) != 0) return {};
    if (width <= 0 || width > kMaxPictureSide || rawHeight == 0 || rawHeight < -kMaxPictureSide ||
        rawHeight > kMaxPictureSide)
        return {};
    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    const qint64 rowBytes = (static_cast<qint64>(width) * 3 + 3) & ~qint64{3};
    if (file.size() < offset + rowBytes * height || !file.seek(offset)) return {};
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull()) return {};
    adviseHugePages(img.bits(), static_cast<std::size_t>(img.sizeInBytes()));
    // Bands of rows are read and converted on several threads, a few rows
    // per read.
    const int fd = file.handle();
    uchar* const bits = img.bits();  // detached here, before the threads write
    const qsizetype stride = img.bytesPerLine();
    std::atomic<bool> complete{true};
    const std::size_t rowsPerRead =
        std::max<std::size_t>(1, (256u << 10) / static_cast<std::size_t>(rowBytes));
    parallelFor(static_cast<std::size_t>(height), rowsPerRead, [&](std::size_t i0, std::size_t i1) {
        std::vector<uchar> rows(rowsPerRead * static_cast<std::size_t>(rowBytes));
        for (std::size_t i = i0; i < i1 && complete; i += rowsPerRead) {
            const std::size_t n = std::min(rowsPerRead, i1 - i);
            const std::size_t bytes = n * static_cast<std::size_t>(rowBytes);
            if (!readAt(fd, rows.data(), bytes, offset + static_cast<qint64>(i) * rowBytes)) {
                complete = false;
                return;
            }
            for (std::size_t k = 0; k < n; ++k) {
                const int line = static_cast<int>(i + k);
                auto* out =
                    reinterpret_cast<QRgb*>(bits + (bottomUp ? height - 1 - line : line) * stride);
                const uchar* in = rows.data() + k * static_cast<std::size_t>(rowBytes);
                for (int x = 0; x < width; ++x, in += 3) out[x] = qRgb(in[2], in[1], in[0]);
            }
        }
    });
    if (!complete) return {};
    return img;
}

}  // namespace

DecodeResult decodePicture(const QString& path) {
    DecodeResult result;
    result.image = decodePlainBitmap(path);
    if (!result.image.isNull()) return result;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // The default limit (128 MB) would refuse large pictures; 32767 x 32767 at
    // 4 bytes per pixel is about 4 GB.
    QImageReader::setAllocationLimit(4200);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)) {
        result.error = QStringLiteral(
                           "Impossibile aprire il file %1: l'immagine misura %2 x %3 "
                           "pixel, oltre il limite di %4 pixel per lato.")
                           .arg(fileNameOf(path))
                           .arg(size.width())
                           .arg(size.height())
                           .arg(kMaxPictureSide);
        return result;
    }
    QImage img;
    if (!reader.read(&img) || img.isNull()) {
        result.error = QStringLiteral(
                           "Impossibile aprire il file %1: non è un'immagine BMP, JPEG "
                           "o GIF leggibile.")
                           .arg(fileNameOf(path));
        return result;
    }
    if (img.width() > kMaxPictureSide || img.height() > kMaxPictureSide) {
        result.error = QStringLiteral("Impossibile aprire il file %1: l'immagine è troppo grande.")
                           .arg(fileNameOf(path));
        return result;
    }
    if (img.hasAlphaChannel()) {
        // Transparent pixels are shown over white.
        QImage flat(img.size(), QImage::Format_RGB32);
        if (flat.isNull()) {
            result.error = QStringLiteral("Memoria insufficiente per aprire il file %1.")
                               .arg(fileNameOf(path));
            return result;
        }
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, img);
        painter.end();
        img = flat;
    } else {
        img = img.convertToFormat(QImage::Format_RGB32);
    }
    if (img.isNull()) {
        result.error =
            QStringLiteral("Memoria insufficiente per aprire il file %1.").arg(fileNameOf(path));
        return result;
    }
    result.image = img;
    return result;
}

bool writeBitmap(const Canvas& canvas, QIODevice& out, bool startWriteback) {
    const int w = canvas.width();
    const int h = canvas.height();
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    const std::size_t dataBytes = rowBytes * static_cast<std::size_t>(h);
    char head[54] = {};
    head[0] = 'B';
    head[1] = 'M';
    putLe32(head + 2, static_cast<std::uint32_t>(54 + dataBytes));
    putLe32(head + 10, 54);
    putLe32(head + 14, 40);
    putLe32(head + 18, static_cast<std::uint32_t>(w));
    putLe32(head + 22, static_cast<std::uint32_t>(h));
    putLe16(head + 26, 1);
    putLe16(head + 28, 24);
    putLe32(head + 34, static_cast<std::uint32_t>(dataBytes));
    putLe32(head + 38, 3780);  // 96 dpi
    putLe32(head + 42, 3780);
    if (out.write(head, 54) != 54) return false;

    // Chunks of rows, each converted on several threads and then written.
    // When the file is to be synced afterwards, the kernel is told to start
    // writing every chunk out at once, so that the disk works while the
    // rest is converted and the final sync has little left to wait for.
    auto* file = startWriteback ? qobject_cast<QFileDevice*>(&out) : nullptr;
    qint64 written = 54;
    const std::size_t rowsPerChunk =
        std::max<std::size_t>(1, (4u << 20) / std::max<std::size_t>(rowBytes, 1));
    // Not zeroed here: the threads write every byte, padding included, and
    // so share the first writes to the fresh pages too.
    const std::unique_ptr<char[]> chunk(
        new char[std::min<std::size_t>(rowsPerChunk, static_cast<std::size_t>(h)) * rowBytes]);
    const Color* px = canvas.pixels().data();
    for (std::size_t first = 0; first < static_cast<std::size_t>(h); first += rowsPerChunk) {
        // Chunk rows are file rows first .. first + rows - 1, bottom row first.
        const std::size_t rows = std::min(rowsPerChunk, static_cast<std::size_t>(h) - first);
        parallelFor(
            rows, std::max<std::size_t>(1, (256u << 10) / std::max<std::size_t>(rowBytes, 1)),
            [&](std::size_t r0, std::size_t r1) {
                for (std::size_t r = r0; r < r1; ++r) {
                    auto* row = reinterpret_cast<uchar*>(chunk.get() + r * rowBytes);
                    const Color* in = px + (static_cast<std::size_t>(h) - 1 - first - r) *
                                               static_cast<std::size_t>(w);
                    for (int x = 0; x < w; ++x) {
                        const auto c = static_cast<std::uint32_t>(in[x]);
                        row[3 * x] = static_cast<uchar>(c >> 16);
                        row[3 * x + 1] = static_cast<uchar>(c >> 8);
                        row[3 * x + 2] = static_cast<uchar>(c);
                    }
                    std::fill(row + 3 * static_cast<std::size_t>(w), row + rowBytes, uchar{0});
                }
            });
        const auto bytes = static_cast<qint64>(rows * rowBytes);
        if (out.write(chunk.get(), bytes) != bytes) return false;
        if (file && file->flush() && file->handle() >= 0)
            ::sync_file_range(file->handle(), written, bytes,
                              SYNC_FILE_RANGE_WRITE);  // a hint only
        written += bytes;
    }
    return true;
}

QByteArray encodeBitmap(const Canvas& canvas) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeBitmap(canvas, buffer);
    return bytes;
}

bool saveBitmap(const Canvas& canvas, const QString& path, QString* error) {
    QString reason;
    const bool ok = writeAtomically(
        path, [&canvas](QIODevice& out) { return writeBitmap(canvas, out); }, &reason);
    if (!ok && error)
        *error = QStringLiteral("Impossibile scrivere il file %1: %2")
                     .arg(QFileInfo(path).fileName(), reason);
    return ok;
}

bool saveWorkingBitmap(const Canvas& canvas, const QString& path, QString* error) {
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok) ok = writeBitmap(canvas, file);
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok && error)
        *error = QStringLiteral("Impossibile scrivere il file %1: %2")
                     .arg(QFileInfo(path).fileName(), file.errorString());
    return ok;
}

}  // namespace zolvik
