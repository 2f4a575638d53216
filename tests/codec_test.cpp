#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Codec.h"
#include "platform/MemoryBudget.h"
#include "platform/Orientation.h"
#include "support/OrientedPictures.h"
#include "support/PictureMakers.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

QString fixture(const char* name) {
    return QStringLiteral(ZOLVIK_TEST_DATA "/") + QLatin1String(name);
}

Canvas decoded(const char* name) {
    const DecodeResult r = decodePicture(fixture(name));
    EXPECT_TRUE(r.ok()) << name << ": " << r.error.toStdString();
    Canvas c;
    if (r.ok()) c.loadPicture(r.image);
    return c;
}

constexpr Color kRed = packColor(255, 0, 0), kGreen = packColor(0, 255, 0),
                kBlue = packColor(0, 0, 255), kWhite = packColor(255, 255, 255), kBlack = 0,
                kYellow = packColor(255, 255, 0), kCyan = packColor(0, 255, 255),
                kMagenta = packColor(255, 0, 255);

// Channel by channel within `tolerance`.
void expectColour(Color got, Color want, int tolerance, const std::string& where) {
    EXPECT_NEAR(redOf(got), redOf(want), tolerance) << where;
    EXPECT_NEAR(greenOf(got), greenOf(want), tolerance) << where;
    EXPECT_NEAR(blueOf(got), blueOf(want), tolerance) << where;
}

// The 8 x 4 colour fixture in every bitmap flavour Qt decodes, and in the
// newer formats (PNG, TIFF and WebP, all lossless); all keep the colours
// exactly except the 16-bit bitmap, which has 5 or 6 bits a channel.
struct BitmapCase {
    const char* file;
    int tolerance;
};

class BitmapDecode : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapDecode, KeepsEveryPixel) {
    const Canvas c = decoded(GetParam().file);
    ASSERT_EQ(c.width(), 8);
    ASSERT_EQ(c.height(), 4);
    const Color top[8] = {kRed, kGreen, kBlue, kWhite, kBlack, kYellow, kCyan, kMagenta};
    const int tol = GetParam().tolerance;
    for (int x = 0; x < 8; ++x) {
        const int grey = 16 + 32 * x;
        const std::string col = "column " + std::to_string(x);
        expectColour(c.readPixel(x, 0), top[x], tol, col);
        expectColour(c.readPixel(x, 1), packColor(grey, grey, grey), tol, col);
        expectColour(c.readPixel(x, 2), x < 4 ? kRed : kBlue, tol, col);
        expectColour(c.readPixel(x, 3), x < 4 ? kBlack : kWhite, tol, col);
    }
}

INSTANTIATE_TEST_SUITE_P(Flavours, BitmapDecode,
                         ::testing::Values(BitmapCase{"bmp24.bmp", 0}, BitmapCase{"bmp32.bmp", 0},
                                           BitmapCase{"bmp4.bmp", 0}, BitmapCase{"bmp8rle.bmp", 0},
                                           BitmapCase{"bmp565.bmp", 8}),
                         [](const auto& test) {
                             std::string name = test.param.file;
                             return name.substr(0, name.find('.'));
                         });
INSTANTIATE_TEST_SUITE_P(NewerFormats, BitmapDecode,
                         ::testing::Values(BitmapCase{"png24.png", 0}, BitmapCase{"png8.png", 0},
                                           BitmapCase{"png48.png", 0}, BitmapCase{"png32.png", 0},
                                           BitmapCase{"tiff.tif", 0}, BitmapCase{"tifflzw.tiff", 0},
                                           BitmapCase{"webp.webp", 0}),
                         [](const auto& test) {
                             std::string name = test.param.file;
                             return name.substr(0, name.find('.'));
                         });

// Damaged files of the newer formats are refused like any other, and a
// format Qt could read but the program does not take (Targa) is refused
// with the list of those it does.
TEST(Codec, RefusesDamagedNewerFormatsAndFormatsOutsideTheList) {
    for (const char* name : {"truncated.png", "damaged.tif", "tga.tga"}) {
        const DecodeResult r = decodePicture(fixture(name));
        EXPECT_FALSE(r.ok()) << name;
        EXPECT_TRUE(r.error.contains(QLatin1String(name))) << r.error.toStdString();
    }
    EXPECT_TRUE(decodePicture(fixture("tga.tga"))
                    .error.contains(QStringLiteral("BMP, JPEG, GIF, PNG, TIFF o WebP")));
    for (const char* format : {"bmp", "jpeg", "gif", "png", "tiff", "webp"})
        EXPECT_TRUE(isPictureFormat(format)) << format;
    for (const char* format : {"tga", "ppm", "xpm", "ico", "svg", ""})
        EXPECT_FALSE(isPictureFormat(format)) << format;
}

// A held file decodes again into the same picture whatever has become of
// the file, turned as the first time even when turning has been switched
// off since. Not held: a bitmap (about as big as its pixels), a file whose
// bytes would take more than half the picture's memory, and any file
// unless asked.
TEST(Codec, HeldFileDecodesAgainIntoTheSamePicture) {
    QTemporaryDir dir;
    QImage source(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) source.setPixel(x, y, qRgb(x, 2 * y, 100));
    const QString jpeg = dir.filePath(QStringLiteral("turned.jpg"));
    ASSERT_TRUE(test::writeFile(jpeg, test::jpegWithExif(source, test::exifBlock(6))));
    const QString png = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(source.save(png));
    for (const QString& path : {jpeg, png}) {
        SCOPED_TRACE(path.toStdString());
        const DecodeResult first =
            decodePicture(path, MemoryCheck::Budget, {}, HoldFile::WhenSmaller);
        ASSERT_TRUE(first.ok()) << first.englishError.toStdString();
        ASSERT_TRUE(first.held);
        EXPECT_FALSE(decodePicture(path).held);
        ASSERT_TRUE(test::writeFile(path, "no picture any more"));
        setAutoOrient(false);
        const DecodeResult again = decodePicture(*first.held);
        setAutoOrient(std::nullopt);
        ASSERT_TRUE(again.ok()) << again.englishError.toStdString();
        EXPECT_EQ(again.image.convertToFormat(QImage::Format_RGB32),
                  first.image.convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_FALSE(decodePicture(jpeg).ok());

    const QString bmp = dir.filePath(QStringLiteral("b.bmp"));
    ASSERT_TRUE(source.save(bmp));
    QImage noise(16, 16, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i)
        noise.setPixel(i % 16, i / 16,
                       static_cast<QRgb>(0x9E3779B9u * static_cast<unsigned>(i + 1)));
    const QString noisy = dir.filePath(QStringLiteral("noise.png"));
    ASSERT_TRUE(noise.save(noisy));
    for (const QString& path : {bmp, noisy}) {
        const DecodeResult r = decodePicture(path, MemoryCheck::Budget, {}, HoldFile::WhenSmaller);
        ASSERT_TRUE(r.ok()) << path.toStdString();
        EXPECT_FALSE(r.held) << path.toStdString();
    }
}

TEST(Codec, DecodesOneBitBitmaps) {
    const Canvas c = decoded("bmp1.bmp");
    ASSERT_EQ(c.width(), 8);
    ASSERT_EQ(c.height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(c.readPixel(x, y), (x + y) % 2 == 0 ? kWhite : kBlack) << x << "," << y;
}

// Four solid 16 x 16 quadrants: red, green / blue, white. JPEG is lossy,
// so the quadrant centres are compared with a tolerance.
TEST(Codec, DecodesBaselineProgressiveAndGreyJpeg) {
    for (const char* name : {"baseline.jpg", "progressive.jpg"}) {
        const Canvas c = decoded(name);
        ASSERT_EQ(c.width(), 32) << name;
        ASSERT_EQ(c.height(), 32) << name;
        const struct {
            int x, y;
            Color colour;
        } centres[] = {{8, 8, kRed}, {24, 8, kGreen}, {8, 24, kBlue}, {24, 24, kWhite}};
        for (const auto& q : centres) expectColour(c.readPixel(q.x, q.y), q.colour, 12, name);
    }
    const Canvas grey = decoded("grey.jpg");
    ASSERT_EQ(grey.width(), 32);
    for (int y = 0; y < 32; y += 5)
        for (int x = 0; x < 32; x += 5) {
            const Color p = grey.readPixel(x, y);
            EXPECT_EQ(redOf(p), greenOf(p));
            EXPECT_EQ(redOf(p), blueOf(p));
        }
    EXPECT_GT(redOf(grey.readPixel(24, 24)), 240);  // white stays white
    EXPECT_LT(redOf(grey.readPixel(8, 24)), 60);    // blue is dark grey
}

TEST(Codec, DecodesInterlacedGifRowsInPlace) {
    const Canvas c = decoded("interlaced.gif");
    ASSERT_EQ(c.width(), 8);
    ASSERT_EQ(c.height(), 8);
    const Color rows[8] = {kRed,  kGreen, kBlue, kYellow, kCyan, kMagenta, packColor(128, 128, 128),
                           kBlack};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(c.readPixel(x, y), rows[y]) << x << "," << y;
}

TEST(Codec, TakesTheFirstFrameOfAnAnimation) {
    const Canvas c = decoded("animated.gif");
    ASSERT_EQ(c.width(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(c.readPixel(x, y), kRed);
}

TEST(Codec, ShowsTransparentPixelsOverWhite) {
    const Canvas c = decoded("transparent.gif");
    ASSERT_EQ(c.width(), 4);
    ASSERT_EQ(c.height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(c.readPixel(x, y), x < 2 ? kWhite : kGreen);
}

// 6000 x 6000 pixels take 144 MB decoded, above Qt's default limit of 128 MB.
TEST(Codec, DecodesPicturesAboveQtsDefaultAllocationLimit) {
    const DecodeResult r = decodePicture(fixture("big.gif"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.image.width(), 6000);
    EXPECT_EQ(r.image.height(), 6000);
    EXPECT_EQ(r.image.pixel(5999, 5999) & 0xFFFFFF, 0x336699u);
}

TEST(Codec, AcceptsSidesUpTo32767AndRefusesLarger) {
    const DecodeResult ok = decodePicture(fixture("wide32767.bmp"));
    ASSERT_TRUE(ok.ok()) << ok.error.toStdString();
    EXPECT_EQ(ok.image.width(), 32767);
    EXPECT_EQ(ok.image.pixel(32766, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(ok.image.pixel(0, 0) & 0xFFFFFF, 0u);

    const DecodeResult wide = decodePicture(fixture("wide32768.bmp"));
    EXPECT_FALSE(wide.ok());
    EXPECT_TRUE(wide.error.contains(QStringLiteral("wide32768.bmp"))) << wide.error.toStdString();
    EXPECT_TRUE(wide.error.contains(QStringLiteral("32767")));
}

TEST(Codec, ReportsFilesThatAreNoPicture) {
    for (const char* name : {"notapicture.jpg", "truncated.jpg", "missing.bmp"}) {
        const DecodeResult r = decodePicture(fixture(name));
        EXPECT_FALSE(r.ok()) << name;
        EXPECT_TRUE(r.error.contains(QLatin1String(name))) << r.error.toStdString();
    }
}

// Save image: a 24-bit bitmap of the canvas's full size whatever the
// extension, read back pixel for pixel.
TEST(Codec, SavesTwentyFourBitBitmapsWhateverTheExtension) {
    QTemporaryDir dir;
    Canvas c;
    QImage odd(5, 3, QImage::Format_RGB32);  // 15-byte rows: padding needed
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) odd.setPixel(x, y, qRgb(40 * x, 70 * y, 11 * (x + y)));
    c.loadPicture(odd);
    c.setPixel(4, 2, packColor(1, 2, 3));
    for (const char* name : {"temp.bml", "elabor.tmp", "copy.jpg"}) {
        const QString path = dir.filePath(QLatin1String(name));
        ASSERT_TRUE(saveBitmap(c, path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(30);
        EXPECT_EQ(head.left(2), QByteArray("BM")) << name;
        EXPECT_EQ(static_cast<unsigned char>(head[28]), 24u) << name;  // bits per pixel
        EXPECT_EQ(f.size(), 54 + 3 * 16);                              // rows padded to 16 bytes
        const DecodeResult back = decodePicture(path);
        ASSERT_TRUE(back.ok()) << name;
        Canvas again;
        again.loadPicture(back.image);
        EXPECT_EQ(again.pixels(), c.pixels()) << name;
    }
}

// Plain 24-bit bitmaps have a decoder of their own: top-down files (negative
// height) come out the right way up.
TEST(Codec, PlainBitmapsTopDown) {
    QTemporaryDir dir;
    Canvas c;
    QImage img(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) img.setPixel(x, y, qRgb(10 + x, 20 + y, 30 + x * y));
    c.loadPicture(img);
    const QString atomic = dir.filePath(QStringLiteral("a.bmp"));
    ASSERT_TRUE(saveBitmap(c, atomic));
    QFile a(atomic);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();

    // The same picture stored top row first.
    QByteArray topDown = bytes;
    const int rowBytes = 12;  // 9 bytes padded to 12
    topDown.replace(54, rowBytes, bytes.mid(54 + rowBytes, rowBytes));
    topDown.replace(54 + rowBytes, rowBytes, bytes.mid(54, rowBytes));
    const qint32 minusTwo = -2;
    topDown.replace(22, 4, QByteArray(reinterpret_cast<const char*>(&minusTwo), 4));
    const QString topDownPath = dir.filePath(QStringLiteral("topdown.bmp"));
    QFile t(topDownPath);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(topDown);
    t.close();
    const DecodeResult back = decodePicture(topDownPath);
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    Canvas again;
    again.loadPicture(back.image);
    EXPECT_EQ(again.pixels(), c.pixels());
}

TEST(Codec, FailedSaveSaysWhichFile) {
    QTemporaryDir dir;
    Canvas c;
    c.loadPicture(QImage(2, 2, QImage::Format_RGB32));
    QString error;
    EXPECT_FALSE(saveBitmap(c, dir.filePath(QStringLiteral("no/such/folder/x.bmp")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("x.bmp"))) << error.toStdString();
}

// The pixels of a picture made in the test, written to a file and decoded.
Canvas decodedBytes(const QByteArray& bytes, const char* name = "made.bmp") {
    QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(name));
    EXPECT_TRUE(test::writeFile(path, bytes));
    const DecodeResult r = decodePicture(path);
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    Canvas c;
    if (r.ok()) c.loadPicture(r.image);
    return c;
}

// Each channel of a bit-field bitmap is scaled to 8 bits with rounding,
// whatever the width of its mask: the largest value is 255, the middle one
// the nearest of v * 255 / max.
TEST(Codec, BitFieldChannelsAreScaledToEightBitsForEveryMaskWidth) {
    const struct {
        int bits;
        int compression;  // 0 plain (5 bits a channel), 3 bit fields
        std::uint32_t red, green, blue;
        std::uint32_t white, mid;
        int midRed, midGreen, midBlue;
    } cases[] = {
        {16, 0, 0, 0, 0, 0x7FFF, 0x4210, 132, 132, 132},                 // 5-5-5: 16 of 31
        {16, 3, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410, 132, 130, 132},  // 5-6-5
        {16, 3, 0x0F00, 0x00F0, 0x000F, 0x0FFF, 0x0888, 136, 136, 136},  // 4-4-4
        {16, 3, 0x4000, 0x2000, 0x1000, 0x7000, 0x4000, 255, 0, 0},      // 1 bit each
        {32, 3, 0xFF0000, 0xFF00, 0xFF, 0xFFFFFF, 0x807F01, 128, 127, 1},
        {32, 3, 0x3FF00000, 0xFFC00, 0x3FF, 0x3FFFFFFF, 0x20080200, 128, 128, 128},  // 10 bits
        {32, 3, 0x7, 0x38, 0x1C0, 0x1FF, 0x108, 0, 36, 146},  // 3 bits: 0, 1, 4 of 7
    };
    for (const auto& k : cases) {
        const std::vector<std::uint32_t> masks =
            k.compression == 3 ? std::vector<std::uint32_t>{k.red, k.green, k.blue}
                               : std::vector<std::uint32_t>{};
        const Canvas c = decodedBytes(
            test::bitmapFile(2, 1, k.bits, k.compression, {}, {k.white, k.mid}, masks));
        ASSERT_EQ(c.width(), 2);
        const std::string where = "masks " + std::to_string(k.red) + "/" + std::to_string(k.green);
        EXPECT_EQ(c.readPixel(0, 0), kWhite) << where;
        EXPECT_EQ(c.readPixel(1, 0), packColor(k.midRed, k.midGreen, k.midBlue)) << where;
    }
}

// Indices past the end of a bitmap's palette show black, the same on every
// run, whatever the bits a pixel.
TEST(Codec, BitmapIndicesPastThePaletteAreBlack) {
    const std::vector<std::uint32_t> palette{0x112233, 0x445566};
    const Color first = packColor(0x11, 0x22, 0x33), second = packColor(0x44, 0x55, 0x66);
    for (const int bits : {1, 4, 8}) {
        const std::uint32_t far = (1u << bits) - 1;
        const std::vector<std::uint32_t> indices = bits == 1
                                                       ? std::vector<std::uint32_t>{0, 1, 1, 0}
                                                       : std::vector<std::uint32_t>{0, 1, 2, far};
        // One colour for the 1-bit picture, two for the others.
        const std::vector<std::uint32_t> used =
            bits == 1 ? std::vector<std::uint32_t>{palette[0]} : palette;
        const Canvas c = decodedBytes(test::bitmapFile(4, 1, bits, 0, used, indices));
        ASSERT_EQ(c.width(), 4) << bits;
        const std::vector<Color> want = bits == 1
                                            ? std::vector<Color>{first, kBlack, kBlack, first}
                                            : std::vector<Color>{first, second, kBlack, kBlack};
        EXPECT_EQ(std::vector<Color>(c.pixels()), want) << bits << " bits";
    }
}

// The made pictures of the damaged-file table, undamaged: the walk of the
// GIF, the JPEG library's messages and the scan limit refuse nothing whole.
TEST(Codec, WholeVersionsOfTheMadeDamagedPicturesDecode) {
    EXPECT_EQ(decodedBytes(test::gifWithPixels(64), "whole.gif").readPixel(1, 0), kWhite);
    EXPECT_EQ(decodedBytes(test::jpegTiff(64, 64, false), "whole.tif").width(), 64);
    EXPECT_EQ(decodedBytes(test::progressiveJpeg(1), "scans64.jpg").width(), 16);
}

// Qt's reader of a format, with transparency shown over white as the
// program always showed it: the pixels the program's own decoders keep.
QImage qtReaderPixels(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return test::overWhite(reader.read());
}

// The colours of a picture, row-major (what the canvas would hold).
std::vector<Color> coloursOf(const QImage& image) {
    Canvas c;
    c.loadPicture(image);
    return c.pixels();
}

// JPEG, PNG and WebP are decoded by the program itself now: every kind of
// picture of them gives the pixels Qt's readers gave (16-bit channels,
// greys, palettes, transparency, lossy and lossless).
TEST(Codec, OwnDecodersGiveThePixelsOfQtsReaders) {
    QTemporaryDir dir;
    QImage colours(23, 11, QImage::Format_ARGB32);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 23; ++x)
            colours.setPixel(x, y, qRgba(x * 11, y * 23, (x * y) % 256, 255 - x * 10));
    QImage palette = colours.convertToFormat(QImage::Format_Indexed8);
    QImage mono = colours.convertToFormat(QImage::Format_Mono);
    const struct {
        const char* name;
        QImage picture;
        const char* format;
        int quality;
    } cases[] = {
        {"rgb.png", colours.convertToFormat(QImage::Format_RGB32), "png", -1},
        {"argb.png", colours, "png", -1},
        {"rgba64.png", colours.convertToFormat(QImage::Format_RGBA64), "png", -1},
        {"rgbx64.png", colours.convertToFormat(QImage::Format_RGBX64), "png", -1},
        {"grey8.png", colours.convertToFormat(QImage::Format_Grayscale8), "png", -1},
        {"grey16.png", colours.convertToFormat(QImage::Format_Grayscale16), "png", -1},
        {"palette.png", palette, "png", -1},
        {"mono.png", mono, "png", -1},
        {"rgb.jpg", colours.convertToFormat(QImage::Format_RGB32), "jpeg", 90},
        {"grey.jpg", colours.convertToFormat(QImage::Format_Grayscale8), "jpeg", 75},
        {"lossy.webp", colours, "webp", 80},
        {"lossless.webp", colours, "webp", 100},
    };
    for (const auto& k : cases) {
        const QString path = dir.filePath(QLatin1String(k.name));
        ASSERT_TRUE(k.picture.save(path, k.format, k.quality)) << k.name;
        const DecodeResult r = decodePicture(path);
        ASSERT_TRUE(r.ok()) << k.name << ": " << r.error.toStdString();
        EXPECT_EQ(coloursOf(r.image), coloursOf(qtReaderPixels(path))) << k.name;
    }
    for (const char* fixtureName : {"png8.png", "png32.png", "png48.png", "progressive.jpg",
                                    "grey.jpg", "webp.webp", "interlaced.gif"}) {
        const DecodeResult r = decodePicture(fixture(fixtureName));
        EXPECT_EQ(coloursOf(r.image), coloursOf(qtReaderPixels(fixture(fixtureName))))
            << fixtureName;
    }
}

// Decoding keeps no state between calls: pictures of every format decoded
// on several threads at once come out as they do one at a time.
TEST(Codec, DecodesOnSeveralThreadsAtOnce) {
    const char* names[] = {"bmp24.bmp",      "bmp8rle.bmp", "baseline.jpg", "progressive.jpg",
                           "interlaced.gif", "png48.png",   "tiff.tif",     "webp.webp"};
    std::vector<QImage> alone;
    for (const char* name : names) alone.push_back(decodePicture(fixture(name)).image);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round)
                for (std::size_t i = 0; i < std::size(names); ++i) {
                    const std::size_t k = (i + static_cast<std::size_t>(t)) % std::size(names);
                    if (decodePicture(fixture(names[k])).image != alone[k]) ++mismatches;
                }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(mismatches, 0);
}

// An RGB TIFF whose channels are stored in separate planes has the pixels
// of the same picture stored interleaved.
TEST(Codec, TiffWithSeparatePlanesDecodesLikeInterleaved) {
    const Canvas interleaved = decodedBytes(test::rgbTiff(7, 5, false), "contig.tif");
    const Canvas planes = decodedBytes(test::rgbTiff(7, 5, true), "planes.tif");
    ASSERT_EQ(interleaved.width(), 7);
    EXPECT_EQ(
        interleaved.readPixel(3, 2),
        packColor(test::tiffSample(3, 2, 0), test::tiffSample(3, 2, 1), test::tiffSample(3, 2, 2)));
    EXPECT_EQ(std::vector<Color>(planes.pixels()), std::vector<Color>(interleaved.pixels()));
}

// A header claiming more pixels than its format can code in the file's
// bytes is refused as damaged; an explicit limit in megapixels lifts that
// rule, and the formats that can honestly hold any ratio are not limited.
TEST(Codec, PicturesClaimingMorePixelsThanTheirBytesHoldAreDamaged) {
    setMaxMegapixels(std::nullopt);
    qunsetenv("ZOLVIK_MAX_MEGAPIXELS");
    QTemporaryDir dir;
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    };
    QByteArray jpeg = test::progressiveJpeg(1);  // about 1 KB
    const qsizetype sof = jpeg.indexOf("\xFF\xC2");
    ASSERT_GT(sof, 0);
    jpeg[sof + 5] = static_cast<char>(3000 >> 8);  // 3000 x 3000
    jpeg[sof + 6] = static_cast<char>(3000 & 0xFF);
    jpeg[sof + 7] = static_cast<char>(3000 >> 8);
    jpeg[sof + 8] = static_cast<char>(3000 & 0xFF);
    QByteArray gif = test::gifWithPixels(64);
    gif[6] = gif[8] = static_cast<char>(0xB8);  // a 3000 x 3000 screen
    gif[7] = gif[9] = static_cast<char>(0x0B);
    for (const QString& path : {write("claims.jpg", jpeg), write("claims.gif", gif)}) {
        const DecodeResult r = decodePicture(path);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(QStringLiteral("danneggiata (dichiara 3000 x 3000 pixel")))
            << r.error.toStdString();
        EXPECT_TRUE(r.englishError.contains(QStringLiteral("claims 3000 x 3000 pixels")))
            << r.englishError.toStdString();
        setMaxMegapixels(100.0);
        EXPECT_FALSE(decodePicture(path).error.contains(QStringLiteral("dichiara")));
        setMaxMegapixels(std::nullopt);
    }
    // An animation's canvas may be far larger than its few frames.
    const DecodeResult webp =
        decodePicture(write("canvas.webp", test::animatedWebpHeader(3000, 3000)));
    EXPECT_FALSE(webp.error.contains(QStringLiteral("dichiara"))) << webp.error.toStdString();
}

}  // namespace
}  // namespace zolvik
