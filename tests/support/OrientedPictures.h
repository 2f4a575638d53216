#pragma once

#include <QByteArray>
#include <QImage>

// Pictures with a stored orientation, made inside the tests: JPEG, TIFF
// and WebP files carrying an Exif Orientation tag, and the Exif blocks
// themselves (whole or damaged).
namespace zolvik::test {

// An Exif TIFF structure (no "Exif\0\0" in front): a header in little- or
// big-endian order and one directory with a Make entry and, unless
// `orientation` is 0, an Orientation entry of that value.
QByteArray exifBlock(int orientation, bool bigEndian = false);

// `picture` as a JPEG (quality 100) with `exif` after "Exif\0\0" in an APP1
// segment behind a JFIF APP0 segment; an empty `exif` writes no APP1.
QByteArray jpegWithExif(const QImage& picture, const QByteArray& exif);
// `picture` as a lossless WebP in the extended layout with `exif` as its
// EXIF chunk; an empty `exif` writes the plain lossless file.
QByteArray webpWithExif(const QImage& picture, const QByteArray& exif);
// `picture` as an 8-bit RGB TIFF written with libtiff, its Orientation
// tag `orientation` (0: none), its samples interleaved or in planes.
QByteArray tiffWithOrientation(const QImage& picture, int orientation, bool separatePlanes = false);

}  // namespace zolvik::test
