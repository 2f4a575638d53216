#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace zolvik {

struct PictureFormat;

// The orientation a camera stores beside its pixels (the Exif Orientation
// tag, 274), 1 to 8: how the stored picture must be turned and mirrored to
// stand the right way up.
//
//   1 as stored            5 mirrored along the main diagonal (transposed)
//   2 mirrored left-right  6 turned 90 degrees clockwise
//   3 turned 180 degrees   7 mirrored along the other diagonal
//   4 flipped upside down  8 turned 90 degrees anticlockwise
inline constexpr int kStoredAsIs = 1;

// Orientations 5 to 8 exchange the picture's width and height.
constexpr bool swapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// Reads `bytes` bytes at `offset` of a file into `data`; returns how many
// it read (fewer at the end of the file or on an error).
using ReadAt = std::function<std::size_t(std::uint64_t offset, void* data, std::size_t bytes)>;

// The orientation stored in a picture file of the given format (its word
// in the format table): the Exif block of a JPEG (the APP1 segment
// "Exif\0\0"), the EXIF chunk of a WebP, the first directory of a TIFF.
// Other formats, a missing tag, a value outside 1..8 and any damage to the
// structure give 1: the tag never makes a picture unreadable. Every read
// is bounded (a few kilobytes at most a segment, chunk or directory, and a
// fixed number of them), so a hostile file costs little.
int storedOrientation(const char* formatWord, const ReadAt& read, std::uint64_t fileSize);
// The same for an open file, read with pread (the file offset is not moved).
int storedOrientation(const PictureFormat& format, int fd, qint64 fileSize);

// The orientation in an Exif TIFF structure held in memory (byte order
// mark, directory offset, the first directory's entries).
int exifOrientation(const unsigned char* data, std::size_t size);

// The picture turned and mirrored to stand upright for `orientation`; the
// picture itself for 1 or a value outside 1..8. The result keeps the
// format of the 32-bit picture it is given (Format_RGB32 or
// Format_RGBX8888). Made in bands on the executor's threads; a null image
// when the memory for the result cannot be had.
QImage orientedPicture(QImage picture, int orientation);

// Whether pictures are turned upright when they are opened: yes, unless
// zolvik-batch's --no-auto-orient (setAutoOrient(false)) or the environment
// variable ZOLVIK_AUTO_ORIENT=0 says no. A process setting, once given,
// takes the variable's place; nullopt returns to the variable.
bool autoOrient();
void setAutoOrient(std::optional<bool> on);

// ZOLVIK_AUTO_ORIENT as it is set when it is neither "0" nor "1" (it is not
// used then: pictures are turned upright); nullopt when it is unset, empty
// or good. The programs refuse it or say so.
std::optional<QString> unusableAutoOrientVariable();

}  // namespace zolvik
