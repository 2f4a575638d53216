// JPEG and PNG straight from the canvas's rows. A canvas pixel is the
// colour number 0x00BBGGRR, that is the bytes red, green, blue and a zero
// byte: libjpeg-turbo reads such rows as JCS_EXT_RGBX and libpng with a
// filler byte after the colour, so neither needs a converted copy.
#include "platform/Encoders.h"

#include <csetjmp>
#include <cstdio>

#include <QImage>
#include <cmath>

extern "C" {
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
}

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Parallel.h"

namespace zolvik {

namespace {

// Bytes handed to the device at a time.
constexpr std::size_t kOutChunk = std::size_t{1} << 16;
// Rows handed to the encoder per call.
constexpr int kRowsPerCall = 16;

// The density a fresh QImage carries (from the screen, or Qt's default
// without one): the files record it as Qt's writers did.
struct Density {
    int xPerMeter;
    int yPerMeter;
};
Density freshImageDensity() {
    const QImage probe(1, 1, QImage::Format_RGB32);
    return {probe.dotsPerMeterX(), probe.dotsPerMeterY()};
}

unsigned char* rowOf(const Canvas& canvas, int y) {
    // The encoders only read the rows; their interfaces take them unqualified.
    return reinterpret_cast<unsigned char*>(const_cast<Color*>(canvas.pixels().data()) +
                                            static_cast<std::size_t>(y) * canvas.width());
}

// ---- JPEG

struct JpegErrors : jpeg_error_mgr {
    std::jmp_buf jump;
    bool writeFailed;
    char text[JMSG_LENGTH_MAX];
};

struct JpegSink : jpeg_destination_mgr {
    QIODevice* out;
    JOCTET buffer[kOutChunk];
};

[[noreturn]] void jpegErrorExit(j_common_ptr c) {
    auto* errors = static_cast<JpegErrors*>(c->err);
    c->err->format_message(c, errors->text);
    std::longjmp(errors->jump, 1);
}

void jpegNoMessage(j_common_ptr, int) {}

void jpegInitSink(j_compress_ptr c) {
    auto* sink = static_cast<JpegSink*>(c->dest);
    sink->next_output_byte = sink->buffer;
    sink->free_in_buffer = sizeof sink->buffer;
}

void jpegFlush(j_compress_ptr c, std::size_t bytes) {
    auto* sink = static_cast<JpegSink*>(c->dest);
    if (sink->out->write(reinterpret_cast<const char*>(sink->buffer), static_cast<qint64>(bytes)) !=
        static_cast<qint64>(bytes)) {
        auto* errors = static_cast<JpegErrors*>(c->err);
        errors->writeFailed = true;
        std::longjmp(errors->jump, 1);
    }
}

boolean jpegEmpty(j_compress_ptr c) {
    jpegFlush(c, kOutChunk);
    jpegInitSink(c);
    return TRUE;
}

void jpegTermSink(j_compress_ptr c) {
    auto* sink = static_cast<JpegSink*>(c->dest);
    jpegFlush(c, kOutChunk - sink->free_in_buffer);
}

// Dots per inch when the density is nearer a whole number of them than of
// dots per centimetre, as the JFIF header can only hold whole numbers.
void setJpegDensity(j_compress_ptr c, Density d) {
    const double xInch = d.xPerMeter * 2.54 / 100.0;
    const double yInch = d.yPerMeter * 2.54 / 100.0;
    const double xCm = d.xPerMeter / 100.0;
    const double yCm = d.yPerMeter / 100.0;
    const double offInch =
        std::abs(xInch - std::round(xInch)) + std::abs(yInch - std::round(yInch));
    const double offCm = (std::abs(xCm - std::round(xCm)) + std::abs(yCm - std::round(yCm))) * 2.54;
    if (offInch < offCm) {
        c->density_unit = 1;
        c->X_density = static_cast<UINT16>(std::round(xInch));
        c->Y_density = static_cast<UINT16>(std::round(yInch));
    } else {
        c->density_unit = 2;
        c->X_density = static_cast<UINT16>((d.xPerMeter + 50) / 100);
        c->Y_density = static_cast<UINT16>((d.yPerMeter + 50) / 100);
    }
}

__attribute__((noinline)) void jpegSteps(j_compress_ptr c, const Canvas& canvas, int quality,
                                         Density density) {
    c->image_width = static_cast<JDIMENSION>(canvas.width());
    c->image_height = static_cast<JDIMENSION>(canvas.height());
    c->input_components = 4;
    c->in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(c);
    setJpegDensity(c, density);
    jpeg_set_quality(c, quality >= 0 ? std::min(quality, 100) : 75, TRUE);
    jpeg_start_compress(c, TRUE);
    JSAMPROW rows[kRowsPerCall];
    while (c->next_scanline < c->image_height) {
        const int first = static_cast<int>(c->next_scanline);
        const int n = std::min<int>(kRowsPerCall, canvas.height() - first);
        for (int i = 0; i < n; ++i) rows[i] = rowOf(canvas, first + i);
        jpeg_write_scanlines(c, rows, static_cast<JDIMENSION>(n));
    }
    jpeg_finish_compress(c);
}

bool jpegGuarded(j_compress_ptr c, JpegErrors* errors, const Canvas& canvas, int quality,
                 Density density) {
    if (setjmp(errors->jump)) return false;
    jpegSteps(c, canvas, quality, density);
    return true;
}

// ---- PNG

struct PngState {
    QIODevice* out;
    bool writeFailed = false;
    char text[256] = {};
};

[[noreturn]] void pngError(png_structp png, png_const_charp message) {
    auto* s = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(s->text, sizeof s->text, "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* s = static_cast<PngState*>(png_get_io_ptr(png));
    if (s->out->write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
        static_cast<qint64>(size)) {
        s->writeFailed = true;
        png_longjmp(png, 1);
    }
}

void pngFlush(png_structp) {}

// The zlib level: the compression figure (0..100) or, without one, 100 -
// quality, mapped onto zlib's 0..9; -1 leaves libpng's default.
int pngLevel(int quality, int compression) {
    if (compression >= 0)
        compression = std::min(compression, 100);
    else if (quality >= 0)
        compression = 100 - std::min(quality, 100);
    return compression >= 0 ? compression * 9 / 91 : -1;
}

__attribute__((noinline)) void pngSteps(png_structp png, png_infop info, const Canvas& canvas,
                                        int level, Density density) {
    if (level >= 0) png_set_compression_level(png, level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()),
                 static_cast<png_uint_32>(canvas.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (density.xPerMeter > 0 || density.yPerMeter > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(density.xPerMeter),
                     static_cast<png_uint_32>(density.yPerMeter), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    png_set_packing(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_bytep rows[kRowsPerCall];
    for (int first = 0; first < canvas.height(); first += kRowsPerCall) {
        const int n = std::min(kRowsPerCall, canvas.height() - first);
        for (int i = 0; i < n; ++i) rows[i] = rowOf(canvas, first + i);
        png_write_rows(png, rows, static_cast<png_uint_32>(n));
    }
    png_write_end(png, info);
}

bool pngGuarded(png_structp png, png_infop info, const Canvas& canvas, int level, Density density) {
    if (setjmp(png_jmpbuf(png))) return false;
    pngSteps(png, info, canvas, level, density);
    return true;
}

// ---- TIFF

// A TIFF file in memory, for libtiff's client procedures.
// Writes inside [holeBegin, holeEnd) are dropped (the strips, written to
// the file from their own buffers); the bytes after the hole are kept
// moved down by its length.
struct MemoryTiff {
    QByteArray* bytes;
    qint64 pos = 0;
    bool discard = false;  // later writes are dropped (a strip taken out)
    qint64 holeBegin = 0, holeEnd = 0;
    qint64 end = 0;  // the file's length, the hole included
    char error[256] = {};
};

tsize_t tiffNoRead(thandle_t, tdata_t, tsize_t) {
    return -1;
}

tsize_t tiffWrite(thandle_t h, tdata_t data, tsize_t size) {
    auto* f = static_cast<MemoryTiff*>(h);
    if (f->discard) return size;
    const qint64 begin = f->pos;
    const qint64 end = begin + size;
    f->pos = end;
    f->end = std::max(f->end, end);
    const qint64 hole = f->holeEnd - f->holeBegin;
    // Hole writes are whole strips; the rest lies before or after it.
    if (hole > 0 && begin >= f->holeBegin && end <= f->holeEnd) return size;
    const qint64 at = hole > 0 && begin >= f->holeEnd ? begin - hole : begin;
    const qint64 old = f->bytes->size();
    if (at + size > old) {
        f->bytes->resize(static_cast<qsizetype>(at + size));
        if (at > old)  // a gap left by a seek reads as zeros
            std::memset(f->bytes->data() + old, 0, static_cast<std::size_t>(at - old));
    }
    std::memcpy(f->bytes->data() + at, data, static_cast<std::size_t>(size));
    return size;
}

toff_t tiffSeek(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<MemoryTiff*>(h);
    const auto o = static_cast<qint64>(offset);
    if (whence == SEEK_SET)
        f->pos = o;
    else if (whence == SEEK_CUR)
        f->pos += o;
    else
        f->pos = f->end + o;
    return static_cast<toff_t>(f->pos);
}

int tiffClose(thandle_t) {
    return 0;
}

toff_t tiffSize(thandle_t h) {
    return static_cast<toff_t>(static_cast<MemoryTiff*>(h)->end);
}

int tiffMessage(TIFF*, void* user, const char* module, const char* format, va_list args) {
    auto* f = static_cast<MemoryTiff*>(user);
    if (f->error[0] == '\0') {
        const int n = std::snprintf(f->error, sizeof f->error, "%s: ", module ? module : "TIFF");
        if (n > 0 && static_cast<std::size_t>(n) < sizeof f->error)
            std::vsnprintf(f->error + n, sizeof f->error - static_cast<std::size_t>(n), format,
                           args);
    }
    return 1;  // handled here, never printed
}

int tiffWarningDropped(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

TIFF* openMemoryTiff(MemoryTiff& f) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffMessage, &f);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffWarningDropped, &f);
    TIFF* t = TIFFClientOpenExt("picture", "w", &f, tiffNoRead, tiffWrite, tiffSeek, tiffClose,
                                tiffSize, nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
    return t;
}

// The tags of a 24-bit RGB picture of w x `rows` in strips of `perStrip`.
bool setPictureTags(TIFF* t, int w, int rows, int perStrip, bool lzw) {
    return TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w) && TIFFSetField(t, TIFFTAG_IMAGELENGTH, rows) &&
           TIFFSetField(t, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE) &&
           TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
           TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
           TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3) &&
           TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8) &&
           TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, perStrip);
}

// Row y of the canvas as RGB bytes.
void rgbRow(const Canvas& canvas, int y, unsigned char* out) {
    const int w = canvas.width();
    const Color* in = canvas.pixels().data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x, out += 3) {
        const auto c = static_cast<std::uint32_t>(in[x]);
        out[0] = static_cast<unsigned char>(c);
        out[1] = static_cast<unsigned char>(c >> 8);
        out[2] = static_cast<unsigned char>(c >> 16);
    }
}

}  // namespace

bool encodeJpeg(const Canvas& canvas, int quality, QIODevice& out, QString& error) {
    const Density density = freshImageDensity();
    jpeg_compress_struct c;
    JpegErrors errors;
    jpeg_std_error(&errors);
    errors.error_exit = jpegErrorExit;
    errors.emit_message = jpegNoMessage;
    errors.writeFailed = false;
    errors.text[0] = '\0';
    c.err = &errors;
    jpeg_create_compress(&c);
    auto* sink = static_cast<JpegSink*>((*c.mem->alloc_large)(reinterpret_cast<j_common_ptr>(&c),
                                                              JPOOL_PERMANENT, sizeof(JpegSink)));
    sink->init_destination = jpegInitSink;
    sink->empty_output_buffer = jpegEmpty;
    sink->term_destination = jpegTermSink;
    sink->out = &out;
    c.dest = sink;
    const bool ok = jpegGuarded(&c, &errors, canvas, quality, density);
    jpeg_destroy_compress(&c);
    if (!ok && !errors.writeFailed) error = QString::fromLocal8Bit(errors.text);
    return ok;
}

bool encodePng(const Canvas& canvas, int quality, int compression, QIODevice& out, QString& error) {
    const Density density = freshImageDensity();
    PngState state;
    state.out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, pngError, pngWarning);
    if (!png) {
        error = QStringLiteral("not enough memory for the PNG encoder");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = QStringLiteral("not enough memory for the PNG encoder");
        return false;
    }
#ifdef PNG_BENIGN_ERRORS_SUPPORTED
    png_set_benign_errors(png, 1);
#endif
    png_set_write_fn(png, &state, pngWrite, pngFlush);
    const bool ok = pngGuarded(png, info, canvas, pngLevel(quality, compression), density);
    png_destroy_write_struct(&png, &info);
    if (!ok && !state.writeFailed) error = QString::fromLocal8Bit(state.text);
    return ok;
}

bool encodeTiff(const Canvas& canvas, int compression, QIODevice& out, QString& error) {
    const int w = canvas.width();
    const int h = canvas.height();
    const bool lzw = compression != 0;
    const Density density = freshImageDensity();
    // Strips of about 4 MiB, as libtiff rounds them for this row size.
    const qint64 rowBytes = static_cast<qint64>(w) * 3;
    const auto wanted =
        static_cast<uint32_t>(std::clamp<qint64>((qint64{4} << 20) / rowBytes, 1, UINT32_MAX));
    int perStrip = 0;
    {
        QByteArray scratch;
        MemoryTiff f{&scratch};
        TIFF* t = openMemoryTiff(f);
        if (!t || !setPictureTags(t, w, h, 1, lzw)) {
            if (t) TIFFClose(t);
            error = QString::fromLocal8Bit(f.error);
            return false;
        }
        // Not lowered to the picture's height: the tag keeps libtiff's figure.
        perStrip = static_cast<int>(
            std::min<uint32_t>(TIFFDefaultStripSize(t, wanted), static_cast<uint32_t>(INT_MAX)));
        TIFFClose(t);
    }
    const int strips = static_cast<int>((static_cast<qint64>(h) + perStrip - 1) / perStrip);

    // Every strip coded on its own, as the only strip of a picture of its
    // rows: the coder starts afresh at every strip, so its bytes are those
    // of the strip in the whole file.
    std::vector<QByteArray> coded(static_cast<std::size_t>(strips));
    std::atomic<bool> failed{false};
    parallelForEach(static_cast<std::size_t>(strips), [&](std::size_t s) {
        if (failed.load(std::memory_order_relaxed)) return;
        const int first = static_cast<int>(s) * perStrip;
        const int rows = std::min(perStrip, h - first);
        QByteArray& file = coded[s];
        MemoryTiff f{&file};
        TIFF* t = openMemoryTiff(f);
        std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes));
        bool ok = t && setPictureTags(t, w, rows, rows, lzw);
        for (int y = 0; ok && y < rows; ++y) {
            rgbRow(canvas, first + y, row.data());
            ok = TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) == 1;
        }
        ok = ok && TIFFFlushData(t) != 0;
        uint64_t* offsets = nullptr;
        uint64_t* counts = nullptr;
        ok = ok && TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets) &&
             TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts) && offsets && counts &&
             offsets[0] + counts[0] <= static_cast<uint64_t>(file.size());
        if (ok) {
            // The strip alone: the header before it goes, the directory
            // written at the close is dropped.
            file.truncate(static_cast<qsizetype>(offsets[0] + counts[0]));
            file.remove(0, static_cast<qsizetype>(offsets[0]));
            f.discard = true;
        }
        if (t) TIFFClose(t);
        if (!ok) failed = true;
    });
    if (failed) {
        error = QStringLiteral("the TIFF encoder failed");
        return false;
    }

    // The file: the header, the strips in order, the directory. libtiff
    // lays it out with the strips' place left as a hole, which is filled
    // from the strips' own buffers on the way out.
    qint64 total = 0;
    for (const QByteArray& c : coded) total += c.size();
    QByteArray rest;
    MemoryTiff f{&rest};
    constexpr qint64 kHeader = 8;
    f.holeBegin = kHeader;
    f.holeEnd = kHeader + total;
    TIFF* t = openMemoryTiff(f);
    bool ok = t && setPictureTags(t, w, h, perStrip, lzw);
    if (ok && density.xPerMeter % 100 == 0 && density.yPerMeter % 100 == 0) {
        ok = TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER) &&
             TIFFSetField(t, TIFFTAG_XRESOLUTION, density.xPerMeter / 100.0) &&
             TIFFSetField(t, TIFFTAG_YRESOLUTION, density.yPerMeter / 100.0);
    } else if (ok) {
        // Whole dots per inch, as QImage rounds its logical resolution.
        const auto dpi = [](int perMeter) {
            return static_cast<float>(std::lround(perMeter * 0.0254));
        };
        ok = TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
             TIFFSetField(t, TIFFTAG_XRESOLUTION, dpi(density.xPerMeter)) &&
             TIFFSetField(t, TIFFTAG_YRESOLUTION, dpi(density.yPerMeter));
    }
    ok = ok && TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    for (int s = 0; ok && s < strips; ++s) {
        QByteArray& c = coded[static_cast<std::size_t>(s)];
        ok = TIFFWriteRawStrip(t, static_cast<uint32_t>(s), c.data(), c.size()) == c.size();
    }
    if (t) {
        if (ok) ok = TIFFWriteDirectory(t) != 0;
        TIFFClose(t);
    }
    // Every strip went into the hole, at its start, in order.
    ok = ok && rest.size() >= kHeader;
    if (!ok) {
        error = f.error[0] ? QString::fromLocal8Bit(f.error)
                           : QStringLiteral("the TIFF encoder failed");
        return false;
    }
    if (out.write(rest.constData(), kHeader) != kHeader) return false;
    for (QByteArray& c : coded) {
        if (out.write(c) != c.size()) return false;
        c = QByteArray();
    }
    const qint64 tail = rest.size() - kHeader;
    return out.write(rest.constData() + kHeader, tail) == tail;
}

}  // namespace zolvik
