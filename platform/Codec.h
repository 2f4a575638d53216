#pragma once

#include <QIODevice>
#include <QImage>
#include <QString>
#include <QStringList>

namespace zolvik {

class Canvas;

// Largest picture side the program accepts (sizes are 16-bit).
inline constexpr int kMaxPictureSide = 32767;

struct DecodeResult {
    QImage image;          // null on failure; Format_RGB32, transparency over white
    QString error;         // Italian, for a message box (names the file); empty on success
    QString englishError;  // the reason in English, for zolvik-batch (without the file name)
    bool ok() const { return !image.isNull(); }
};

// Decodes a picture file: BMP, JPEG, GIF (the first frame of an animation),
// PNG, TIFF or WebP (TIFF and WebP through Qt's image format plugins); other
// formats are refused even when Qt has a reader for them. Only a regular file is read (a FIFO or
// device is refused without blocking). A picture is refused with a message
// when it is larger than 32767 pixels a side, when it would not fit the
// memory budget (checked before decoding, both figures in the message),
// when its data ends early or an offset points outside the file, when the
// decoder reports damage, or when it does not decode at all: a damaged
// file is never half read.
//
// The memory budget is for pictures being opened. The program's own files
// and reloads of a picture it already holds (history steps, the zoom copy,
// Originale) pass MemoryCheck::AlreadyHeld: the memory they need is in use
// by the picture they replace, so the budget would refuse what is fine.
enum class MemoryCheck { Budget, AlreadyHeld };
DecodeResult decodePicture(const QString& path, MemoryCheck check = MemoryCheck::Budget);

// True for the formats decodePicture reads, as QImageReader names them
// ("bmp", "jpeg", "gif", "png", "tiff", "webp").
bool isPictureFormat(const QByteArray& format);

// While one lives, the warnings of Qt's image readers and writers on this
// thread (a corrupt JPEG segment, a libpng write error) are collected here
// instead of reaching stderr, so that they become part of the program's
// own message; other threads' messages pass on.
class ImageIoReports {
  public:
    ImageIoReports();
    ~ImageIoReports();
    ImageIoReports(const ImageIoReports&) = delete;
    ImageIoReports& operator=(const ImageIoReports&) = delete;
    const QStringList& reports() const { return reports_; }

  private:
    QStringList reports_;
    QStringList* outer_;
};

// Save image: writes the canvas's current image as a 24-bit Windows bitmap,
// whatever the path's extension, atomically (temporary file beside the
// target, renamed over it). Returns false with an Italian message on failure.
bool saveBitmap(const Canvas& canvas, const QString& path, QString* error = nullptr);

// The same bitmap for a working file the program keeps for itself
// ("temp.bml", "elabor.tmp"): a plain write, without the sync to disk of an
// atomic save, since nothing is lost when such a file is incomplete.
bool saveWorkingBitmap(const Canvas& canvas, const QString& path, QString* error = nullptr);

// Writes the canvas as a 24-bit bitmap to `out`, bottom row first, a few
// rows at a time so that no picture-sized buffer is needed.
bool writeBitmap(const Canvas& canvas, QIODevice& out);

// The same bitmap bytes in memory (used for tests and encoders).
QByteArray encodeBitmap(const Canvas& canvas);

}  // namespace zolvik
