// The JPEG, PNG, TIFF and WebP writers that read the canvas's rows in place: their
// files must be Qt's writers' files for the same picture and settings,
// byte for byte (pictures saved before and after must not differ), except
// PNG pictures deflated in pieces on several threads: those must read back
// through libpng's full checks to the canvas's pixels, hold libpng's
// filtered rows and be about its size. A device that stops taking bytes
// must end the encoding with a failure.
#include <gtest/gtest.h>
#include <png.h>
#include <csetjmp>

extern "C" {
#include <jpeglib.h>
}
#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Encoders.h"
#include "platform/PictureWriter.h"
#include "support/ChildProcesses.h"

namespace zolvik {
namespace {

// A picture with detail in every channel, so that every colour byte and
// the filler byte's place matter to the encoded result.
Canvas patterned(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         qRgb((x * 37 + y * 11) & 0xFF, (x * y + 3 * y) & 0xFF,
                              (255 - x * 5 + y * 29) & 0xFF));
    Canvas c;
    EXPECT_TRUE(c.loadPicture(img));
    return c;
}

// The canvas as RGB888, made here row by row: Qt's writers take it as they
// take the RGB32 copy (TIFF and WebP convert an opaque picture to it
// first), and no conversion of Qt's runs on its thread pool, which
// ThreadSanitizer, not seeing into Qt, would report.
QImage rgb888Of(const Canvas& c) {
    QImage img(c.width(), c.height(), QImage::Format_RGB888);
    for (int y = 0; y < c.height(); ++y) {
        uchar* out = img.scanLine(y);
        for (int x = 0; x < c.width(); ++x) {
            const Color v = c.readPixel(x, y);
            out[3 * x] = static_cast<uchar>(v & 0xFF);
            out[3 * x + 1] = static_cast<uchar>((v >> 8) & 0xFF);
            out[3 * x + 2] = static_cast<uchar>((v >> 16) & 0xFF);
        }
    }
    return img;
}

QByteArray qtEncoded(const Canvas& c, const char* format, int quality, int compression) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setCompression(compression);
    const bool toRgb888 = std::strcmp(format, "tiff") == 0 || std::strcmp(format, "webp") == 0;
    EXPECT_TRUE(writer.write(toRgb888 ? rgb888Of(c) : c.currentImage()));
    return bytes;
}

// A photo's kind of content: gradients and soft shapes with `grain` levels
// of noise in every channel (0: none), the same on every run.
Canvas photoLike(int w, int h, int grain) {
    QImage img(w, h, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = grain > 0 ? static_cast<int>(seed >> 24) % (2 * grain + 1) - grain : 0;
            const int cx = x - w / 3, cy = y - h / 2;
            const int disc = cx * cx + cy * cy < w * h / 9 ? 60 : 0;
            row[x] = qRgb(std::clamp(x * 200 / w + disc + n, 0, 255),
                          std::clamp(y * 180 / h + 30 + n, 0, 255),
                          std::clamp((x + y) * 120 / (w + h) + 90 - disc / 2 + n, 0, 255));
        }
    }
    Canvas c;
    EXPECT_TRUE(c.loadPicture(img));
    return c;
}

Canvas flat(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(40, 120, 200));
    Canvas c;
    EXPECT_TRUE(c.loadPicture(img));
    return c;
}

// ---- PNG read back through libpng, every check on

struct PngRead {
    const QByteArray* file = nullptr;
    std::size_t at = 0;
    std::string problem;  // the first error or warning
    png_uint_32 w = 0, h = 0;
    std::vector<unsigned char> rgb;
};

void readFromFile(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (r->at + n > static_cast<std::size_t>(r->file->size())) png_error(png, "past the end");
    std::memcpy(out, r->file->constData() + r->at, n);
    r->at += n;
}

[[noreturn]] void readFailed(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    if (r->problem.empty()) r->problem = message;
    png_longjmp(png, 1);
}

void readWarned(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    if (r->problem.empty()) r->problem = std::string("warning: ") + message;
}

bool readSteps(png_structp png, png_infop info, PngRead& r) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_benign_errors(png, 0);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_OFF);
#endif
    png_read_info(png, info);
    r.w = png_get_image_width(png, info);
    r.h = png_get_image_height(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        png_error(png, "not 8-bit RGB");
    r.rgb.resize(static_cast<std::size_t>(r.w) * r.h * 3);
    for (png_uint_32 y = 0; y < r.h; ++y)
        png_read_row(png, r.rgb.data() + static_cast<std::size_t>(y) * r.w * 3, nullptr);
    png_read_end(png, info);  // the rest of the stream, its Adler-32, IEND
    return true;
}

// The pixels of a PNG file as RGB bytes; `problem` says why there are none.
PngRead readPng(const QByteArray& file) {
    PngRead r;
    r.file = &file;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, readFailed, readWarned);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &r, readFromFile);
    const bool ok = readSteps(png, info, r);
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok && r.at != static_cast<std::size_t>(file.size())) r.problem = "bytes after IEND";
    if (!ok || !r.problem.empty()) r.rgb.clear();
    return r;
}

std::vector<unsigned char> rgbOf(const Canvas& c) {
    std::vector<unsigned char> rgb;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const Color v = c.readPixel(x, y);
            rgb.push_back(static_cast<unsigned char>(v & 0xFF));
            rgb.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
            rgb.push_back(static_cast<unsigned char>((v >> 16) & 0xFF));
        }
    return rgb;
}

// The inflated IDAT stream of a PNG file: its filtered rows (empty when
// the stream is not one whole zlib stream).
std::vector<unsigned char> filteredRows(const QByteArray& file) {
    std::vector<unsigned char> stream;
    for (qsizetype at = 8; at + 12 <= file.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(file.constData() + at);
        const qsizetype length = (qsizetype{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        if (std::memcmp(p + 4, "IDAT", 4) == 0) stream.insert(stream.end(), p + 8, p + 8 + length);
        at += length + 12;
    }
    std::vector<unsigned char> rows(std::size_t{1} << 20);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return {};
    zs.next_in = stream.data();
    zs.avail_in = static_cast<uInt>(stream.size());
    int code = Z_OK;
    while (code == Z_OK) {
        if (zs.total_out == rows.size()) rows.resize(rows.size() * 2);
        zs.next_out = rows.data() + zs.total_out;
        zs.avail_out = static_cast<uInt>(rows.size() - zs.total_out);
        code = inflate(&zs, Z_NO_FLUSH);
    }
    rows.resize(zs.total_out);
    const bool whole = code == Z_STREAM_END && zs.avail_in == 0;
    inflateEnd(&zs);
    return whole ? rows : std::vector<unsigned char>{};
}

// Takes `room` bytes, then refuses.
class FullDevice final : public QIODevice {
  public:
    explicit FullDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override {
        if (size > room_) return -1;
        room_ -= size;
        return size;
    }

  private:
    qint64 room_;
};

struct Case {
    int w, h, quality, compression;
};

TEST(Encoders, JpegAndPngAreQtsBytes) {
    // One pixel, odd sides, more rows than one call hands over, a width
    // past the encoders' 64 KiB output chunk, and the settings' mapping
    // (every PNG here is of one piece).
    const Case cases[] = {{1, 1, -1, -1},  {3, 5, -1, -1},    {17, 33, -1, -1}, {640, 41, 90, -1},
                          {301, 7, 10, 0}, {250, 20, -1, 90}, {6000, 3, -1, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.w << " x " << k.h << " q " << k.quality << " c " << k.compression);
        const Canvas c = patterned(k.w, k.h);
        QByteArray jpeg, png;
        QBuffer jb(&jpeg), pb(&png);
        jb.open(QIODevice::WriteOnly);
        pb.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(encodeJpeg(c, k.quality, jb, error)) << error.toStdString();
        ASSERT_TRUE(encodePng(c, k.quality, k.compression, pb, error)) << error.toStdString();
        EXPECT_EQ(jpeg, qtEncoded(c, "jpeg", k.quality, k.compression));
        EXPECT_EQ(png, qtEncoded(c, "png", k.quality, k.compression));
    }
}

TEST(Encoders, WebpIsQtsBytes) {
    // Lossy at the default, the lowest, a middling and a high quality, and
    // lossless at 100 and above; one pixel, odd sides (partial macroblocks),
    // a photo of several hundred thousand pixels, a row at WebP's widest.
    const Canvas pictures[] = {patterned(1, 1), patterned(3, 5), patterned(17, 33),
                               photoLike(1001, 703, 6), photoLike(16383, 2, 6)};
    for (const Canvas& c : pictures) {
        for (const int quality : {-1, 0, 50, 90, 99, 100, 150}) {
            SCOPED_TRACE(testing::Message()
                         << c.width() << " x " << c.height() << " q " << quality);
            QByteArray webp;
            QBuffer out(&webp);
            out.open(QIODevice::WriteOnly);
            QString error;
            ASSERT_TRUE(encodeWebp(c, quality, out, error)) << error.toStdString();
            EXPECT_EQ(webp, qtEncoded(c, "webp", quality, -1));
        }
    }
    // What the writers use for WebP (lossless), onto a file and into memory.
    const Canvas c = photoLike(301, 157, 20);
    const QByteArray expected = qtEncoded(c, "webp", 100, -1);
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(encodePicture(c, outputFormatFor(QStringLiteral("webp")), bytes, error));
    EXPECT_EQ(bytes, expected);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.webp"));
    ASSERT_TRUE(writePicture(c, path, outputFormatForPath(path)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
    // A side past WebP's limit is refused with the reason, nothing written;
    // a file of that name stays as it was.
    const Canvas tall = flat(1, 16384);
    QByteArray none;
    QBuffer refused(&none);
    refused.open(QIODevice::WriteOnly);
    EXPECT_FALSE(encodeWebp(tall, 100, refused, error));
    EXPECT_TRUE(error.contains(QStringLiteral("16383"))) << error.toStdString();
    EXPECT_TRUE(none.isEmpty());
    WriteFailure failure;
    EXPECT_FALSE(writePicture(tall, path, outputFormatForPath(path), &failure));
    EXPECT_EQ(failure.italian(),
              QStringLiteral("il formato WebP ammette al massimo 16383 pixel per lato"));
    EXPECT_EQ(failure.english(), QStringLiteral("WebP allows at most 16383 pixels a side"));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

// ---- JPEG read back through libjpeg

struct JpegReadErrors : jpeg_error_mgr {
    std::jmp_buf jump;
};

[[noreturn]] void jpegReadFailed(j_common_ptr c) {
    std::longjmp(static_cast<JpegReadErrors*>(c->err)->jump, 1);
}

// The file's pixels as RGB bytes and whether it has a restart interval;
// empty when libjpeg refuses the file.
struct JpegPixels {
    std::vector<unsigned char> rgb;
    bool restarts = false;
};

bool readJpeg(const QByteArray& file, jpeg_decompress_struct& d, JpegPixels& out) {
    JpegReadErrors& errors = *static_cast<JpegReadErrors*>(d.err);
    if (setjmp(errors.jump)) return false;
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    out.restarts = d.restart_interval > 0;
    out.rgb.resize(static_cast<std::size_t>(d.output_width) * d.output_height * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row =
            out.rgb.data() + static_cast<std::size_t>(d.output_scanline) * d.output_width * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    return true;
}

JpegPixels jpegPixels(const QByteArray& file) {
    jpeg_decompress_struct d;
    JpegReadErrors errors;
    d.err = jpeg_std_error(&errors);
    errors.error_exit = jpegReadFailed;
    jpeg_create_decompress(&d);
    JpegPixels out;
    if (!readJpeg(file, d, out)) out = {};
    jpeg_destroy_decompress(&d);
    return out;
}

TEST(Encoders, JpegInBandsDecodesAsQtsFile) {
    // Large pictures are compressed in bands joined by restart markers:
    // the pixels a decoder makes must be those of Qt's one-pass file.
    // Odd sides (the last band's padding), noise at the highest quality,
    // a tall picture of many bands; a wide picture of too few MCU rows
    // to cut stays one pass, Qt's bytes.
    struct JpegCase {
        Canvas canvas;
        int quality;
        bool banded;
    };
    const JpegCase cases[] = {
        {photoLike(1000, 700, 6), -1, true},
        {patterned(1001, 703), 90, true},
        {photoLike(640, 4100, 40), 100, true},
        {patterned(5000, 60), -1, false},
    };
    for (const JpegCase& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.canvas.width() << " x " << k.canvas.height() << " q " << k.quality);
        QByteArray ours;
        QBuffer buffer(&ours);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(encodeJpeg(k.canvas, k.quality, buffer, error)) << error.toStdString();
        const QByteArray qts = qtEncoded(k.canvas, "jpeg", k.quality, -1);
        const JpegPixels mine = jpegPixels(ours), theirs = jpegPixels(qts);
        ASSERT_FALSE(mine.rgb.empty());
        ASSERT_FALSE(theirs.rgb.empty());
        EXPECT_EQ(mine.restarts, k.banded);
        EXPECT_TRUE(mine.rgb == theirs.rgb);
        if (k.banded) {
            EXPECT_NEAR(static_cast<double>(ours.size()), static_cast<double>(qts.size()),
                        0.01 * static_cast<double>(qts.size()));
        } else {
            EXPECT_EQ(ours, qts);
        }
    }
}

TEST(Encoders, PngInPiecesReadsBackAsTheCanvasWithLibpngsRows) {
    // Pictures of many pieces (photo-like, pure noise, flat), a column and
    // very wide rows (pieces of few rows), the lowest and highest level,
    // and small ones of one piece.
    struct PngCase {
        Canvas canvas;
        int compression;
        bool photoSize;  // compresses like a photo: within 1 % of libpng's size
    };
    const PngCase cases[] = {
        {photoLike(1201, 997, 6), -1, true}, {photoLike(1201, 997, 127), -1, true},
        {flat(2000, 1500), -1, false},       {photoLike(1, 70000, 6), -1, false},
        {photoLike(32767, 6, 6), -1, true},  {photoLike(640, 480, 6), 0, true},
        {photoLike(640, 480, 6), 100, true}, {photoLike(1, 1, 6), -1, false},
        {photoLike(7, 3, 6), -1, false},     {photoLike(30001, 1, 6), -1, false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    for (const PngCase& k : cases) {
        const Canvas& c = k.canvas;
        SCOPED_TRACE(testing::Message()
                     << c.width() << " x " << c.height() << " c " << k.compression);
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(encodePng(c, -1, k.compression, out, error)) << error.toStdString();
        const PngRead read = readPng(png);
        EXPECT_EQ(read.problem, "");
        EXPECT_EQ(read.w, static_cast<png_uint_32>(c.width()));
        EXPECT_EQ(read.h, static_cast<png_uint_32>(c.height()));
        EXPECT_TRUE(read.rgb == rgbOf(c));
        const QByteArray single = qtEncoded(c, "png", -1, k.compression);
        const std::vector<unsigned char> rows = filteredRows(png);
        EXPECT_EQ(rows.size(), (static_cast<std::size_t>(c.width()) * 3 + 1) * c.height());
        EXPECT_TRUE(rows == filteredRows(single)) << "the rows are not filtered as libpng does";
        if (k.photoSize) {
            EXPECT_LE(png.size(), single.size() * 101 / 100);
        }
        files << dir.filePath(QStringLiteral("%1.png").arg(files.size()));
        QFile f(files.back());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(png), png.size());
    }
    // An independent reader: every chunk, CRC and the whole zlib stream.
    // (Not under ThreadSanitizer, which cannot follow the start of a child
    // process; the pieces' threads are what it is there to watch.)
#ifndef ZOLVIK_THREAD_SANITIZER
    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    ASSERT_FALSE(pngcheck.isEmpty()) << "pngcheck is missing: scripts/setup.sh test installs it";
    QProcess check;
    check.start(pngcheck, QStringList{QStringLiteral("-q")} + files);
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
#endif
}

// Takes every byte and cannot go back.
class SequentialDevice final : public QIODevice {
  public:
    SequentialDevice() { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    QByteArray bytes;

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        bytes.append(data, size);
        return size;
    }
};

// A TIFF of ours against Qt's file of the same picture: the same bytes
// while the picture is one strip; cut into more strips than Qt's, the same
// pixels and the number of strips its rows make.
void expectTiffAsQts(const QByteArray& ours, const QByteArray& qts, const Canvas& c) {
    const auto rowBytes = static_cast<qint64>(c.width()) * 3;
    if (rowBytes * c.height() <= (qint64{256} << 10)) {
        EXPECT_EQ(ours, qts);
        return;
    }
    EXPECT_NE(ours, qts);
    const QImage mine = QImage::fromData(ours, "TIFF");
    ASSERT_FALSE(mine.isNull());
    EXPECT_EQ(mine.convertToFormat(QImage::Format_RGB32),
              QImage::fromData(qts, "TIFF").convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(mine.convertToFormat(QImage::Format_RGB32), c.currentImage());
    // Strips of about 256 KiB; each costs its two numbers in the directory
    // and its coder's fresh start, a small part of the file.
    const qint64 rowsPerStrip = std::max<qint64>(1, (qint64{256} << 10) / rowBytes);
    const qint64 strips = (c.height() + rowsPerStrip - 1) / rowsPerStrip;
    EXPECT_GT(strips, 1);
    EXPECT_LT(std::abs(ours.size() - qts.size()), qts.size() / 100 + 16 * strips);
}

TEST(Encoders, TiffStripsCodedApartAreQtsFile) {
    // One strip, several (the last one short), and no compression; the
    // strips streamed onto a device that goes back for the header (memory,
    // the atomic file) or held for one that cannot.
    const Case cases[] = {
        {333, 70, -1, 1}, {1500, 2000, -1, 1}, {97, 45, -1, 0}, {700, 400, -1, 0}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << " x " << k.h << " c " << k.compression);
        const Canvas c = patterned(k.w, k.h);
        const QByteArray expected = qtEncoded(c, "tiff", -1, k.compression);
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(encodeTiff(c, k.compression, out, error)) << error.toStdString();
        expectTiffAsQts(bytes, expected, c);
        SequentialDevice held;
        ASSERT_TRUE(encodeTiff(c, k.compression, held, error)) << error.toStdString();
        EXPECT_EQ(held.bytes, bytes);
        if (k.compression == 1) {
            const QString path = dir.filePath(QStringLiteral("out.tif"));
            ASSERT_TRUE(writePicture(c, path, outputFormatFor(QStringLiteral("tif"))));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), bytes);
        }
    }
    // What the writers use for TIFF gives the same file.
    const Canvas c = patterned(120, 90);
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(encodePicture(c, outputFormatFor(QStringLiteral("tif")), bytes, error));
    EXPECT_EQ(bytes, qtEncoded(c, "tiff", -1, 1));
}

TEST(Encoders, ARefusingDeviceEndsTheEncodingWithAFailure) {
    const Canvas c = patterned(400, 300);
    const qint64 jpegSize = qtEncoded(c, "jpeg", -1, -1).size();
    const Canvas large = patterned(700, 600);  // a JPEG in bands
    QByteArray banded;
    QBuffer bandedBuffer(&banded);
    bandedBuffer.open(QIODevice::WriteOnly);
    QString bandedError;
    ASSERT_TRUE(encodeJpeg(large, -1, bandedBuffer, bandedError));
    const qint64 bandedSize = banded.size();
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    QString pngError;
    ASSERT_TRUE(encodePng(c, -1, -1, pngBuffer, pngError));  // of several pieces
    const qint64 pngSize = png.size();
    QByteArray tiff;
    QBuffer tiffBuffer(&tiff);
    tiffBuffer.open(QIODevice::WriteOnly);
    QString tiffError;
    ASSERT_TRUE(encodeTiff(c, 1, tiffBuffer, tiffError));  // of two strips
    const qint64 tiffSize = tiff.size();
    QByteArray lossy, lossless;
    QBuffer lossyBuffer(&lossy), losslessBuffer(&lossless);
    lossyBuffer.open(QIODevice::WriteOnly);
    losslessBuffer.open(QIODevice::WriteOnly);
    QString webpError;
    ASSERT_TRUE(encodeWebp(c, -1, lossyBuffer, webpError));
    ASSERT_TRUE(encodeWebp(c, 100, losslessBuffer, webpError));
    // Nothing taken, the header only, all but the last byte.
    for (const double part : {0.0, 0.001, 1.0}) {
        SCOPED_TRACE(part);
        FullDevice jpegOut(static_cast<qint64>(part * static_cast<double>(jpegSize - 1)));
        FullDevice pngOut(static_cast<qint64>(part * static_cast<double>(pngSize - 1)));
        QString error;
        FullDevice tiffOut(static_cast<qint64>(part * static_cast<double>(tiffSize - 1)));
        EXPECT_FALSE(encodeJpeg(c, -1, jpegOut, error));
        FullDevice bandedOut(static_cast<qint64>(part * static_cast<double>(bandedSize - 1)));
        EXPECT_FALSE(encodeJpeg(large, -1, bandedOut, error));
        EXPECT_FALSE(encodePng(c, -1, -1, pngOut, error));
        EXPECT_FALSE(encodeTiff(c, 1, tiffOut, error));
        FullDevice lossyOut(static_cast<qint64>(part * static_cast<double>(lossy.size() - 1)));
        FullDevice losslessOut(
            static_cast<qint64>(part * static_cast<double>(lossless.size() - 1)));
        EXPECT_FALSE(encodeWebp(c, -1, lossyOut, error));
        EXPECT_FALSE(encodeWebp(c, 100, losslessOut, error));
        // The device's own failure is the reason, not an encoder's message.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

}  // namespace
}  // namespace zolvik
