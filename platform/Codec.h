#pragma once

#include <QIODevice>
#include <QImage>
#include <QString>

namespace zolvik {

class Canvas;

// Largest picture side the program accepts (sizes are 16-bit).
inline constexpr int kMaxPictureSide = 32767;

struct DecodeResult {
    QImage image;   // null on failure; Format_RGB32, transparency over white
    QString error;  // Italian, for a message box; empty on success
    bool ok() const { return !image.isNull(); }
};

// Decodes a BMP, JPEG or GIF file (first frame of an animation). Pictures up
// to 32767 pixels a side load whenever memory allows; larger ones, and files
// that do not decode, fail with a message.
DecodeResult decodePicture(const QString& path);

// Save image: writes the canvas's current image as a 24-bit Windows bitmap,
// whatever the path's extension, atomically (temporary file beside the
// target, renamed over it). Returns false with an Italian message on failure.
bool saveBitmap(const Canvas& canvas, const QString& path, QString* error = nullptr);

// The same bitmap for a working file the program keeps for itself
// ("temp.bml", "elabor.tmp"): a plain write, without the sync to disk of an
// atomic save, since nothing is lost when such a file is incomplete.
bool saveWorkingBitmap(const Canvas& canvas, const QString& path, QString* error = nullptr);

// Writes the canvas as a 24-bit bitmap to `out`, bottom row first, a few
// rows at a time so that no picture-sized buffer is needed. With
// `startWriteback` (for a file that is synced to disk when complete), the
// disk is set to work on each part as soon as it is written.
bool writeBitmap(const Canvas& canvas, QIODevice& out, bool startWriteback = false);

// The same bitmap bytes in memory (used for tests and encoders).
QByteArray encodeBitmap(const Canvas& canvas);

}  // namespace zolvik
