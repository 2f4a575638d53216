// The JPEG, PNG and TIFF writers that read the canvas's rows in place: their
// files must be Qt's writers' files for the same picture and settings,
// byte for byte (pictures saved before and after must not differ), and a
// device that stops taking bytes must end the encoding with a failure.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <cstring>

#include "platform/Canvas.h"
#include "platform/Encoders.h"
#include "platform/PictureWriter.h"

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
// take the RGB32 copy (TIFF converts every picture to it first), and no
// conversion of Qt's runs on its thread pool, which ThreadSanitizer, not
// seeing into Qt, would report.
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
    EXPECT_TRUE(writer.write(std::strcmp(format, "tiff") == 0 ? rgb888Of(c) : c.currentImage()));
    return bytes;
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
    // past the encoders' 64 KiB output chunk, and the settings' mapping.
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

TEST(Encoders, TiffStripsCodedApartAreQtsFile) {
    // One strip, several (the last one short), and no compression.
    const Case cases[] = {{333, 70, -1, 1}, {1500, 2000, -1, 1}, {97, 45, -1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << " x " << k.h << " c " << k.compression);
        const Canvas c = patterned(k.w, k.h);
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(encodeTiff(c, k.compression, out, error)) << error.toStdString();
        EXPECT_EQ(bytes, qtEncoded(c, "tiff", -1, k.compression));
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
    const qint64 pngSize = qtEncoded(c, "png", -1, -1).size();
    const qint64 tiffSize = qtEncoded(c, "tiff", -1, 1).size();
    // Nothing taken, the header only, all but the last byte.
    for (const double part : {0.0, 0.001, 1.0}) {
        SCOPED_TRACE(part);
        FullDevice jpegOut(static_cast<qint64>(part * static_cast<double>(jpegSize - 1)));
        FullDevice pngOut(static_cast<qint64>(part * static_cast<double>(pngSize - 1)));
        QString error;
        FullDevice tiffOut(static_cast<qint64>(part * static_cast<double>(tiffSize - 1)));
        EXPECT_FALSE(encodeJpeg(c, -1, jpegOut, error));
        EXPECT_FALSE(encodePng(c, -1, -1, pngOut, error));
        EXPECT_FALSE(encodeTiff(c, 1, tiffOut, error));
        // The device's own failure is the reason, not an encoder's message.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

}  // namespace
}  // namespace zolvik
