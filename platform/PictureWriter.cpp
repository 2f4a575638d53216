/*
 * Chooses how a picture file is written and writes it. A file ending or format word is looked up
 * in the format table and becomes an encoder name with settings, where a null name means the
 * bitmap. Encoding then goes through one dispatcher, either into a memory buffer or into the
 * device that the atomic writer supplies. Failures gather in one record, which is later turned
 * into a single English or Italian sentence.
 */
#include "platform/PictureWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <algorithm>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/Canvas.h"
#include "platform/Codec.h"
#include "platform/Encoders.h"
#include "platform/PictureFormats.h"

namespace zolvik {

OutputFormat outputFormatFor(const QString& ending) {
    // GIF is in the table but has no writer, so "gif" yields null here and falls back to the
    // bitmap, just like an unknown ending.
    const PictureFormat* f = writtenFormatNamed(ending);
    if (!f) return {};
    return {f->writer.encoder, f->writer.quality, f->writer.compression};
}

OutputFormat outputFormatForPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder: "a.png/b" has its dot at 1 and its slash at
    // 5, so it gets the bitmap.
    if (dot < 0 || dot < slash) return {};
    return outputFormatFor(path.mid(dot + 1));
}

namespace {

// The name must not be null, because strcmp would read through it; callers rule out the bitmap
// first.
bool isFormat(const OutputFormat& f, const char* name) {
    return std::strcmp(f.format, name) == 0;
}

// Encodes onto `out`: JPEG and PNG row by row from the canvas, TIFF's
// strips on several threads, WebP from the canvas's rows through libwebp.
bool encodeOnto(const Canvas& canvas, const OutputFormat& f, QIODevice& out, QString& error) {
    if (isFormat(f, "jpeg")) return encodeJpeg(canvas, f.quality, out, error);
    if (isFormat(f, "png")) return encodePng(canvas, f.quality, f.compression, out, error);
    if (isFormat(f, "tiff")) return encodeTiff(canvas, f.compression, out, error);
    if (isFormat(f, "webp")) return encodeWebp(canvas, f.quality, out, error);
    error = QStringLiteral("no encoder for the format %1").arg(QLatin1String(f.format));
    return false;
}

}  // namespace

bool encodePicture(const Canvas& canvas, const OutputFormat& f, QByteArray& bytes, QString& error) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return encodeOnto(canvas, f, buffer, error);
}

QString WriteFailure::english() const {
    if (largestSide > 0)
        return QStringLiteral("WebP allows at most %1 pixels a side").arg(largestSide);
    // With no system reason and no encoder text, this still falls back to the problem's own
    // wording.
    return problem.errnum != 0 || problem.notRegular || encoderError.isEmpty() ? problem.english()
                                                                               : encoderError;
}

QString WriteFailure::italian() const {
    if (largestSide > 0)
        return QCoreApplication::translate("Messages",
                                           "il formato WebP ammette al massimo %1 pixel per lato")
            .arg(largestSide);
    return problem.errnum != 0 || problem.notRegular || encoderError.isEmpty() ? problem.italian()
                                                                               : encoderError;
}

bool writePicture(const Canvas& canvas, const QString& path, const OutputFormat& f,
                  WriteFailure* failure) {
    // Stands in when the caller passes no record, so the lambda can always store its reason.
    WriteFailure local;
    WriteFailure& w = failure ? *failure : local;
    // Must stay a named local so that it lives until writeAtomically has returned.
    const ImageIoReports reports;
    return writeAtomically(
        path,
        [&](QIODevice& out) {
            if (f.isBitmap()) return writeBitmap(canvas, out);
            // A 20000 x 100 canvas is refused by its longer side, while one of exactly 16383
            // passes.
            if (isFormat(f, "webp") &&
                std::max(canvas.width(), canvas.height()) > kWebpLargestSide) {
                w.largestSide = kWebpLargestSide;
                return false;
            }
            return encodeOnto(canvas, f, out, w.encoderError);
        },
        &w.problem);
}

}  // namespace zolvik
