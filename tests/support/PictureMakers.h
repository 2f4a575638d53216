#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

// Pictures made inside the tests, byte by byte or through the formats'
// own libraries, for the cases no fixture file shows.
namespace zolvik::test {

// A picture as the program shows a decoded one, made here independently
// of the program's own flattening: transparency over white, everything
// else as RGB32 (a null picture stays null).
QImage overWhite(const QImage& picture);

// A Windows bitmap with a 40-byte header: `bits` 1, 4, 8, 16 or 32,
// `compression` 0 (plain) or 3 (bit fields, `masks` red, green, blue),
// the palette as 0x00RRGGBB colours (biClrUsed is its size), and the
// pixels as values (indices or packed pixels), top row first.
QByteArray bitmapFile(int width, int height, int bits, int compression,
                      const std::vector<std::uint32_t>& palette,
                      const std::vector<std::uint32_t>& pixels,
                      const std::vector<std::uint32_t>& masks = {});

// An 8 x 8 GIF with two colours whose LZW data gives `pixels` pixels and
// then its end code.
QByteArray gifWithPixels(int pixels);

// A grey progressive JPEG of 16 x 16 pixels whose scan script takes the DC
// values, then each AC coefficient alone in `passes` (1 or 2) passes of
// successive approximation: 64 or 127 scans.
QByteArray progressiveJpeg(int passes);

// A JPEG-compressed TIFF of w x h pixels written with libtiff; with
// `endEarly`, its JPEG data has an end marker halfway through.
QByteArray jpegTiff(int width, int height, bool endEarly);

// An 8-bit RGB TIFF of w x h pixels, its samples interleaved or in three
// separate planes; sample `channel` (0 red, 1 green, 2 blue) of pixel (x, y)
// of it and of jpegTiff is tiffSample(x, y, channel).
QByteArray rgbTiff(int width, int height, bool separatePlanes);
unsigned char tiffSample(int x, int y, int channel);

// The header of an animated WebP whose canvas is w x h pixels.
QByteArray animatedWebpHeader(int width, int height);

// A file of `size` bytes that starts with `head` and is sparse after it
// (made with ftruncate, so it takes no room on disk).
bool writeSparseFile(const QString& path, const QByteArray& head, qint64 size);

}  // namespace zolvik::test
