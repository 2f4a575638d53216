#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace zolvik {

class Canvas;

// JPEG written straight from the canvas's rows through libjpeg, streamed to
// `out` as it is compressed: no copy of the picture in another pixel
// format, no encoded file held in memory. A picture below 256 Ki pixels
// gets the file Qt's writer makes with the same settings (baseline,
// standard Huffman tables, the JFIF density of a fresh QImage), byte for
// byte; a larger one is compressed in bands of whole MCU rows on the
// executor's threads and joined with restart markers (the same
// coefficients, so the same pixels, a few bytes a band larger).
//
// PNG filtered as libpng filters (adaptive, all five filters) and deflated
// with zlib at libpng's settings, with the pHYs of a fresh QImage: a
// picture whose filtered rows fit in one piece (256 KiB) is one stream,
// libpng's file byte for byte; a larger one is deflated in pieces on all
// the executor's threads (each piece with the 32 KiB before it as its
// dictionary, so the pieces make one zlib stream), written as IDAT chunks
// in order as the pieces are done. The same filtered rows as libpng's, a
// file within a few bytes a piece of its size.
//
// `quality` and `compression` are the format table's (-1: the encoder's
// default). On failure `error` holds the library's words, or nothing when
// `out` refused the bytes (its own error is the reason then).
bool encodeJpeg(const Canvas& canvas, int quality, QIODevice& out, QString& error);
bool encodePng(const Canvas& canvas, int quality, int compression, QIODevice& out, QString& error);

// TIFF with LZW (`compression` 1, the format table's) or uncompressed (0),
// three 8-bit samples, strips of about 256 KiB: the strips are compressed
// on several threads at once (each strip's LZW stands alone) and written
// in order as they are done, laid out as Qt's writer lays them, with its
// tags (resolution of a fresh QImage, top-left orientation); a picture of
// one strip is Qt's file byte for byte, a larger one has smaller strips
// than Qt's (the same pixels; the strips being coded then hold a few
// megabytes beside the picture). The header's directory offset is filled
// in last, so `out` must be able to go back (seek); on a sequential device
// the strips are held until the end.
bool encodeTiff(const Canvas& canvas, int compression, QIODevice& out, QString& error);

// WebP through libwebp's encoder with the settings Qt's writer gives it, so
// the file is that writer's byte for byte: `quality` below 100 (75 for -1)
// is lossy at that quality, 100 lossless; the picture opaque, one thread.
// The file goes to `out` as libwebp hands it over (it holds the coded
// picture until then: its RIFF header needs the size first). A side above
// kWebpLargestSide pixels is refused.
constexpr int kWebpLargestSide = 16383;
bool encodeWebp(const Canvas& canvas, int quality, QIODevice& out, QString& error);

}  // namespace zolvik
