#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace zolvik {

class Canvas;

// JPEG and PNG written straight from the canvas's rows through libjpeg and
// libpng, streamed to `out` as they are compressed: no copy of the picture
// in another pixel format, no encoded file held in memory. The files are
// the ones Qt's writers make with the same settings (baseline JPEG with
// standard Huffman tables, the JFIF density and the PNG pHYs of a fresh
// QImage, libpng's default filters), byte for byte.
//
// `quality` and `compression` are the format table's (-1: the encoder's
// default). On failure `error` holds the library's words, or nothing when
// `out` refused the bytes (its own error is the reason then).
bool encodeJpeg(const Canvas& canvas, int quality, QIODevice& out, QString& error);
bool encodePng(const Canvas& canvas, int quality, int compression, QIODevice& out, QString& error);

// TIFF with LZW (`compression` 1, the format table's) or uncompressed (0),
// three 8-bit samples, strips of about 4 MiB: the strips are compressed on
// several threads at once (each strip's LZW stands alone) and then written
// in order, laid out as Qt's writer lays them, with its tags (resolution of
// a fresh QImage, top-left orientation), byte for byte. The compressed
// strips are held until the directory's place is known.
bool encodeTiff(const Canvas& canvas, int compression, QIODevice& out, QString& error);

}  // namespace zolvik
