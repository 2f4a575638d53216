#include "platform/PictureWriter.h"

#include <QBuffer>
#include <QImageWriter>

#include "platform/AtomicFile.h"
#include "platform/Canvas.h"
#include "platform/Codec.h"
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

bool encodePicture(const Canvas& canvas, const OutputFormat& f, QByteArray& bytes, QString& error) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, f.format);
    writer.setQuality(f.quality);
    writer.setCompression(f.compression);
    if (writer.write(canvas.currentImage())) return true;
    error = writer.errorString();
    return false;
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
            QByteArray encoded;
            if (!encodePicture(canvas, f, encoded, w.encoderError)) return false;
            return out.write(encoded) == encoded.size();
        },
        &w.problem);
}

}  // namespace zolvik
