// Large JPEG pictures are decoded in bands on several threads: every pixel
// and every refusal must be what decoding in one pass gives.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "platform/Codec.h"
#include "platform/Decoding.h"

namespace zolvik {
namespace {

// The colour space and sampling of a made JPEG: `h`, `v` are the first
// component's sampling factors (the others have 1).
enum class Kind { Rgb, Grey, Cmyk, Ycck };

struct Made {
    const char* name;
    int width, height;
    Kind kind;
    int h, v;
    int restartRows;  // restart markers every this many MCU rows (0: none)
    bool progressive;
};

// Sharp-edged texture in every channel, so that a chroma row taken from
// the wrong place or an upsampling join done differently shows.
unsigned char sample(int x, int y, int channel) {
    unsigned v = static_cast<unsigned>(x * 37 + y * 91 + channel * 53);
    v ^= v >> 3;
    v *= 2654435761u;
    return static_cast<unsigned char>(((v >> 13) & 0x7F) + ((x + y * 3 + channel) % 5) * 25);
}

QByteArray makeJpeg(const Made& m) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(m.width);
    c.image_height = static_cast<JDIMENSION>(m.height);
    const int channels = m.kind == Kind::Grey ? 1 : m.kind == Kind::Rgb ? 3 : 4;
    c.input_components = channels;
    c.in_color_space = m.kind == Kind::Grey  ? JCS_GRAYSCALE
                       : m.kind == Kind::Rgb ? JCS_RGB
                                             : JCS_CMYK;
    jpeg_set_defaults(&c);
    if (m.kind == Kind::Ycck) jpeg_set_colorspace(&c, JCS_YCCK);
    jpeg_set_quality(&c, 90, TRUE);
    for (int i = 0; i < c.num_components; ++i) {
        c.comp_info[i].h_samp_factor = i == 0 ? m.h : 1;
        c.comp_info[i].v_samp_factor = i == 0 ? m.v : 1;
    }
    c.restart_in_rows = m.restartRows;
    if (m.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(m.width * channels));
    while (c.next_scanline < c.image_height) {
        const int y = static_cast<int>(c.next_scanline);
        for (int x = 0; x < m.width; ++x)
            for (int ch = 0; ch < channels; ++ch)
                row[static_cast<std::size_t>(x * channels + ch)] = sample(x, y, ch);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    std::free(out);
    return bytes;
}

// Sets how JPEG pictures are banded for the life of one test.
class Banding {
  public:
    explicit Banding(const JpegBanding& b) : saved_(jpegBanding()) { setJpegBanding(b); }
    ~Banding() { setJpegBanding(saved_); }

  private:
    JpegBanding saved_;
};

constexpr JpegBanding kOnePass{qint64{1} << 40, 1, 0.5, true};

struct Decoded {
    DecodeResult result;
    bool banded;
};

Decoded decodeWith(const QString& path, const JpegBanding& b) {
    const Banding banding(b);
    const std::size_t before = jpegBandedPictures();
    DecodeResult r = decodePicture(path);
    return {std::move(r), jpegBandedPictures() != before};
}

QString written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// The first row in which two pictures of the same size differ, -1 if none.
int firstDifferentRow(const QImage& a, const QImage& b) {
    const auto bytes = static_cast<std::size_t>(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0) return y;
    return -1;
}

// Every sampling, colour space, odd size and restart layout decodes to the
// one-pass pixels, whether every band has a decoder of its own (bands of
// one iMCU row each, or shrinking down the picture) or the top decoder
// goes on; a progressive file and a picture of one iMCU row keep the one
// pass.
TEST(JpegBands, GiveTheOnePassPixels) {
    const Made cases[] = {
        {"420", 61, 131, Kind::Rgb, 2, 2, 0, false},
        {"420_restart", 61, 131, Kind::Rgb, 2, 2, 1, false},
        {"420_restart3", 200, 203, Kind::Rgb, 2, 2, 3, false},
        {"422", 45, 77, Kind::Rgb, 2, 1, 0, false},
        {"422_restart", 45, 77, Kind::Rgb, 2, 1, 2, false},
        {"444", 33, 50, Kind::Rgb, 1, 1, 0, false},
        {"440", 17, 99, Kind::Rgb, 1, 2, 0, false},
        {"440_restart", 17, 99, Kind::Rgb, 1, 2, 1, false},
        {"411", 70, 41, Kind::Rgb, 4, 1, 0, false},
        {"grey", 31, 70, Kind::Grey, 1, 1, 0, false},
        {"grey_restart", 31, 70, Kind::Grey, 1, 1, 1, false},
        {"cmyk", 29, 58, Kind::Cmyk, 1, 1, 0, false},
        {"ycck", 29, 58, Kind::Ycck, 2, 2, 0, false},
        {"tall", 3, 400, Kind::Rgb, 2, 2, 0, false},
        {"17x9", 17, 9, Kind::Rgb, 2, 2, 0, false},
        {"1x1", 1, 1, Kind::Rgb, 2, 2, 0, false},
        {"progressive", 61, 131, Kind::Rgb, 2, 2, 0, true},
    };
    const JpegBanding bandings[] = {
        {1, 64, 0.0, false},  // a band for every iMCU row
        {1, 4, 0.5, false},   // shrinking bands, each its own decoder
        {1, 8, 0.5, true},    // the top decoder goes on while it can
    };
    QTemporaryDir dir;
    for (const Made& m : cases) {
        const QString path = written(dir, QLatin1String(m.name) + ".jpg", makeJpeg(m));
        const Decoded one = decodeWith(path, kOnePass);
        ASSERT_TRUE(one.result.ok()) << m.name << ": " << one.result.error.toStdString();
        EXPECT_FALSE(one.banded) << m.name;
        const int unit = 8 * m.v;
        const bool bandable = !m.progressive && m.height > unit;
        for (const JpegBanding& b : bandings) {
            const std::string where = std::string(m.name) + ", " + std::to_string(b.bands) +
                                      " bands, share " + std::to_string(b.skipShare);
            const Decoded banded = decodeWith(path, b);
            ASSERT_TRUE(banded.result.ok()) << where << ": " << banded.result.error.toStdString();
            EXPECT_EQ(banded.banded, bandable) << where;
            ASSERT_EQ(banded.result.image.size(), one.result.image.size()) << where;
            EXPECT_EQ(firstDifferentRow(banded.result.image, one.result.image), -1) << where;
        }
    }
}

// The position of the last restart marker in the entropy-coded data.
qsizetype lastRestartMarker(const QByteArray& b) {
    for (qsizetype i = b.size() - 2; i > 0; --i)
        if (static_cast<unsigned char>(b[i]) == 0xFF &&
            (static_cast<unsigned char>(b[i + 1]) & 0xF8) == 0xD0)
            return i;
    return -1;
}

// Damage in the last rows of the picture, inside the bottom band only,
// refuses the file with the one-pass message.
TEST(JpegBands, DamageInTheBottomBandRefusesTheFile) {
    const Made plain{"plain", 64, 256, Kind::Rgb, 2, 2, 0, false};
    const Made restarts{"restarts", 64, 256, Kind::Rgb, 2, 2, 1, false};
    const QByteArray whole = makeJpeg(plain);
    const QByteArray withRestarts = makeJpeg(restarts);
    const auto late = [](const QByteArray& b) { return b.size() * 9 / 10; };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        // The data ends early (the end-of-image marker and the last rows cut off).
        {"cut", whole.left(late(whole))},
        // A marker in the middle of the last rows' data.
        {"marker", QByteArray(whole).replace(late(whole), 2, QByteArray("\xFF\xD9", 2))},
        // A restart marker out of sequence.
        {"restart",
         [&] {
             QByteArray b = withRestarts;
             const qsizetype at = lastRestartMarker(b);
             b[at + 1] =
                 static_cast<char>(0xD0 + ((static_cast<unsigned char>(b[at + 1]) + 3) & 7));
             return b;
         }()},
    };
    QTemporaryDir dir;
    for (const auto& k : cases) {
        const QString path = written(dir, QLatin1String(k.name) + ".jpg", k.bytes);
        const Decoded one = decodeWith(path, kOnePass);
        EXPECT_FALSE(one.result.ok()) << k.name;
        EXPECT_FALSE(one.result.error.isEmpty()) << k.name;
        for (const JpegBanding& b : {JpegBanding{1, 4, 0.5, false}, JpegBanding{1, 4, 0.5, true}}) {
            const Decoded banded = decodeWith(path, b);
            EXPECT_TRUE(banded.banded) << k.name;
            EXPECT_FALSE(banded.result.ok()) << k.name;
            EXPECT_EQ(banded.result.error, one.result.error) << k.name;
            EXPECT_EQ(banded.result.englishError, one.result.englishError) << k.name;
        }
    }
}

// With the usual settings a small picture keeps the one pass and a large
// one is banded.
TEST(JpegBands, OnlyLargePicturesAreBanded) {
    const Banding defaults(kJpegBandingDefaults);
    QTemporaryDir dir;
    int side = 1;
    while (static_cast<qint64>(side) * side < kJpegBandingDefaults.minPixels) side *= 2;
    for (const auto& [w, h, banded] : {std::tuple{16, 16, false}, std::tuple{side, side, true}}) {
        const Made m{"size", w, h, Kind::Rgb, 2, 2, 0, false};
        const QString path = written(dir, QStringLiteral("%1.jpg").arg(w), makeJpeg(m));
        const std::size_t before = jpegBandedPictures();
        EXPECT_TRUE(decodePicture(path).ok()) << w;
        EXPECT_EQ(jpegBandedPictures() != before, banded) << w;
    }
}

}  // namespace
}  // namespace zolvik
