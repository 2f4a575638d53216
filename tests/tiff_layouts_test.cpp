// TIFF pictures of many layouts, written with libtiff here, decode into the
// very pixels Qt's TIFF reader gives for them once transparency is shown
// over white (those whose channels lie in separate planes into libtiff's
// own RGBA raster's).
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include <tiffio.h>

#include "platform/Codec.h"
#include "platform/Orientation.h"
#include "support/PictureMakers.h"

namespace zolvik {
namespace {

// What the last sample of a pixel stands for. None writes no extra-sample tag; the others declare
// exactly one extra sample of that kind.
enum class Alpha { None, Associated, Unassociated, Unspecified };

// One picture to write and compare. The tables below fill the members by position, so their order
// matters. The default sides, 37 x 23, are no multiples of the tile side 16 or of the 5-row
// strips, so the last tiles and the last strip are only partly used by the picture.
struct Layout {
    const char* name;
    std::uint16_t photometric;
    std::uint16_t bits;
    std::uint16_t samples;
    Alpha alpha = Alpha::None;
    std::uint16_t compression = COMPRESSION_NONE;
    bool tiled = false;
    bool separate = false;
    std::uint16_t orientation = 1;
    int width = 37;
    int height = 23;
};

// A sample of every pixel, spread over the whole range of `bits` (the low
// byte of 16-bit samples varies too, so a conversion that drops it shows).
std::uint32_t sampleAt(int x, int y, int s, int bits) {
    // The unsigned factors make the products wrap modulo 2^32 instead of overflowing. The shift
    // leaves 25 bits, enough for the widest samples of 16.
    const auto v = static_cast<std::uint32_t>(x * 2654435761u + y * 40503u + s * 977u) >> 7;
    return v & ((1u << bits) - 1u);
}

// Stores sample number `index` of a row. Samples narrower than a byte are ORed in, so the row must
// start zeroed and each index may be written only once. 16-bit samples go in the machine's own
// byte order, which is how libtiff expects them from its caller.
void putSample(std::vector<unsigned char>& row, int index, int bits, std::uint32_t v) {
    if (bits == 16) {
        std::uint16_t w = static_cast<std::uint16_t>(v);
        std::memcpy(row.data() + static_cast<std::size_t>(index) * 2, &w, 2);
    } else if (bits == 8) {
        row[static_cast<std::size_t>(index)] = static_cast<unsigned char>(v);
    } else {
        // The first sample takes the highest bits. With 2 bits, index 5 starts at bit 10, which is
        // byte 1, offset 2; the value is shifted left by 8 - 2 - 2 = 4 and lands in bits 5 and 4.
        const int bit = index * bits;
        row[static_cast<std::size_t>(bit / 8)] |=
            static_cast<unsigned char>(v << (8 - bits - bit % 8));
    }
}

// Writes the picture described by l and returns the bytes of the finished file, or an empty array
// when it cannot be created or read back. The tags all come before the first strip or tile,
// because libtiff settles the layout when the pixel data starts.
QByteArray writeTiff(const Layout& l, const QString& path) {
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t) return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, l.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, l.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, l.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, l.samples);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, l.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, l.orientation);
    TIFFSetField(t, TIFFTAG_COMPRESSION, l.compression);
    if (l.compression == COMPRESSION_JPEG && l.photometric == PHOTOMETRIC_YCBCR) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        // With this mode libtiff takes RGB rows and converts them to YCbCr itself, so the samples
        // below need no conversion or chroma subsampling. The tag belongs to the JPEG codec and is
        // known only once the compression has been set.
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    } else {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, l.photometric);
    }
    if (l.alpha != Alpha::None) {
        const std::uint16_t extra = l.alpha == Alpha::Associated     ? EXTRASAMPLE_ASSOCALPHA
                                    : l.alpha == Alpha::Unassociated ? EXTRASAMPLE_UNASSALPHA
                                                                     : EXTRASAMPLE_UNSPECIFIED;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    std::vector<std::uint16_t> map[3];
    if (l.photometric == PHOTOMETRIC_PALETTE) {
        for (int c = 0; c < 3; ++c) {
            // A colour map has one 16-bit entry per possible sample value and channel: 16 entries
            // for 4 bits, 256 for 8 bits.
            map[c].resize(std::size_t{1} << l.bits);
            for (std::size_t i = 0; i < map[c].size(); ++i)
                map[c][i] = static_cast<std::uint16_t>(sampleAt(static_cast<int>(i), c, 5, 16));
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
    }
    // Separate planes are written one channel after another with one sample per pixel; otherwise a
    // single pass interleaves all the samples of a pixel.
    const int planes = l.separate ? l.samples : 1;
    const int perPixel = l.separate ? 1 : l.samples;
    // The sample of one pixel: associated alpha keeps every colour at most
    // the alpha.
    auto sample = [&](int x, int y, int s) {
        std::uint32_t v = sampleAt(x, y, s, l.bits);
        // The alpha is the last sample, so it is worked out again from its own index: a colour of
        // 200 under an alpha of 90 is written as 90.
        if (l.alpha == Alpha::Associated && s < l.samples - 1)
            v = std::min(v, sampleAt(x, y, l.samples - 1, l.bits));
        return v;
    };
    if (l.tiled) {
        // TIFF requires tile sides to be multiples of 16, so this is the smallest one.
        const int tile = 16;
        TIFFSetField(t, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, tile);
        const auto rowBytes = static_cast<std::size_t>((tile * perPixel * l.bits + 7) / 8);
        std::vector<unsigned char> buffer(rowBytes * tile);
        // Each plane is covered by whole tiles: 37 x 23 takes three across and two down.
        for (int plane = 0; plane < planes; ++plane)
            for (int ty = 0; ty < l.height; ty += tile)
                for (int tx = 0; tx < l.width; tx += tile) {
                    std::fill(buffer.begin(), buffer.end(), 0);
                    for (int y = 0; y < tile; ++y) {
                        std::vector<unsigned char> row(rowBytes);
                        // Tiles are stored at full size, so the edge ones also carry samples from
                        // outside the picture. At width 37 the third tile spans columns 32 to 47,
                        // of which only 32 to 36 belong to it; a reader that shows the others is
                        // caught by the comparison.
                        for (int x = 0; x < tile; ++x)
                            for (int s = 0; s < perPixel; ++s)
                                putSample(row, x * perPixel + s, l.bits,
                                          sample(tx + x, ty + y, l.separate ? plane : s));
                        std::copy(row.begin(), row.end(), buffer.begin() + rowBytes * y);
                    }
                    // libtiff finds the tile from the pixel coordinates of its corner, not from a
                    // tile number.
                    TIFFWriteTile(t, buffer.data(), static_cast<std::uint32_t>(tx),
                                  static_cast<std::uint32_t>(ty), 0,
                                  static_cast<std::uint16_t>(plane));
                }
    } else {
        // JPEG codes blocks of 8 rows, or 16 where the chroma is halved vertically, so its strips
        // need a matching height. The other pictures get strips of 5 rows: 23 rows make five
        // strips, the last with 3 rows.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, l.compression == COMPRESSION_JPEG ? 16 : 5);
        // Rounded up to whole bytes: 37 one-bit pixels take (37 + 7) / 8 = 5.
        const auto rowBytes = static_cast<std::size_t>((l.width * perPixel * l.bits + 7) / 8);
        // Rows go in ascending order within a plane, since libtiff cannot go back inside a
        // compressed strip.
        for (int plane = 0; plane < planes; ++plane)
            for (int y = 0; y < l.height; ++y) {
                // A new zeroed row each time, as putSample only adds bits to narrow samples.
                std::vector<unsigned char> row(rowBytes);
                for (int x = 0; x < l.width; ++x)
                    for (int s = 0; s < perPixel; ++s)
                        putSample(row, x * perPixel + s, l.bits,
                                  sample(x, y, l.separate ? plane : s));
                TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y),
                                  static_cast<std::uint16_t>(plane));
            }
    }
    // Closing flushes the last strip and writes the directory, so it must come before the file is
    // read back.
    TIFFClose(t);
    QFile back(path);
    return back.open(QIODevice::ReadOnly) ? back.readAll() : QByteArray();
}

// Qt's reader's picture shown as the program shows a decoded one:
// transparency over white, everything else as RGB32.
QImage qtReaderPicture(const QString& path) {
    QImageReader reader(path, "tiff");
    // With the format named and content detection off, QImageReader cannot settle on another
    // format's reader.
    reader.setDecideFormatFromContent(false);
    QImage img;
    if (!reader.read(&img)) return {};
    return test::overWhite(img);
}

// libtiff's own RGBA raster of a picture, shown over white: what pictures
// whose channels lie in separate planes are (Qt's reader takes the first
// plane for all three channels).
QImage rasterPicture(const QString& path) {
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!t) return {};
    std::uint32_t w = 0, h = 0;
    std::uint16_t orientation = 1;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    // libtiff's raster holds red in the lowest byte of each 32-bit value and alpha in the highest,
    // with the colours already multiplied by alpha. On a little-endian machine that is this
    // format's byte order, and four bytes per pixel leave no padding between rows, so libtiff can
    // write straight into the image.
    QImage img(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGBA8888_Premultiplied);
    // Asking for the file's own orientation keeps the rows as they are stored, so nothing is
    // turned. The final 1 makes libtiff stop at the first error.
    const bool ok = TIFFReadRGBAImageOriented(t, w, h, reinterpret_cast<std::uint32_t*>(img.bits()),
                                              orientation, 1);
    TIFFClose(t);
    if (!ok) return {};
    return test::overWhite(img);
}

// The first pixel whose colour differs, or an empty string.
std::string firstDifference(const QImage& ours, const QImage& qt) {
    // The sizes must agree first, because the loop reads both pictures at the same coordinates.
    if (ours.size() != qt.size()) return "sizes differ";
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x) {
            // The mask drops the alpha byte, so only the colours are compared.
            const QRgb a = ours.pixel(x, y) & 0xffffffu;
            const QRgb b = qt.pixel(x, y) & 0xffffffu;
            if (a != b)
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(a) + " instead of " + std::to_string(b);
        }
    return {};
}

// Each case is written to a file and decoded twice, by a reference reader and by decodePicture.
// The pixels must match exactly, and where the reference gives no picture, decodePicture must fail
// as well.
TEST(TiffLayouts, DecodeAsQtsReaderDoes) {
    const std::uint16_t kGrey = PHOTOMETRIC_MINISBLACK, kWhite = PHOTOMETRIC_MINISWHITE,
                        kRgb = PHOTOMETRIC_RGB, kPalette = PHOTOMETRIC_PALETTE;
    // An entry stops at the last member that differs from its default. After the compression come
    // tiled and then separate.
    const std::vector<Layout> layouts = {
        {"1-bit min-is-black", kGrey, 1, 1},
        {"1-bit min-is-white", kWhite, 1, 1},
        {"1-bit tiled", kWhite, 1, 1, Alpha::None, COMPRESSION_NONE, true},
        {"2-bit grey", kGrey, 2, 1},
        {"4-bit grey min-is-white", kWhite, 4, 1},
        {"4-bit palette", kPalette, 4, 1},
        {"8-bit palette", kPalette, 8, 1},
        {"8-bit palette, LZW, tiled", kPalette, 8, 1, Alpha::None, COMPRESSION_LZW, true},
        {"8-bit grey", kGrey, 8, 1},
        {"8-bit grey min-is-white", kWhite, 8, 1},
        {"8-bit grey, deflate", kGrey, 8, 1, Alpha::None, COMPRESSION_ADOBE_DEFLATE},
        {"8-bit grey, JPEG", kGrey, 8, 1, Alpha::None, COMPRESSION_JPEG},
        {"8-bit grey and alpha", kGrey, 8, 2, Alpha::Unassociated},
        {"16-bit grey", kGrey, 16, 1},
        {"16-bit grey, tiled, deflate", kGrey, 16, 1, Alpha::None, COMPRESSION_ADOBE_DEFLATE, true},
        {"16-bit grey and alpha", kGrey, 16, 2, Alpha::Associated},
        {"8-bit RGB", kRgb, 8, 3},
        {"8-bit RGB, LZW", kRgb, 8, 3, Alpha::None, COMPRESSION_LZW},
        {"8-bit RGB, deflate, tiled", kRgb, 8, 3, Alpha::None, COMPRESSION_ADOBE_DEFLATE, true},
        {"8-bit YCbCr, JPEG", PHOTOMETRIC_YCBCR, 8, 3, Alpha::None, COMPRESSION_JPEG},
        {"8-bit RGB, JPEG, tiled", PHOTOMETRIC_YCBCR, 8, 3, Alpha::None, COMPRESSION_JPEG, true},
        {"8-bit RGB, separate planes", kRgb, 8, 3, Alpha::None, COMPRESSION_NONE, false, true},
        {"8-bit RGBA, separate planes, tiled", kRgb, 8, 4, Alpha::Unassociated, COMPRESSION_LZW,
         true, true},
        {"8-bit RGBA associated", kRgb, 8, 4, Alpha::Associated},
        {"8-bit RGBA unassociated, LZW", kRgb, 8, 4, Alpha::Unassociated, COMPRESSION_LZW},
        {"8-bit RGBA unspecified", kRgb, 8, 4, Alpha::Unspecified},
        {"8-bit RGBA unassociated, tiled", kRgb, 8, 4, Alpha::Unassociated, COMPRESSION_NONE, true},
        {"16-bit RGB", kRgb, 16, 3},
        {"16-bit RGB, tiled, LZW", kRgb, 16, 3, Alpha::None, COMPRESSION_LZW, true},
        {"16-bit RGBA associated", kRgb, 16, 4, Alpha::Associated},
        {"16-bit RGBA unassociated, deflate", kRgb, 16, 4, Alpha::Unassociated,
         COMPRESSION_ADOBE_DEFLATE},
        {"16-bit RGBA unspecified", kRgb, 16, 4, Alpha::Unspecified},
        {"CMYK", PHOTOMETRIC_SEPARATED, 8, 4},
    };
    std::vector<Layout> cases = layouts;
    // Every orientation, for the raster and for the samples read as stored.
    for (std::uint16_t o = 2; o <= 8; ++o) {
        // The sides differ, so a decoder that exchanged them for orientations 5 to 8 would fail on
        // the size alone.
        cases.push_back({"8-bit RGB turned", kRgb, 8, 3, Alpha::None, COMPRESSION_LZW, false, false,
                         o, 19, 11});
        cases.push_back({"8-bit palette turned", kPalette, 8, 1, Alpha::None, COMPRESSION_NONE,
                         false, false, o, 19, 11});
        cases.push_back({"8-bit RGBA turned, tiled", kRgb, 8, 4, Alpha::Associated,
                         COMPRESSION_NONE, true, false, o, 37, 23});
    }
    // Odd sizes: one pixel, one row, one column, a large tile's worth.
    cases.push_back(
        {"1 x 1 RGB", kRgb, 8, 3, Alpha::None, COMPRESSION_NONE, false, false, 1, 1, 1});
    cases.push_back(
        {"1 x 9 1-bit", kGrey, 1, 1, Alpha::None, COMPRESSION_NONE, false, false, 1, 1, 9});
    cases.push_back(
        {"67 x 1 16-bit RGB", kRgb, 16, 3, Alpha::None, COMPRESSION_NONE, false, false, 1, 67, 1});
    // One pixel more than two tiles across and one tile down, so the last column and the last row
    // of tiles each hold a single line of the picture.
    cases.push_back(
        {"33 x 17 tiled grey", kGrey, 8, 1, Alpha::None, COMPRESSION_LZW, true, false, 1, 33, 17});
    // Smaller than one tile in both directions, which is the case the null check in the loop below
    // allows for.
    cases.push_back(
        {"9 x 5 tiled RGB", kRgb, 8, 3, Alpha::None, COMPRESSION_NONE, true, false, 1, 9, 5});
    // Strips enough for several bands of them.
    for (std::uint16_t compression : {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE})
        cases.push_back(
            {"301 x 777 RGB", kRgb, 8, 3, Alpha::None, compression, false, false, 1, 301, 777});
    cases.push_back({"301 x 777 RGB turned", kRgb, 8, 3, Alpha::None, COMPRESSION_LZW, false, false,
                     6, 301, 777});

    QTemporaryDir dir;
    // The reference pictures are left as stored, so the decoder must not turn its own either.
    setAutoOrient(false);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Layout& l = cases[i];
        SCOPED_TRACE(std::string(l.name) + ", orientation " + std::to_string(l.orientation));
        const QString path = dir.filePath(QStringLiteral("p%1.tif").arg(i));
        ASSERT_FALSE(writeTiff(l, path).isEmpty());
        const QImage qt = l.separate ? rasterPicture(path) : qtReaderPicture(path);
        const DecodeResult ours = decodePicture(path);
        if (qt.isNull()) {
            // A tile larger than the whole picture (a tiled picture smaller
            // than one tile) is refused as Qt's reader refuses it.
            EXPECT_FALSE(ours.ok()) << "Qt's reader refuses it";
            continue;
        }
        ASSERT_TRUE(ours.ok()) << ours.englishError.toStdString();
        EXPECT_EQ(firstDifference(ours.image, qt), "");
    }
    setAutoOrient(std::nullopt);
}

// The offsets of a little-endian TIFF's strips, where its first directory
// keeps them (as 32-bit values).
qsizetype stripOffsetsAt(const QByteArray& b) {
    // The bytes pass through unsigned char because a plain char may be signed, and a value from
    // 0x80 up would then spread ones into the higher bits.
    auto u16 = [&b](qsizetype at) {
        return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
    };
    auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    // The header's bytes 4 to 7 hold the offset of the first directory.
    const qsizetype directory = u32(4);
    for (unsigned i = 0; i < u16(directory); ++i) {
        // A directory is a 16-bit count followed by entries of 12 bytes, each with its tag first
        // and its value field at byte 8. Several 32-bit offsets do not fit into that field, so it
        // holds the place where they are listed. With a single strip it would hold that strip's
        // offset itself, so the picture must have more than one.
        const qsizetype entry = directory + 2 + 12 * static_cast<qsizetype>(i);
        if (u16(entry) == TIFFTAG_STRIPOFFSETS) return u32(entry + 8);
    }
    return -1;
}

// Damage anywhere in a picture read in several bands of strips counts for
// the whole file as it does in one pass: a strip whose coded data is
// broken is damage, a strip that lies past the end of the file makes the
// data end early.
TEST(TiffLayouts, DamageInAnyBandCountsForTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bands.tif"));
    const QByteArray good = writeTiff(
        {"bands", PHOTOMETRIC_RGB, 8, 3, Alpha::None, COMPRESSION_LZW, false, false, 1, 301, 777},
        path);
    ASSERT_FALSE(good.isEmpty());
    // The intact file has to decode, or the failures below would prove nothing about the damage.
    ASSERT_TRUE(decodePicture(path).ok());
    const qsizetype offsets = stripOffsetsAt(good);
    ASSERT_GT(offsets, 0);
    // Rounded up, with the 5 rows per strip that writeTiff sets: 777 rows make 156 strips, the
    // last with 2 rows.
    const int strips = (777 + 4) / 5;
    // Reads entry `strip` of the offset list from its highest byte down, as the file is
    // little-endian.
    auto offsetOf = [&](int strip) {
        qsizetype v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(good[offsets + 4 * strip + i]);
        return v;
    };

    QByteArray broken = good;
    // Strip 78 of 156 keeps its place and length, and only its coded data is overwritten. Its
    // first nine bits now read as LZW code 511, where coded data opens with the clear code 256.
    const qsizetype middle = offsetOf(strips / 2);
    for (qsizetype i = middle; i < middle + 40; ++i) broken[i] = static_cast<char>(0xFF);
    QByteArray pastEnd = good;
    // The third strip from the end, index 153, is sent to a place 4096 bytes behind the file's
    // last byte. Its coded data stays in the file, but its entry no longer leads there.
    const auto beyond = static_cast<std::uint32_t>(good.size() + 4096);
    for (int i = 0; i < 4; ++i)
        pastEnd[offsets + 4 * (strips - 3) + i] = static_cast<char>((beyond >> (8 * i)) & 0xFF);

    // A refusal alone is not enough: the message has to tell the two kinds of damage apart.
    for (const auto& [bytes, expected] :
         {std::pair{broken, "damaged"}, std::pair{pastEnd, "ends early"}}) {
        SCOPED_TRACE(expected);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        // Closing brings the buffered bytes to the disk before the decoder opens the same path.
        out.close();
        const DecodeResult r = decodePicture(path);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.englishError.contains(QLatin1String(expected)))
            << r.englishError.toStdString();
    }
}

}  // namespace
}  // namespace zolvik
