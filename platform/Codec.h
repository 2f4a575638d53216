#pragma once

#include <QIODevice>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/Memory.h"

namespace zolvik {

class Canvas;

// Largest picture side the program accepts (sizes are 16-bit).
inline constexpr int kMaxPictureSide = 32767;

// A picture file's bytes, read into memory once, with the orientation the
// picture was turned by: decoding them again (decodePicture(HeldFile))
// gives the very same picture, whatever has become of the file meanwhile.
struct HeldFile {
    QString name;  // the file's name, for messages
    qint64 size = 0;
    int orientation = 1;
    LargeBuffer large;              // the bytes of a large file
    std::unique_ptr<char[]> small;  // or of a small one
    const unsigned char* data() const {
        return reinterpret_cast<const unsigned char*>(large ? large.get() : small.get());
    }
};

struct DecodeResult {
    // Null on failure. Format_RGB32, or Format_RGBX8888 (the canvas's own
    // byte order, which the canvas takes without reordering) for the
    // pictures decoded straight into it; transparency shown over white.
    QImage image;
    QString error;         // Italian, for a message box (names the file); empty on success
    QString englishError;  // the reason in English, for zolvik-batch (without the file name)
    // The file's bytes, when they were asked to be held (HoldFile) and
    // take less memory than the picture.
    std::shared_ptr<const HeldFile> held;
    bool ok() const { return !image.isNull(); }
};

// Decodes a picture file in one of the formats of the format table
// (platform/PictureFormats.h), recognised by its content whatever its name;
// other formats are refused even when Qt has a reader for them. Only a
// regular file is read (a FIFO or device is refused without blocking). A
// picture is refused with a message when it is larger than 32767 pixels a
// side, when it would not fit the memory budget or claims more pixels than
// its bytes can hold (both checked from its header, before any pixel is
// decoded), when its data ends early or an offset points outside the file,
// when a library reports damage (its messages are collected, never
// printed), or when it does not decode at all: a damaged file is never half
// read. Nothing escapes as an exception: running out of memory is a
// message too. A picture that stores its orientation (an Exif tag of a
// JPEG, TIFF or WebP, platform/Orientation.h) comes back turned upright,
// its limits checked on the upright size, unless autoOrient() is off.
// Safe to call from several threads at once.
//
// The memory budget is for pictures being opened. The program's own files
// and reloads of a picture it already holds (history steps, the zoom copy,
// Originale) pass MemoryCheck::AlreadyHeld: the memory they need is in use
// by the picture they replace, so the budget would refuse what is fine.
enum class MemoryCheck { Budget, AlreadyHeld };
DecodeResult decodePicture(const QString& path, MemoryCheck check = MemoryCheck::Budget);
// The same, calling `sizeKnown` with the picture's size once its header
// has been read and the size admitted, before its pixels are decoded
// (zolvik-batch --jobs waits there until memory is free for it).
//
// With HoldFile::WhenSmaller a file of a compressed format (any but the
// bitmap, whose file is about as big as its pixels) is read into memory
// first and decoded from there; when its bytes take at most half the
// memory of the picture's pixels, the result holds them (`held`), so that
// the picture can be decoded again later without its file.
enum class HoldFile { No, WhenSmaller };
DecodeResult decodePicture(const QString& path, MemoryCheck check,
                           const std::function<void(QSize)>& sizeKnown,
                           HoldFile hold = HoldFile::No);
// Decodes a held file's bytes again, turned as the first time, without the
// memory budget (the picture is held already).
DecodeResult decodePicture(const HeldFile& file);

// True for the formats decodePicture reads, by their names or endings
// ("bmp", "jpeg", "jpg", "gif", "png", "tiff", "webp").
bool isPictureFormat(const QByteArray& format);

// While one lives, the warnings of Qt's image readers and writers on this
// thread (a corrupt segment, a libpng write error), and the messages that
// libtiff's handlers hand over (collect()), are collected here instead of
// reaching stderr, so that they become part of the program's own message;
// other threads' messages pass on.
class ImageIoReports {
  public:
    ImageIoReports();
    ~ImageIoReports();
    ImageIoReports(const ImageIoReports&) = delete;
    ImageIoReports& operator=(const ImageIoReports&) = delete;
    const QStringList& reports() const { return reports_; }
    // Adds a library's message to this thread's innermost collector; false
    // when none lives on this thread.
    static bool collect(const QString& message);

  private:
    QStringList reports_;
    QStringList* outer_;
};

// Save image: writes the canvas's current image as a 24-bit Windows bitmap,
// whatever the path's extension, atomically (temporary file beside the
// target, renamed over it). Returns false with an Italian message on failure.
bool saveBitmap(const Canvas& canvas, const QString& path, QString* error = nullptr);

// Writes the canvas as a 24-bit bitmap to `out`, bottom row first, a few
// rows at a time so that no picture-sized buffer is needed.
bool writeBitmap(const Canvas& canvas, QIODevice& out);

// The same bitmap bytes in memory (used for tests and encoders).
QByteArray encodeBitmap(const Canvas& canvas);

}  // namespace zolvik
