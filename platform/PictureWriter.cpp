#include "platform/PictureWriter.h"

#include <QBuffer>
#include <QImageWriter>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/Canvas.h"
#include "platform/Codec.h"
#include "platform/Encoders.h"
#include "platform/PictureFormats.h"

namespace zolvik {

OutputFormat outputFormatFor(const QString& ending) {
    const PictureFormat* f = writtenFormatNamed(ending);
    if (!f) return {};
    return {f->writer.encoder, f->writer.quality, f->writer.compression};
}

OutputFormat outputFormatForPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < slash) return {};
    return outputFormatFor(path.mid(dot + 1));
}

namespace {

bool isFormat(const OutputFormat& f, const char* name) {
    return std::strcmp(f.format, name) == 0;
}

// Whether the format is encoded straight from the canvas onto a stream
// (JPEG, PNG); the others are encoded into memory first.
bool streams(const OutputFormat& f) {
    return isFormat(f, "jpeg") || isFormat(f, "png");
}

// Encodes onto `out`: JPEG and PNG row by row from the canvas, the others
// through Qt's plugin for the format. TIFF reads the canvas's rows in
// place (the plugin converts them in bands itself); WebP gets an opaque
// copy, as its encoder would read the canvas's fourth byte as alpha.
bool encodeOnto(const Canvas& canvas, const OutputFormat& f, QIODevice& out, QString& error) {
    if (isFormat(f, "jpeg")) return encodeJpeg(canvas, f.quality, out, error);
    if (isFormat(f, "png")) return encodePng(canvas, f.quality, f.compression, out, error);
    QImageWriter writer(&out, f.format);
    writer.setQuality(f.quality);
    writer.setCompression(f.compression);
    const QImage image =
        isFormat(f, "tiff")
            ? QImage(reinterpret_cast<const uchar*>(canvas.pixels().data()), canvas.width(),
                     canvas.height(), static_cast<qsizetype>(canvas.width()) * 4,
                     QImage::Format_RGBX8888)
            : canvas.currentImage();
    if (writer.write(image)) return true;
    error = writer.errorString();
    return false;
}

}  // namespace

bool encodePicture(const Canvas& canvas, const OutputFormat& f, QByteArray& bytes, QString& error) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return encodeOnto(canvas, f, buffer, error);
}

QString WriteFailure::english() const {
    return problem.errnum != 0 || problem.notRegular || encoderError.isEmpty() ? problem.english()
                                                                               : encoderError;
}

QString WriteFailure::italian() const {
    return problem.errnum != 0 || problem.notRegular || encoderError.isEmpty() ? problem.italian()
                                                                               : encoderError;
}

bool writePicture(const Canvas& canvas, const QString& path, const OutputFormat& f,
                  WriteFailure* failure) {
    WriteFailure local;
    WriteFailure& w = failure ? *failure : local;
    const ImageIoReports reports;
    return writeAtomically(
        path,
        [&](QIODevice& out) {
            if (f.isBitmap()) return writeBitmap(canvas, out);
            if (streams(f)) return encodeOnto(canvas, f, out, w.encoderError);
            QByteArray encoded;
            if (!encodePicture(canvas, f, encoded, w.encoderError)) return false;
            return out.write(encoded) == encoded.size();
        },
        &w.problem);
}

}  // namespace zolvik
