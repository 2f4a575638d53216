/*
 * Checks that pictures carrying an orientation tag come out upright, first in the pixel turn
 * alone, then in the Exif reader, the codec, the opened program and the batch tool. The later
 * tests share one picture of six coloured blocks: a helper encodes it with a chosen tag, the code
 * under test reads the file, and expectBlocks compares the middle of each block with a layout
 * string such as "DA/EB/FC". Whether the turn happens depends on an environment variable and on a
 * process-wide setting, so tests put the variable in a scope and the fixtures clear the setting
 * after each test.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTransform>
#include <sstream>
#include <string>
#include <vector>

#include "batch/Batch.h"
#include "picture/Open.h"
#include "platform/Canvas.h"
#include "platform/Codec.h"
#include "platform/Orientation.h"
#include "support/OrientedPictures.h"
#include "support/ParamNames.h"
#include "support/PictureFiles.h"
#include "support/ScopedVariable.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::ScopedVariable;

// --- the turn ------------------------------------------------------------

// The upright picture as Qt's own transforms make it, for comparison.
QImage uprightByQt(const QImage& stored, int orientation) {
    // Positive degrees turn clockwise on screen, because the image's y axis points down: at 90,
    // the stored left column becomes the top row.
    const auto turned = [&](int degrees) {
        return stored.transformed(QTransform().rotate(degrees));
    };
    switch (orientation) {
        case 2:
            return stored.mirrored(true, false);
        case 3:
            return turned(180);
        case 4:
            return stored.mirrored(false, true);
        // Tags 5 and 7 swap width and height and mirror as well. ABC/DEF turned by 90 is DA/EB/FC;
        // mirrored left to right it becomes AD/BE/CF, which is tag 5, and mirrored top to bottom
        // FC/EB/DA, which is tag 7.
        case 5:
            return turned(90).mirrored(true, false);
        case 6:
            return turned(90);
        case 7:
            return turned(90).mirrored(false, true);
        case 8:
            return turned(270);
        default:
            return stored;
    }
}

struct TurnCase {
    int orientation;
    int w, h;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// TurnCase. Text such as "tag6_131x70" keeps to letters, digits and underscores, the characters a
// test name may have.
void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << "tag" << c.orientation << "_" << c.w << "x" << c.h;
}

class Turn : public ::testing::TestWithParam<TurnCase> {};

// Sizes around the 64-pixel tiles and bands: one pixel, a thin strip,
// sides that are and are not whole tiles.
TEST_P(Turn, GivesQtsTransformPixelForPixel) {
    const auto [orientation, w, h] = GetParam();
    QImage stored(w, h, QImage::Format_RGB32);
    // Red is different for each x below 256 and green for each y below 256, since 7 and 13 are
    // odd. With sides of at most 200 no two pixels share a colour, so one misplaced pixel is
    // enough to fail the comparison.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            stored.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 13) & 0xFF, (x ^ y) & 0xFF));
    // Both formats have 32 bits per pixel but order the channels differently in memory, so the
    // turn has to move whole pixels and keep the format it was given.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBX8888}) {
        const QImage in = stored.convertToFormat(format);
        const QImage got = orientedPicture(in, orientation);
        const QImage want = uprightByQt(in, orientation);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_EQ(got.format(), format);
        // QImage's comparison also fails on differing formats, so the reference has to keep the
        // input's format too.
        EXPECT_TRUE(got == want) << "format " << format;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Turn, ::testing::ValuesIn([] {
                             std::vector<TurnCase> cases;
                             // Tags 2 to 8 are those that change the picture, which gives 7 x 5 =
                             // 35 cases. Tag 1 and values out of range have their own test below.
                             for (int o = 2; o <= 8; ++o)
                                 for (const auto [w, h] :
                                      {std::pair{1, 1}, std::pair{3, 2}, std::pair{131, 70},
                                       std::pair{64, 129}, std::pair{200, 1}})
                                     cases.push_back({o, w, h});
                             return cases;
                         }()),
                         test::PrintedName());

TEST(Turn, LeavesThePictureAloneWithoutATurn) {
    QImage stored(5, 3, QImage::Format_RGB32);
    stored.fill(qRgb(1, 2, 3));
    for (const int orientation : {0, 1, 9, -1}) {
        const QImage got = orientedPicture(stored, orientation);
        // constBits() does not detach the shared data as bits() would, so equal addresses show
        // that both images still use one buffer.
        EXPECT_EQ(got.constBits(), stored.constBits()) << orientation;  // not even copied
    }
}

// --- the Exif structure ----------------------------------------------------

TEST(ExifOrientation, ReadsEveryValueInBothByteOrders) {
    for (const bool bigEndian : {false, true})
        for (int o = 1; o <= 8; ++o) {
            const QByteArray b = test::exifBlock(o, bigEndian);
            EXPECT_EQ(exifOrientation(reinterpret_cast<const unsigned char*>(b.constData()),
                                      static_cast<std::size_t>(b.size())),
                      o)
                << o << (bigEndian ? " MM" : " II");
        }
}

// Damage of every kind means "as stored", never a refusal or a read
// outside the block.
TEST(ExifOrientation, DamagedOrMissingMeansAsStored) {
    // Little-endian, with byte order at 0, magic number at 2, directory offset at 4 and entry
    // count at 8. The orientation entry has its type at 24 and its value at 30 and 31, low byte
    // first. The edits below rely on these positions.
    const QByteArray good = test::exifBlock(6);
    // The block comes in by value, so each case damages its own copy and `good` stays intact for
    // the later cases and the cuts.
    const auto at = [&](QByteArray b, int i, char v) {
        b[i] = v;
        return b;
    };
    struct Case {
        const char* what;
        QByteArray block;
    };
    // Several cases leave a plausible 6 within reach. With byte 31 set the value is 256 + 6 = 262,
    // which a reader of the low byte alone would take for 6. With a count of 255 the entries would
    // need 255 x 12 = 3060 bytes, and the whole directory must be rejected although the
    // orientation entry itself is intact.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"no tag", test::exifBlock(0)},
        {"value 0", at(good, 30, 0)},
        {"value 9", at(good, 30, 9)},
        {"value 256+6", at(good, 31, 1)},
        {"byte order mark", at(good, 0, 'X')},
        {"magic number", at(good, 2, 41)},
        {"directory past the end", at(good, 5, 0x7F)},
        {"entries past the end", at(good, 8, static_cast<char>(0xFF))},
        {"tag of another type", at(good, 24, 7)},
        {"garbage", QByteArray(64, static_cast<char>(0xA5))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exifOrientation(reinterpret_cast<const unsigned char*>(c.block.constData()),
                                  static_cast<std::size_t>(c.block.size())),
                  1)
            << c.what;
    // Cut anywhere before the value's last byte.
    for (qsizetype n = 0; n < 32; ++n)
        EXPECT_EQ(exifOrientation(reinterpret_cast<const unsigned char*>(good.constData()),
                                  static_cast<std::size_t>(n)),
                  1)
            << "cut at " << n;
}

// --- opening -----------------------------------------------------------------

// A picture of 3 x 2 flat blocks of 16 pixels (flat enough for JPEG's
// 8 x 8 and 16 x 16 blocks), colours A B C over D E F.
constexpr int kBlock = 16;
// Indexed by letter, A = 0 to F = 5. Channels are either 0 or 255, so two different blocks are 255
// apart in at least one channel, far more than the tolerance in expectBlocks.
const Color kBlockColours[6] = {packColor(255, 0, 0),   packColor(0, 255, 0),
                                packColor(0, 0, 255),   packColor(255, 255, 0),
                                packColor(0, 255, 255), packColor(255, 0, 255)};

QImage blockPicture() {
    QImage img(3 * kBlock, 2 * kBlock, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Integer division finds the block: x = 40, y = 20 gives 1 * 3 + 2 = 5, which is F.
            const Color c = kBlockColours[(y / kBlock) * 3 + x / kBlock];
            // Color keeps red in its lowest byte while QRgb keeps blue there, so the channels are
            // taken apart and packed again instead of copying the number.
            img.setPixel(x, y, qRgb(redOf(c), greenOf(c), blueOf(c)));
        }
    return img;
}

// How each orientation shows the blocks, row by row, when stood upright.
const char* const kUpright[9] = {nullptr,    "ABC/DEF",  "CBA/FED",  "FED/CBA", "DEF/ABC",
                                 "AD/BE/CF", "DA/EB/FC", "FC/EB/DA", "CF/BE/AD"};
// Same layout as kUpright[1], so for tag 1 the upright and the as-stored expectations coincide.
constexpr const char* kAsStored = "ABC/DEF";

// The picture is the blocks laid out as `layout` ("AD/BE/CF"): its size
// and each block's middle pixel.
void expectBlocks(int w, int h, const std::function<Color(int, int)>& pixel, const char* layout,
                  const std::string& where) {
    std::vector<std::string> rows;
    std::stringstream in(layout);
    for (std::string row; std::getline(in, row, '/');) rows.push_back(row);
    // "DA/EB/FC" has two letters per row and three rows, so it asks for 32 x 48. A wrong size
    // returns here, before pixels outside the picture are read; the return leaves this helper
    // only, and the calling test goes on.
    ASSERT_EQ(w, static_cast<int>(rows[0].size()) * kBlock) << where;
    ASSERT_EQ(h, static_cast<int>(rows.size()) * kBlock) << where;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const Color want = kBlockColours[rows[r][c] - 'A'];
            // The middle is 8 pixels from the block's edges, away from the blur that lossy coding
            // leaves there. Column 1, row 2 is read at (24, 40).
            const Color got = pixel(static_cast<int>(c) * kBlock + kBlock / 2,
                                    static_cast<int>(r) * kBlock + kBlock / 2);
            const std::string at = where + ", block " + rows[r][c];
            // JPEG and WebP may shift colours slightly, so each channel may be off by 24.
            EXPECT_NEAR(redOf(got), redOf(want), 24) << at;
            EXPECT_NEAR(greenOf(got), greenOf(want), 24) << at;
            EXPECT_NEAR(blueOf(got), blueOf(want), 24) << at;
        }
}

void expectBlocks(const Canvas& c, const char* layout, const std::string& where) {
    expectBlocks(
        c.width(), c.height(), [&c](int x, int y) { return c.readPixel(x, y); }, layout, where);
}

enum class Kind { Jpeg, JpegBigEndian, Webp, Tiff, TiffPlanes };
// These names become part of the parameterised test names, so they need to be letters and digits.
const char* kindName(Kind k) {
    switch (k) {
        case Kind::Jpeg:
            return "jpeg";
        case Kind::JpegBigEndian:
            return "jpegMM";
        case Kind::Webp:
            return "webp";
        case Kind::Tiff:
            return "tiff";
        case Kind::TiffPlanes:
            return "tiffPlanes";
    }
    return "";
}

// The JPEG and WebP kinds carry the tag in an Exif block, WebP with the big-endian one. The TIFF
// kinds pass the number straight to their encoder.
QByteArray taggedFile(Kind kind, int orientation) {
    const QImage blocks = blockPicture();
    switch (kind) {
        case Kind::Jpeg:
            return test::jpegWithExif(blocks, test::exifBlock(orientation));
        case Kind::JpegBigEndian:
            return test::jpegWithExif(blocks, test::exifBlock(orientation, true));
        case Kind::Webp:
            return test::webpWithExif(blocks, test::exifBlock(orientation, true));
        case Kind::Tiff:
            return test::tiffWithOrientation(blocks, orientation);
        case Kind::TiffPlanes:
            return test::tiffWithOrientation(blocks, orientation, true);
    }
    return {};
}

// Opening for writing truncates, so tests can reuse a name without remains of the previous file.
// The QFile closes when the function returns, so the bytes are written out before the caller uses
// the path. EXPECT is used because ASSERT cannot stand in a function that returns a value.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

struct OpenCase {
    Kind kind;
    int orientation;
};
void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << kindName(c.kind) << "_tag" << c.orientation;
}

class OpenOriented : public ::testing::TestWithParam<OpenCase> {
  protected:
    // The setting belongs to the process and would leak into later tests. Clearing it here works
    // even when an ASSERT ends the test early.
    void TearDown() override { setAutoOrient(std::nullopt); }
};

// What the program's codec gives: upright by default, as stored with
// ZOLVIK_AUTO_ORIENT=0 or the process setting of --no-auto-orient.
TEST_P(OpenOriented, StandsUprightUnlessAskedNotTo) {
    const auto [kind, orientation] = GetParam();
    QTemporaryDir dir;
    // The name has no suffix, so the format must be recognised from the content.
    const QString path = writeFile(dir, QStringLiteral("photo"), taggedFile(kind, orientation));
    // The file is decoded anew on each call, so each call sees the variable and the setting as
    // they are at that moment.
    const auto decoded = [&] {
        const DecodeResult r = decodePicture(path);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        Canvas c;
        if (r.ok()) c.loadPicture(r.image);
        return c;
    };
    {
        const ScopedVariable unset("ZOLVIK_AUTO_ORIENT", nullptr);
        expectBlocks(decoded(), kUpright[orientation], "by default");
    }
    {
        const ScopedVariable on("ZOLVIK_AUTO_ORIENT", "1");
        expectBlocks(decoded(), kUpright[orientation], "ZOLVIK_AUTO_ORIENT=1");
    }
    {
        const ScopedVariable off("ZOLVIK_AUTO_ORIENT", "0");
        expectBlocks(decoded(), kAsStored, "ZOLVIK_AUTO_ORIENT=0");
    }
    // This comes last because the setting holds until TearDown and would otherwise still apply
    // during the steps that test the variable.
    setAutoOrient(false);
    expectBlocks(decoded(), kAsStored, "setAutoOrient(false)");
}

INSTANTIATE_TEST_SUITE_P(Formats, OpenOriented, ::testing::ValuesIn([] {
                             std::vector<OpenCase> cases;
                             for (const Kind k : {Kind::Jpeg, Kind::JpegBigEndian, Kind::Webp,
                                                  Kind::Tiff, Kind::TiffPlanes})
                                 for (int o = 1; o <= 8; ++o) cases.push_back({k, o});
                             return cases;
                         }()),
                         test::PrintedName());

// A JPEG whose Exif block says nothing of orientation, or says 1, or is
// damaged, gives exactly the pixels of the same JPEG without any block.
TEST(OpenOrientedDamage, UntaggedOrDamagedExifOpensExactlyAsStored) {
    QTemporaryDir dir;
    const QImage blocks = blockPicture();
    // The reference goes through the same encoder with an empty block, so the pixels can be
    // compared exactly and without a tolerance.
    const DecodeResult plain =
        decodePicture(writeFile(dir, QStringLiteral("plain.jpg"), test::jpegWithExif(blocks, {})));
    ASSERT_TRUE(plain.ok());
    QByteArray pointsOutside = test::exifBlock(6);
    pointsOutside[4] = static_cast<char>(0xF0);  // the directory far beyond the segment
    QByteArray cut = test::exifBlock(6);
    // Twenty bytes end inside the first directory entry, which covers bytes 10 to 21, so the
    // orientation entry at 22 is gone.
    cut.truncate(20);
    const std::vector<std::pair<const char*, QByteArray>> blocksOfExif = {
        {"no tag", test::exifBlock(0)},
        {"tag 1", test::exifBlock(1)},
        {"directory outside", pointsOutside},
        {"cut short", cut},
        {"value 9", test::exifBlock(9)},
        {"not TIFF", QByteArray("not a TIFF structure at all")},
    };
    for (const auto& [what, exif] : blocksOfExif) {
        const DecodeResult r = decodePicture(
            writeFile(dir, QStringLiteral("x.jpg"), test::jpegWithExif(blocks, exif)));
        ASSERT_TRUE(r.ok()) << what << ": " << r.error.toStdString();
        // Both sides are brought to one format first, since the comparison would also fail on a
        // format difference.
        EXPECT_TRUE(r.image.convertToFormat(QImage::Format_RGB32) ==
                    plain.image.convertToFormat(QImage::Format_RGB32))
            << what;
        // The reference above is a JPEG, so the WebP picture is held against the block colours
        // with their tolerance.
        const DecodeResult w = decodePicture(
            writeFile(dir, QStringLiteral("x.webp"), test::webpWithExif(blocks, exif)));
        ASSERT_TRUE(w.ok()) << what << ": " << w.error.toStdString();
        Canvas c;
        c.loadPicture(w.image);
        expectBlocks(c, kAsStored, std::string("webp, ") + what);
    }
}

// The limits see the picture as it will stand: a turned picture's size is
// what the size callback gets and what a refusal names.
TEST(OpenOrientedLimits, UseTheUprightSize) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("photo.jpg"), taggedFile(Kind::Jpeg, 6));
    // A default QSize is invalid, so the check below also fails if the callback is never called.
    QSize known;
    const DecodeResult r =
        decodePicture(path, MemoryCheck::Budget, [&known](QSize s) { known = s; });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(known, QSize(2 * kBlock, 3 * kBlock));
    // The picture has 48 x 32 = 1536 pixels, or 0.001536 megapixels, just over this limit. Turning
    // does not change the area, so the order of the sides in the message is what shows that the
    // upright size was used. The limit is set after the first decode, which has to succeed.
    const ScopedVariable limit("ZOLVIK_MAX_MEGAPIXELS", "0.001");
    const DecodeResult refused = decodePicture(path);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.englishError.startsWith(QStringLiteral("32 x 48 pixels")))
        << refused.englishError.toStdString();
    EXPECT_TRUE(refused.error.contains(QStringLiteral("32 x 48 pixel")))
        << refused.error.toStdString();
}

// Opening in the program: the working state, the canvas and the view's
// caption have the upright size.
TEST(OpenOrientedProgram, OpensUpright) {
    const ScopedVariable unset("ZOLVIK_AUTO_ORIENT", nullptr);
    test::PictureFiles f;
    QFile out(f.path(QStringLiteral("portrait.jpg")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(taggedFile(Kind::Jpeg, 8));
    // Closing flushes the bytes; openPath reads the file by name while `out` still exists.
    out.close();
    openPath(f.p(), out.fileName());
    EXPECT_EQ(f.p().m.ImgWidth, 2 * kBlock);
    EXPECT_EQ(f.p().m.ImgHeight, 3 * kBlock);
    expectBlocks(f.p().canvas, kUpright[8], "canvas");
    EXPECT_TRUE(f.t.ui.caption(FormId::ZoomView).contains(QStringLiteral("(32 x 48)")))
        << f.t.ui.caption(FormId::ZoomView).toStdString();
}

// --- zolvik-batch ----------------------------------------------------------

class BatchOrient : public ::testing::Test {
  protected:
    QTemporaryDir dir, dataDir;
    void TearDown() override { setAutoOrient(std::nullopt); }

    struct Outcome {
        int code;
        std::string err;
    };
    // Runs the tool inside the test process, so settings it makes could reach the next run.
    // Standard output is collected but not returned.
    Outcome run(QStringList args) {
        std::ostringstream out, err;
        batch::Io io{out, err, false, dataDir.path()};
        const int code = batch::run(args, io);
        return {code, err.str()};
    }
    // Reads the result with plain QImage, not with the decoder under test, so no turn can be added
    // or hidden on the way back.
    Canvas output(const QString& path) {
        Canvas c;
        const QImage img(path);
        EXPECT_FALSE(img.isNull()) << path.toStdString();
        if (!img.isNull()) c.loadPicture(img);
        return c;
    }
};

TEST_F(BatchOrient, TurnsUprightUnlessAskedNotTo) {
    for (const Kind kind : {Kind::Jpeg, Kind::Webp, Kind::Tiff})
        for (int o = 1; o <= 8; ++o) {
            const std::string where = std::string(kindName(kind)) + " tag " + std::to_string(o);
            const QString in = writeFile(dir, QStringLiteral("in"), taggedFile(kind, o));
            const QString outBmp = dir.filePath(QStringLiteral("out.bmp"));
            {
                const ScopedVariable unset("ZOLVIK_AUTO_ORIENT", nullptr);
                ASSERT_EQ(run({in, outBmp}).code, 0) << where;
                expectBlocks(output(outBmp), kUpright[o], where);
                // The next round expects a plain run to turn the picture again, so the option must
                // not outlast the run it was given to.
                ASSERT_EQ(run({"--no-auto-orient", in, outBmp}).code, 0) << where;
                expectBlocks(output(outBmp), kAsStored, where + " --no-auto-orient");
            }
            // Declared after the inner scope has ended, so it does not overlap with `unset`.
            const ScopedVariable off("ZOLVIK_AUTO_ORIENT", "0");
            ASSERT_EQ(run({in, outBmp}).code, 0) << where;
            expectBlocks(output(outBmp), kAsStored, where + " ZOLVIK_AUTO_ORIENT=0");
        }
}

// An effect works on the upright picture: Specchio of a turned photo is
// the mirror of the upright one.
TEST_F(BatchOrient, EffectsSeeTheUprightPicture) {
    const ScopedVariable unset("ZOLVIK_AUTO_ORIENT", nullptr);
    const QString in = writeFile(dir, QStringLiteral("in.jpg"), taggedFile(Kind::Jpeg, 6));
    const QString outBmp = dir.filePath(QStringLiteral("out.bmp"));
    ASSERT_EQ(run({"-e", "Specchio", in, outBmp}).code, 0);
    // The order shows in the result: mirroring the stored picture first gives CBA/FED, and turning
    // that by 90 would end as FC/EB/DA.
    expectBlocks(output(outBmp), "AD/BE/CF", "Specchio after tag 6");  // "DA/EB/FC" mirrored
}

TEST_F(BatchOrient, VariableThatIsNeitherZeroNorOneIsAUsageError) {
    const QString in = writeFile(dir, QStringLiteral("in.jpg"), taggedFile(Kind::Jpeg, 6));
    const QString outBmp = dir.filePath(QStringLiteral("out.bmp"));
    for (const char* bad : {"yes", "2", "off", "0x"}) {
        const ScopedVariable v("ZOLVIK_AUTO_ORIENT", bad);
        EXPECT_EQ(unusableAutoOrientVariable(), QString::fromLatin1(bad));
        const Outcome o = run({in, outBmp});
        EXPECT_EQ(o.code, 2) << bad;
        EXPECT_EQ(o.err, std::string("zolvik-batch: ZOLVIK_AUTO_ORIENT needs 0 or 1, not '") + bad +
                             "'\n");
        // A usage error must come before any output is written. This holds in later rounds only
        // because the file made by the option's run is removed at the end of each.
        EXPECT_FALSE(QFile::exists(outBmp));
        // The option decides by itself.
        EXPECT_EQ(run({"--no-auto-orient", in, outBmp}).code, 0) << bad;
        EXPECT_TRUE(QFile::remove(outBmp));
    }
    // Spaces around the digit are accepted, so " 1 " counts as usable.
    for (const char* good : {"0", "1", " 1 ", ""}) {
        const ScopedVariable v("ZOLVIK_AUTO_ORIENT", good);
        EXPECT_EQ(unusableAutoOrientVariable(), std::nullopt) << '"' << good << '"';
    }
}

}  // namespace
}  // namespace zolvik
