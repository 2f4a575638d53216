// JPEG through libjpeg-turbo, decoded straight into the canvas's byte
// order (red, green, blue, then an opaque byte: QImage's RGBX8888).
#include <csetjmp>

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include <QImage>

extern "C" {
#include <jpeglib.h>
}

#include "platform/Decoding.h"

namespace zolvik {

namespace {

// Far above any camera's or web page's progressive file (those have about
// ten scans); each scan makes the decoder walk the whole picture again.
constexpr int kMaxScans = 100;
constexpr std::size_t kReadChunk = std::size_t{1} << 16;

struct Errors : jpeg_error_mgr {
    std::jmp_buf jump;
    Decoding* decoding;
    bool tooManyScans;
};

struct Source : jpeg_source_mgr {
    Decoding* decoding;
    qint64 at;
    JOCTET buffer[kReadChunk];
};

void report(j_common_ptr c) {
    char text[JMSG_LENGTH_MAX];
    c->err->format_message(c, text);
    static_cast<Errors*>(c->err)->decoding->report(QString::fromLocal8Bit(text));
}

[[noreturn]] void errorExit(j_common_ptr c) {
    report(c);
    std::longjmp(static_cast<Errors*>(c->err)->jump, 1);
}

// Warnings (level -1: corrupt data, a premature end) are the library's
// word that the picture is damaged; trace messages are dropped.
void emitMessage(j_common_ptr c, int level) {
    if (level < 0) report(c);
}

void outputMessage(j_common_ptr c) {
    report(c);
}

void progress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > kMaxScans) {
        auto* errors = static_cast<Errors*>(c->err);
        errors->tooManyScans = true;
        std::longjmp(errors->jump, 1);
    }
}

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr c) {
    auto* src = static_cast<Source*>(c->src);
    const ssize_t n = src->decoding->readSome(src->buffer, sizeof src->buffer, src->at);
    if (n <= 0) {
        // The end of the data (noted by readSome): a fake end-of-image
        // marker, as the library advises; the picture is refused later.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        src->next_input_byte = src->buffer;
        src->bytes_in_buffer = 2;
        return TRUE;
    }
    src->at += n;
    src->next_input_byte = src->buffer;
    src->bytes_in_buffer = static_cast<std::size_t>(n);
    return TRUE;
}

void skipInput(j_decompress_ptr c, long count) {
    auto* src = static_cast<Source*>(c->src);
    if (count <= 0) return;
    const auto n = static_cast<std::size_t>(count);
    if (n <= src->bytes_in_buffer) {
        src->next_input_byte += n;
        src->bytes_in_buffer -= n;
        return;
    }
    src->at += static_cast<qint64>(n - src->bytes_in_buffer);
    src->bytes_in_buffer = 0;
}

void termSource(j_decompress_ptr) {}

// The steps the library may leave by longjmp: nothing here needs
// destroying when it does (the picture lives in the caller).
__attribute__((noinline)) bool decodeSteps(j_decompress_ptr c, Decoding* d, QImage* out) {
    jpeg_read_header(c, TRUE);
    // Arithmetic coding can honestly hold any number of pixels in few
    // bytes; Huffman coding cannot.
    if (!d->admit(c->image_width, c->image_height, !c->arith_code)) return false;
    const bool cmyk = c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK;
    if (cmyk) {
        c->out_color_space = JCS_CMYK;
    } else if (c->num_components == 1 || c->num_components == 3) {
        c->out_color_space = JCS_EXT_RGBA;
    } else {
        return false;
    }
    jpeg_calc_output_dimensions(c);
    if (static_cast<int>(c->output_width) != out->width() ||
        static_cast<int>(c->output_height) != out->height()) {
        *out = newPicture(static_cast<int>(c->output_width), static_cast<int>(c->output_height),
                          QImage::Format_RGBX8888);
        if (out->isNull()) {
            d->outOfMemory();
            return false;
        }
    }
    const JSAMPROW scratch = cmyk ? static_cast<JSAMPROW>((*c->mem->alloc_small)(
                                        reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                        static_cast<std::size_t>(c->output_width) * 4))
                                  : nullptr;
    jpeg_start_decompress(c);
    uchar* const bits = out->bits();
    const qsizetype stride = out->bytesPerLine();
    while (c->output_scanline < c->output_height) {
        uchar* line = bits + static_cast<qsizetype>(c->output_scanline) * stride;
        if (!cmyk) {
            JSAMPROW rows[1] = {line};
            jpeg_read_scanlines(c, rows, 1);
            continue;
        }
        // Inverted CMYK, as Adobe's programs write it: each colour
        // channel times the black channel.
        JSAMPROW rows[1] = {scratch};
        jpeg_read_scanlines(c, rows, 1);
        const JSAMPLE* in = scratch;
        for (JDIMENSION x = 0; x < c->output_width; ++x, in += 4, line += 4) {
            const int k = in[3];
            line[0] = static_cast<uchar>(k * in[0] / 255);
            line[1] = static_cast<uchar>(k * in[1] / 255);
            line[2] = static_cast<uchar>(k * in[2] / 255);
            line[3] = 0xFF;
        }
    }
    jpeg_finish_decompress(c);
    return true;
}

bool decodeGuarded(j_decompress_ptr c, Errors* errors, Decoding* d, QImage* out) {
    if (setjmp(errors->jump)) return false;
    return decodeSteps(c, d, out);
}

}  // namespace

QImage decodeJpeg(Decoding& d) {
    jpeg_decompress_struct c;
    Errors errors;
    jpeg_std_error(&errors);
    errors.error_exit = errorExit;
    errors.emit_message = emitMessage;
    errors.output_message = outputMessage;
    errors.decoding = &d;
    errors.tooManyScans = false;
    c.err = &errors;
    jpeg_create_decompress(&c);
    jpeg_progress_mgr monitor{};
    monitor.progress_monitor = progress;
    c.progress = &monitor;

    auto* src = static_cast<Source*>(
        (*c.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&c), JPOOL_PERMANENT, sizeof(Source)));
    src->init_source = initSource;
    src->fill_input_buffer = fillInput;
    src->skip_input_data = skipInput;
    src->resync_to_restart = jpeg_resync_to_restart;
    src->term_source = termSource;
    src->bytes_in_buffer = 0;
    src->next_input_byte = nullptr;
    src->decoding = &d;
    src->at = 0;
    c.src = src;

    QImage img;
    const bool ok = decodeGuarded(&c, &errors, &d, &img);
    jpeg_destroy_decompress(&c);
    if (errors.tooManyScans)
        return d.damaged(
            QStringLiteral("more than %1 scans").arg(kMaxScans),
            QCoreApplication::translate("Messages", "più di %1 scansioni").arg(kMaxScans));
    if (!ok) return {};
    return img;
}

}  // namespace zolvik
