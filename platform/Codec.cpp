#include "platform/Codec.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <cstring>

#include "platform/Canvas.h"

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

}  // namespace

DecodeResult decodePicture(const QString& path) {
    DecodeResult result;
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

QByteArray encodeBitmap(const Canvas& canvas) {
    const int w = canvas.width();
    const int h = canvas.height();
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    const std::size_t dataBytes = rowBytes * static_cast<std::size_t>(h);
    const std::size_t total = 54 + dataBytes;
    QByteArray out(static_cast<qsizetype>(total), '\0');
    char* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    putLe32(p + 2, static_cast<std::uint32_t>(total));
    putLe32(p + 10, 54);
    putLe32(p + 14, 40);
    putLe32(p + 18, static_cast<std::uint32_t>(w));
    putLe32(p + 22, static_cast<std::uint32_t>(h));
    putLe16(p + 26, 1);
    putLe16(p + 28, 24);
    putLe32(p + 34, static_cast<std::uint32_t>(dataBytes));
    putLe32(p + 38, 3780);  // 96 dpi
    putLe32(p + 42, 3780);
    const Color* px = canvas.pixels().data();
    for (int y = 0; y < h; ++y) {
        // Bitmaps store the bottom row first.
        char* row = p + 54 + rowBytes * static_cast<std::size_t>(h - 1 - y);
        const Color* in = px + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const Color c = in[x];
            row[3 * x] = static_cast<char>(blueOf(c));
            row[3 * x + 1] = static_cast<char>(greenOf(c));
            row[3 * x + 2] = static_cast<char>(redOf(c));
        }
    }
    return out;
}

bool saveBitmap(const Canvas& canvas, const QString& path, QString* error) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    const QByteArray bytes = encodeBitmap(canvas);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) ok = file.write(bytes) == bytes.size();
    if (ok)
        ok = file.commit();
    else
        file.cancelWriting();
    if (!ok && error)
        *error = QStringLiteral("Impossibile scrivere il file %1: %2")
                     .arg(QFileInfo(path).fileName(), file.errorString());
    return ok;
}

bool saveWorkingBitmap(const Canvas& canvas, const QString& path, QString* error) {
    const QByteArray bytes = encodeBitmap(canvas);
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok) ok = file.write(bytes) == bytes.size();
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok && error)
        *error = QStringLiteral("Impossibile scrivere il file %1: %2")
                     .arg(QFileInfo(path).fileName(), file.errorString());
    return ok;
}

}  // namespace zolvik
