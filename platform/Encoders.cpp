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
}

#include "platform/Canvas.h"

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

}  // namespace zolvik
