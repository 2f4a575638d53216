// TIFF pictures, read with libtiff through the decoding. Each layout is
// decoded into the picture Qt's TIFF reader makes of it (the same QImage
// format and the same pixels, in the file's own orientation, which
// platform/Orientation turns upright afterwards), so that showing
// transparency over white and converting for the canvas give the very
// pixels they always gave:
//   - one-bit grey: Format_Mono with a black and white table;
//   - 8-bit grey and palette: Format_Grayscale8 or Format_Indexed8 (a
//     min-is-white grey inverted in the table, a palette's 16-bit entries
//     cut to their high byte);
//   - 16-bit grey: Format_Grayscale16; 16-bit RGB: Format_RGBX64, or
//     Format_RGBA64 (premultiplied unless the alpha is unassociated) with
//     a fourth sample;
//   - RGB whose channels lie in separate planes: libtiff's RGBA raster, as
//     RGBX8888 or premultiplied RGBA8888;
//   - everything else (RGB, YCbCr, CMYK, 2- and 4-bit pictures, JPEG
//     compressed data ...): libtiff's RGBA raster, as RGBX8888 (the
//     canvas's own byte order) without an alpha sample, as ARGB32 with one
//     (premultiplied unless the extra sample is unspecified); 8-bit RGB in
//     strips of the plain codings (the usual TIFF from a converter) is
//     decoded strip by strip on several threads into the same pixels.
// Floating-point samples, 16-bit grey with more than one sample and 16-bit
// RGB with fewer than three (which Qt's versions read differently) are
// read by Qt's reader (platform/QtReader.cpp), with the same checks.
#include <QImage>
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include <tiffio.h>

#include "platform/Decoding.h"
#include "platform/Parallel.h"

namespace zolvik {

namespace {

// libtiff's messages, for the whole process, set once: on a thread that is
// decoding or encoding they go to its collector, elsewhere to stderr.
// Errors always count; of the warnings only the JPEG codec's (corrupt
// data) do, the others (unknown or badly sorted tags) do not change the
// pixels and are dropped.
void tiffMessage(const char* kind, const char* module, const char* format, va_list args,
                 bool counts) {
    std::array<char, 1024> text{};
    std::vsnprintf(text.data(), text.size(), format, args);
    const QString message = QStringLiteral("%1%2%3").arg(
        QLatin1String(kind), module ? QLatin1String(module) + QLatin1String(": ") : QString(),
        QString::fromLocal8Bit(text.data()));
    if (!counts || ImageIoReports::collect(message)) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

void tiffError(const char* module, const char* format, va_list args) {
    tiffMessage("TIFF error: ", module, format, args, true);
}

void tiffWarning(const char* module, const char* format, va_list args) {
    const bool counts = module && std::strcmp(module, "JPEGLib") == 0;
    tiffMessage("TIFF warning: ", module, format, args, counts);
}

void routeTiffMessages() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(tiffError);
        TIFFSetWarningHandler(tiffWarning);
    });
}

// libtiff reading through the decoding.
struct TiffFile {
    Decoding* d;
    qint64 pos;
    bool shortRead = false;  // a read came back with fewer bytes than asked
};

tsize_t tiffRead(thandle_t h, tdata_t data, tsize_t size) {
    auto* f = static_cast<TiffFile*>(h);
    const ssize_t n = f->d->readSome(data, static_cast<std::size_t>(size), f->pos);
    if (n > 0) f->pos += n;
    if (n >= 0 && n < size) f->shortRead = true;
    return n;
}
tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) {
    return -1;
}
// The position a seek of libtiff's leads to in a file of `size` bytes.
qint64 soughtPosition(qint64 pos, toff_t offset, int whence, qint64 size) {
    const auto o = static_cast<qint64>(offset);
    return whence == SEEK_SET ? o : whence == SEEK_CUR ? pos + o : size + o;
}
toff_t tiffSeek(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<TiffFile*>(h);
    f->pos = soughtPosition(f->pos, offset, whence, f->d->fileSize());
    return static_cast<toff_t>(f->pos);
}
int tiffClose(thandle_t) {
    return 0;
}
toff_t tiffSize(thandle_t h) {
    return static_cast<toff_t>(static_cast<TiffFile*>(h)->d->fileSize());
}
int tiffMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void tiffUnmap(thandle_t, tdata_t, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// What the first directory says of the picture.
struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t photometric = 0;
    std::uint16_t bits = 1;
    std::uint16_t samples = 1;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    bool floatingPoint = false;
    // The orientation libtiff's raster is asked for: the stored one, 1 when
    // there is none or it is not one of the eight.
    int rasterOrientation = 1;
};

// The picture a layout is decoded into; `viaQt` for the layouts left to
// Qt's reader.
struct Layout {
    QImage::Format format = QImage::Format_Invalid;
    bool raster = false;  // libtiff's RGBA raster
    bool viaQt = false;
};

Layout layoutOf(TIFF* t, const Header& h) {
    const bool grey =
        h.photometric == PHOTOMETRIC_MINISBLACK || h.photometric == PHOTOMETRIC_MINISWHITE;
    if (h.floatingPoint) return {QImage::Format_Invalid, false, true};
    if (grey && h.bits == 1 && h.samples == 1) return {QImage::Format_Mono, false, false};
    if (h.photometric == PHOTOMETRIC_MINISBLACK && h.bits == 8 && h.samples == 1)
        return {QImage::Format_Grayscale8, false, false};
    if (h.photometric == PHOTOMETRIC_MINISBLACK && h.bits == 16 && h.samples == 1)
        return {QImage::Format_Grayscale16, false, false};
    if ((grey || h.photometric == PHOTOMETRIC_PALETTE) && h.bits == 8 && h.samples == 1)
        return {QImage::Format_Indexed8, false, false};
    if (h.bits == 16 && (h.photometric == PHOTOMETRIC_MINISBLACK ||
                         (h.photometric == PHOTOMETRIC_RGB && h.samples < 3)))
        return {QImage::Format_Invalid, false, true};
    if (h.samples < 4) {
        if (h.bits == 16 && h.photometric == PHOTOMETRIC_RGB)
            return {QImage::Format_RGBX64, false, false};
        return {QImage::Format_RGBX8888, true, false};
    }
    std::uint16_t count = 0;
    std::uint16_t* extra = nullptr;
    const bool gotExtra = TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &count, &extra) && extra;
    bool premultiplied = gotExtra && count && extra[0] != EXTRASAMPLE_UNSPECIFIED;
    if (h.bits == 16 && h.photometric == PHOTOMETRIC_RGB) {
        // The samples are read as they are stored: unassociated alpha stays so.
        if (gotExtra && count && extra[0] == EXTRASAMPLE_UNASSALPHA) premultiplied = false;
        return {premultiplied ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBA64, false,
                false};
    }
    return {premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32, true,
            false};
}

// The palette or grey ramp of a one-bit or 8-bit indexed picture; false when
// a palette picture has no colour map.
bool setColorTable(TIFF* t, const Header& h, QImage& img) {
    if (img.format() == QImage::Format_Mono) {
        const bool blackFirst = h.photometric == PHOTOMETRIC_MINISBLACK;
        img.setColorTable(
            {blackFirst ? 0xff000000u : 0xffffffffu, blackFirst ? 0xffffffffu : 0xff000000u});
        return true;
    }
    QList<QRgb> table(256);
    if (h.photometric == PHOTOMETRIC_MINISBLACK || h.photometric == PHOTOMETRIC_MINISWHITE) {
        for (int i = 0; i < 256; ++i) {
            const int c = h.photometric == PHOTOMETRIC_MINISBLACK ? i : 255 - i;
            table[i] = qRgb(c, c, c);
        }
    } else {
        std::uint16_t* red = nullptr;
        std::uint16_t* green = nullptr;
        std::uint16_t* blue = nullptr;
        if (!TIFFGetField(t, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
            return false;
        for (int i = 0; i < 256; ++i) table[i] = qRgb(red[i] >> 8, green[i] >> 8, blue[i] >> 8);
    }
    img.setColorTable(table);
    return true;
}

// The samples as they are stored, row by row into the picture (tiles
// copied into place); false when the layout does not fit the picture or
// libtiff fails.
bool readStoredSamples(TIFF* t, const Header& h, QImage& img) {
    const std::uint32_t width = h.width;
    const std::uint32_t height = h.height;
    const bool mono = img.format() == QImage::Format_Mono;
    const std::uint32_t bytesPerPixel =
        img.format() == QImage::Format_RGBX64 ? 6 : static_cast<std::uint32_t>(img.depth() / 8);
    if (TIFFIsTiled(t)) {
        std::uint32_t tileWidth = 0;
        std::uint32_t tileLength = 0;
        if (!TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileWidth) ||
            !TIFFGetField(t, TIFFTAG_TILELENGTH, &tileLength) || !tileWidth || !tileLength ||
            tileWidth % 16 || tileLength % 16)
            return false;
        const std::uint32_t byteWidth = mono ? (width + 7) / 8 : width * bytesPerPixel;
        const std::uint32_t byteTileWidth = mono ? tileWidth / 8 : tileWidth * bytesPerPixel;
        const tmsize_t tileBytes = TIFFTileSize(t);
        if (tileBytes <= 0 || tileBytes > img.sizeInBytes() ||
            tileBytes / tileLength < static_cast<tmsize_t>(byteTileWidth))
            return false;
        std::unique_ptr<unsigned char[]> tile(
            new (std::nothrow) unsigned char[static_cast<std::size_t>(tileBytes)]);
        if (!tile) return false;
        for (std::uint32_t y = 0; y < height; y += tileLength)
            for (std::uint32_t x = 0; x < width; x += tileWidth) {
                if (TIFFReadTile(t, tile.get(), x, y, 0, 0) < 0) return false;
                const std::uint32_t lines = std::min(tileLength, height - y);
                const std::uint32_t byteOffset = mono ? x / 8 : x * bytesPerPixel;
                const std::uint32_t bytes = std::min(byteTileWidth, byteWidth - byteOffset);
                for (std::uint32_t i = 0; i < lines; ++i)
                    std::memcpy(img.scanLine(static_cast<int>(y + i)) + byteOffset,
                                tile.get() + static_cast<std::size_t>(i) * byteTileWidth, bytes);
            }
    } else {
        if (img.bytesPerLine() < TIFFScanlineSize(t)) return false;
        for (std::uint32_t y = 0; y < height; ++y)
            if (TIFFReadScanline(t, img.scanLine(static_cast<int>(y)), y, 0) < 0) return false;
    }
    if (img.format() == QImage::Format_RGBX64) {
        // Three 16-bit samples a pixel spread to four, the fourth opaque,
        // from the end of the row back so that nothing is overwritten
        // before it has moved.
        for (std::uint32_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint16_t*>(img.scanLine(static_cast<int>(y)));
            for (std::int64_t x = static_cast<std::int64_t>(width) - 1; x >= 0; --x) {
                row[x * 4 + 3] = 0xffff;
                row[x * 4 + 2] = row[x * 3 + 2];
                row[x * 4 + 1] = row[x * 3 + 1];
                row[x * 4 + 0] = row[x * 3 + 0];
            }
        }
    }
    return true;
}

// libtiff's RGBA raster: red, green, blue and alpha bytes a pixel, the
// colours premultiplied when there is an alpha sample. RGBX8888 takes it as
// it is; the ARGB32 formats want each pixel's red and blue swapped.
bool readRaster(TIFF* t, const Header& h, QImage& img) {
    auto* px = reinterpret_cast<std::uint32_t*>(img.bits());
    if (!TIFFReadRGBAImageOriented(t, h.width, h.height, px, h.rasterOrientation, 1)) return false;
    const std::size_t n = static_cast<std::size_t>(h.width) * h.height;
    if (img.format() == QImage::Format_RGBX8888) {
        // A grey picture with an alpha sample leaves it in the fourth byte.
        if (h.samples == 2)
            for (std::size_t i = 0; i < n; ++i) px[i] |= 0xff000000u;
        return true;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = px[i];
        px[i] = (p & 0xff00ff00u) | ((p & 0x00ff0000u) >> 16) | ((p & 0x000000ffu) << 16);
    }
    return true;
}

// libtiff reading through the decoding from several threads at once: the
// end of the file and a read error are kept for the decoder to hand on.
struct SharedTiffFile {
    const Decoding* d;
    qint64 pos = 0;
    bool end = false;
    int error = 0;
};

tsize_t sharedRead(thandle_t h, tdata_t data, tsize_t size) {
    auto* f = static_cast<SharedTiffFile*>(h);
    const ssize_t n =
        f->d->readShared(data, static_cast<std::size_t>(size), f->pos, f->end, f->error);
    if (n > 0) f->pos += n;
    return n;
}
toff_t sharedSeek(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<SharedTiffFile*>(h);
    f->pos = soughtPosition(f->pos, offset, whence, f->d->fileSize());
    return static_cast<toff_t>(f->pos);
}
toff_t sharedSize(thandle_t h) {
    return static_cast<toff_t>(static_cast<SharedTiffFile*>(h)->d->fileSize());
}

// The rows a strip holds (the last may hold fewer), and how many strips
// the picture's rows take.
std::uint32_t rowsPerStripOf(TIFF* t, std::uint32_t height) {
    std::uint32_t rows = 0;
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rows);
    return std::clamp<std::uint32_t>(rows, 1, std::max<std::uint32_t>(height, 1));
}
std::uint32_t stripsOf(TIFF* t, std::uint32_t height) {
    return height == 0 ? 0 : (height - 1) / rowsPerStripOf(t, height) + 1;
}

// 8-bit RGB, three samples a pixel side by side, in strips of one of the
// plain codings, read in its own orientation: libtiff's raster of it is
// each pixel's samples with an opaque fourth byte, row by row as stored.
bool plainRgbStrips(TIFF* t, const Header& h) {
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    const bool plainCoding = compression == COMPRESSION_NONE || compression == COMPRESSION_LZW ||
                             compression == COMPRESSION_ADOBE_DEFLATE ||
                             compression == COMPRESSION_DEFLATE ||
                             compression == COMPRESSION_PACKBITS;
    return h.photometric == PHOTOMETRIC_RGB && h.bits == 8 && h.samples == 3 &&
           h.planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(t) && plainCoding &&
           orientation == h.rasterOrientation && TIFFNumberOfStrips(t) >= stripsOf(t, h.height);
}

// What one band of strips left: libtiff's messages, an early end, a read
// error, a failure.
struct BandOutcome {
    QStringList reports;
    bool end = false;
    int error = 0;
    bool failed = false;
};

// One band of strips decoded into the picture's rows (`width` x `height`
// pixels from `pixels`, rows `width` words apart), through a TIFF handle
// of its own.
void decodeStripBand(const Decoding& d, std::uint32_t firstStrip, std::uint32_t endStrip,
                     std::uint32_t rowsPerStrip, std::uint32_t* pixels, std::size_t width,
                     std::uint32_t height, BandOutcome& out) {
    const ImageIoReports messages;
    SharedTiffFile file{&d};
    TiffHandle t(TIFFClientOpen("tiff", "rm", &file, sharedRead, tiffWrite, sharedSeek, tiffClose,
                                sharedSize, tiffMap, tiffUnmap));
    // The directory was read (and its messages and early ends counted)
    // when the file was opened first; only the strips' reading counts here.
    const qsizetype directoryReports = messages.reports().size();
    file.end = false;
    out.failed = !t;
    if (t) {
        const tmsize_t rowBytes = TIFFScanlineSize(t.get());
        std::unique_ptr<unsigned char[]> strip;
        if (rowBytes >= static_cast<tmsize_t>(width * 3))
            strip.reset(new (
                std::nothrow) unsigned char[static_cast<std::size_t>(rowBytes) * rowsPerStrip]);
        out.failed = !strip;
        for (std::uint32_t s = firstStrip; s < endStrip && !out.failed; ++s) {
            const std::uint32_t y0 = s * rowsPerStrip;
            const std::uint32_t rows = std::min(rowsPerStrip, height - y0);
            if (TIFFReadEncodedStrip(t.get(), s, strip.get(), rowBytes * rows) < 0) {
                out.failed = true;
                break;
            }
            for (std::uint32_t r = 0; r < rows; ++r) {
                const unsigned char* in = strip.get() + static_cast<std::size_t>(rowBytes) * r;
                auto* px = pixels + (y0 + r) * width;
                for (std::size_t x = 0; x < width; ++x, in += 3)
                    px[x] = in[0] | (std::uint32_t{in[1]} << 8) | (std::uint32_t{in[2]} << 16) |
                            0xff000000u;
            }
        }
    }
    out.reports = messages.reports().mid(directoryReports);
    out.end = file.end;
    out.error = file.error;
}

// The strips of a plain RGB picture in bands on the executor's threads.
// Every band's messages, early end and read error count for the whole
// file, in the order of the strips, as when it is read in one pass.
bool readRgbStrips(TIFF* t, Decoding& d, QImage& img) {
    const auto height = static_cast<std::uint32_t>(img.height());
    const std::uint32_t rowsPerStrip = rowsPerStripOf(t, height);
    const std::uint32_t strips = stripsOf(t, height);
    // Bands of at least a few strips and 256 rows, at most 16.
    const std::uint32_t perBand =
        std::max({(strips + 15) / 16, (256 + rowsPerStrip - 1) / rowsPerStrip, std::uint32_t{1}});
    const std::uint32_t bands = (strips - 1) / perBand + 1;
    std::vector<BandOutcome> outcomes(bands);
    // The rows as one block, taken once: the picture is not touched from
    // the threads.
    auto* pixels = reinterpret_cast<std::uint32_t*>(img.bits());
    const auto width = static_cast<std::size_t>(img.width());
    parallelForEach(bands, [&](std::size_t band) {
        const auto first = static_cast<std::uint32_t>(band) * perBand;
        decodeStripBand(d, first, std::min(strips, first + perBand), rowsPerStrip, pixels, width,
                        height, outcomes[band]);
    });
    bool ok = true;
    int error = 0;
    for (const BandOutcome& o : outcomes) {
        for (const QString& m : o.reports) ImageIoReports::collect(m);
        if (o.end) d.noteEnd();
        if (o.error && !error) error = o.error;
        if (o.failed) ok = false;
        // A failed band ends the reading, as one pass stops at its strip.
        if (!ok || error) break;
    }
    if (error) {
        d.readFailed(error);
        return false;
    }
    return ok;
}

// RGB pictures whose channels are stored in separate planes: libtiff's
// RGBA reading makes them, in the file's own orientation.
QImage decodeSeparatePlanes(TIFF* t, Decoding& d, const Header& h) {
    if (!d.admit(h.width, h.height)) return {};
    std::uint16_t orientation = 1;
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    QImage img =
        newPicture(static_cast<int>(h.width), static_cast<int>(h.height),
                   h.samples > 3 ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
    if (img.isNull()) return d.outOfMemory();
    if (!TIFFReadRGBAImageOriented(t, h.width, h.height,
                                   reinterpret_cast<std::uint32_t*>(img.bits()), orientation, 1))
        return {};
    return img;
}

}  // namespace

QImage decodeTiff(Decoding& d) {
    routeTiffMessages();
    TiffFile file{&d, 0};
    TiffHandle t(TIFFClientOpen("tiff", "rm", &file, tiffRead, tiffWrite, tiffSeek, tiffClose,
                                tiffSize, tiffMap, tiffUnmap));
    // A directory that cannot be read because the file ends inside it: the
    // data ends early.
    const auto unreadable = [&] {
        if (file.shortRead) d.noteEnd();
        return QImage();
    };
    if (!t) return unreadable();
    Header h;
    if (!TIFFGetField(t.get(), TIFFTAG_IMAGEWIDTH, &h.width) ||
        !TIFFGetField(t.get(), TIFFTAG_IMAGELENGTH, &h.height) ||
        !TIFFGetField(t.get(), TIFFTAG_PHOTOMETRIC, &h.photometric))
        return unreadable();
    std::uint16_t value = 0;
    if (TIFFGetField(t.get(), TIFFTAG_BITSPERSAMPLE, &value)) h.bits = value;
    if (TIFFGetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, &value)) h.samples = value;
    if (TIFFGetField(t.get(), TIFFTAG_SAMPLEFORMAT, &value))
        h.floatingPoint = value == SAMPLEFORMAT_IEEEFP;
    if (TIFFGetField(t.get(), TIFFTAG_ORIENTATION, &value) && value >= 1 && value <= 8)
        h.rasterOrientation = value;
    TIFFGetFieldDefaulted(t.get(), TIFFTAG_PLANARCONFIG, &h.planar);

    if (h.planar == PLANARCONFIG_SEPARATE && h.samples >= 3 && h.photometric == PHOTOMETRIC_RGB)
        return decodeSeparatePlanes(t.get(), d, h);

    // Reading the directory may have looked past the file's end; only the
    // pixels' reading counts.
    d.forgetEnd();
    const Layout layout = layoutOf(t.get(), h);
    if (layout.viaQt) {
        t.reset();
        return decodeWithQtReader(d, "tiff");
    }
    constexpr auto kMaxSide = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
    if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide) return {};
    if (!d.admit(h.width, h.height)) return {};
    const int w = static_cast<int>(h.width);
    const int hgt = static_cast<int>(h.height);
    QImage img = newPicture(w, hgt, layout.format);
    if (img.isNull()) return d.outOfMemory();
    // A tile larger than the whole picture is damage, refused before libtiff
    // spends time on it.
    if (TIFFIsTiled(t.get()) &&
        TIFFTileSize64(t.get()) > static_cast<std::uint64_t>(img.sizeInBytes()))
        return {};
    if (layout.raster) {
        const bool read = img.format() == QImage::Format_RGBX8888 && plainRgbStrips(t.get(), h)
                              ? readRgbStrips(t.get(), d, img)
                              : readRaster(t.get(), h, img);
        if (!read) return {};
        return img;
    }
    if ((img.format() == QImage::Format_Mono || img.format() == QImage::Format_Indexed8) &&
        !setColorTable(t.get(), h, img))
        return {};
    if (!readStoredSamples(t.get(), h, img)) return {};
    return img;
}

}  // namespace zolvik
