#pragma once

#include <QByteArray>
#include <QString>

#include "platform/SafeFile.h"

namespace zolvik {

class Canvas;

// How a picture file is written: the 24-bit Windows bitmap (no encoder
// format) or one of the encoded formats, with the settings of its row in the
// format table (platform/PictureFormats.h). WebP is written lossless and
// TIFF with LZW, so both keep every pixel, as PNG does.
struct OutputFormat {
    const char* format = nullptr;  // the encoder's name; nullptr for the bitmap
    int quality = -1;
    int compression = -1;
    bool isBitmap() const { return format == nullptr; }
};

// The format for a file name's ending or a format's own word, as the format
// table names the written formats ("png", "jpg"/"jpeg", "webp", "tif"/"tiff",
// any case); the bitmap for anything else.
OutputFormat outputFormatFor(const QString& ending);
// The same for the ending of `path` (the text after the last dot of its
// last part).
OutputFormat outputFormatForPath(const QString& path);

// Encodes the canvas's current image in memory in format `f` (not the
// bitmap), for standard output. On failure `error` holds the encoder's own
// words. Files are written by writePicture, which streams every format
// straight into the file (the TIFF writer goes back to fill in its
// header's directory offset, which the atomic file allows).
bool encodePicture(const Canvas& canvas, const OutputFormat& f, QByteArray& bytes, QString& error);

// Why writing a picture file failed: the system's reason (a full disk)
// comes first, the encoder's own words only when the file itself did not
// fail. A picture wider or higher than the format allows (WebP: 16383
// pixels) is refused before anything is encoded, in the user's language.
struct WriteFailure {
    FileProblem problem;
    QString encoderError;
    int largestSide = 0;  // the format's largest side, when the picture is larger
    QString english() const;
    QString italian() const;
};

// Writes the canvas's current image to `path` in format `f`, atomically
// (a temporary file beside the target takes its place only when all has
// been written, so a failure leaves an existing file as it was). An
// existing target that is no regular file is refused; a link is followed.
// The encoders' library warnings are collected, not printed.
bool writePicture(const Canvas& canvas, const QString& path, const OutputFormat& f,
                  WriteFailure* failure = nullptr);

}  // namespace zolvik
