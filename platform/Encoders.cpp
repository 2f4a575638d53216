// JPEG, PNG, TIFF and WebP straight from the canvas's rows. A canvas pixel
// is the colour number 0x00BBGGRR, that is the bytes red, green, blue and a
// zero byte: libjpeg-turbo reads such rows as JCS_EXT_RGBX, so it needs no
// converted copy, and libwebp imports them as RGBX (the fourth byte is
// ignored, every pixel opaque); PNG and TIFF take RGB bytes, made a row at
// a time.
#include "platform/Encoders.h"

#include <csetjmp>
#include <cstdio>

#include <QImage>
#include <cmath>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>
}

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Executor.h"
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

// Rows first .. first + rows - 1 of the canvas as one JPEG (the whole
// canvas, or a band of it). A band is cut on MCU rows of 16, which holds
// only for 2 x 2 luminance sampling: a band's compression refuses any
// other.
__attribute__((noinline)) void jpegSteps(j_compress_ptr c, const Canvas& canvas, int first,
                                         int rows, int quality, Density density, bool band) {
    c->image_width = static_cast<JDIMENSION>(canvas.width());
    c->image_height = static_cast<JDIMENSION>(rows);
    c->input_components = 4;
    c->in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(c);
    setJpegDensity(c, density);
    jpeg_set_quality(c, quality >= 0 ? std::min(quality, 100) : 75, TRUE);
    if (band && (c->comp_info[0].h_samp_factor != 2 || c->comp_info[0].v_samp_factor != 2))
        ERREXIT(c, JERR_BAD_MCU_SIZE);
    jpeg_start_compress(c, TRUE);
    JSAMPROW at[kRowsPerCall];
    while (c->next_scanline < c->image_height) {
        const int done = static_cast<int>(c->next_scanline);
        const int n = std::min<int>(kRowsPerCall, rows - done);
        for (int i = 0; i < n; ++i) at[i] = rowOf(canvas, first + done + i);
        jpeg_write_scanlines(c, at, static_cast<JDIMENSION>(n));
    }
    jpeg_finish_compress(c);
}

bool jpegGuarded(j_compress_ptr c, JpegErrors* errors, const Canvas& canvas, int first, int rows,
                 int quality, Density density, bool band) {
    if (setjmp(errors->jump)) return false;
    jpegSteps(c, canvas, first, rows, quality, density, band);
    return true;
}

// A compressor whose errors come back through `errors` (longjmp, their
// text kept), its warnings dropped.
void createJpegCompressor(jpeg_compress_struct& c, JpegErrors& errors) {
    jpeg_std_error(&errors);
    errors.error_exit = jpegErrorExit;
    errors.emit_message = jpegNoMessage;
    errors.writeFailed = false;
    errors.text[0] = '\0';
    c.err = &errors;
    jpeg_create_compress(&c);
}

// ---- JPEG in bands
//
// A large picture is cut into bands of whole MCU rows, each compressed on
// the executor's threads as a JPEG of its own with the same settings. The
// file is the first band's headers with the whole height and a restart
// interval of one band (DRI), then the bands' entropy-coded data with a
// restart marker between each two, then EOI. A band starts on an MCU row
// and only the last one reaches the bottom edge, so every block has the
// coefficients one pass gives it: a decoder makes the same pixels. Only
// the DC prediction starts afresh at each marker.

// Pictures below this many pixels are compressed in one pass (the file is
// then Qt's byte for byte).
constexpr qint64 kJpegBandMinPixels = qint64{1} << 18;
// Bands per executor thread, so that a thread the system holds back
// delays a small share; and the fewest MCU rows in a band.
constexpr int kJpegBandsPerThread = 2;
constexpr int kJpegBandMinMcuRows = 4;

// How a picture is cut: `mcuRows` picture rows to an MCU row, `bandRows`
// rows to a band, `interval` MCUs to a band (the restart interval); one
// band when banding does not pay or cannot be expressed.
struct JpegBandPlan {
    int bands = 1;
    int bandRows = 0;
    unsigned interval = 0;
};

JpegBandPlan jpegBandPlan(const Canvas& canvas, int mcuWidth, int mcuHeight) {
    JpegBandPlan plan;
    const qint64 pixels = qint64{canvas.width()} * canvas.height();
    if (pixels < kJpegBandMinPixels || canvas.height() > 65535) return plan;
    const int mcusPerRow = (canvas.width() + mcuWidth - 1) / mcuWidth;
    const int mcuRows = (canvas.height() + mcuHeight - 1) / mcuHeight;
    const int wanted = static_cast<int>(std::min<std::size_t>(
        executorThreads() * kJpegBandsPerThread, static_cast<std::size_t>(mcuRows)));
    int perBand = std::max(kJpegBandMinMcuRows, (mcuRows + wanted - 1) / std::max(wanted, 1));
    perBand = std::min(perBand, 65535 / mcusPerRow);  // the DRI field is 16 bits
    if (perBand < 1) return plan;
    const int bands = (mcuRows + perBand - 1) / perBand;
    if (bands < 2) return plan;
    plan.bands = bands;
    plan.bandRows = perBand * mcuHeight;
    plan.interval = static_cast<unsigned>(perBand * mcusPerRow);
    return plan;
}

// A band's file in memory.
struct JpegBandSink : jpeg_destination_mgr {
    std::unique_ptr<JOCTET[]> bytes;
    std::size_t capacity = 0;
    std::size_t size = 0;  // when the band is done
};

void jpegBandInit(j_compress_ptr c) {
    auto* sink = static_cast<JpegBandSink*>(c->dest);
    sink->next_output_byte = sink->bytes.get();
    sink->free_in_buffer = sink->capacity;
}

boolean jpegBandGrow(j_compress_ptr c) {
    auto* sink = static_cast<JpegBandSink*>(c->dest);
    // Called when the buffer is full: all of it is taken.
    auto more = std::make_unique_for_overwrite<JOCTET[]>(2 * sink->capacity);
    std::memcpy(more.get(), sink->bytes.get(), sink->capacity);
    sink->next_output_byte = more.get() + sink->capacity;
    sink->free_in_buffer = sink->capacity;
    sink->bytes = std::move(more);
    sink->capacity *= 2;
    return TRUE;
}

void jpegBandTerm(j_compress_ptr c) {
    auto* sink = static_cast<JpegBandSink*>(c->dest);
    sink->size = sink->capacity - sink->free_in_buffer;
}

// Compresses band `band` into `sink`; throws with libjpeg's words.
void produceJpegBand(const Canvas& canvas, const JpegBandPlan& plan, std::size_t band, int quality,
                     Density density, JpegBandSink& sink) {
    const int first = static_cast<int>(band) * plan.bandRows;
    const int rows = std::min(plan.bandRows, canvas.height() - first);
    if (sink.capacity == 0) {
        // About a byte a pixel, which a photo at the default quality stays under.
        sink.capacity = std::max<std::size_t>(std::size_t{1} << 16,
                                              static_cast<std::size_t>(rows) * canvas.width());
        sink.bytes = std::make_unique_for_overwrite<JOCTET[]>(sink.capacity);
    }
    sink.size = 0;
    sink.init_destination = jpegBandInit;
    sink.empty_output_buffer = jpegBandGrow;
    sink.term_destination = jpegBandTerm;
    jpeg_compress_struct c;
    JpegErrors errors;
    createJpegCompressor(c, errors);
    c.dest = &sink;
    const bool ok = jpegGuarded(&c, &errors, canvas, first, rows, quality, density, true);
    jpeg_destroy_compress(&c);
    if (!ok) throw std::runtime_error(errors.text);
}

// Where a band's file has its parts: the headers before SOS, the SOF
// segment's height, the SOS segment, the entropy-coded data (up to EOI).
struct JpegBandParts {
    std::size_t sos = 0, sofHeight = 0, data = 0, end = 0;
};

JpegBandParts jpegBandParts(const JOCTET* b, std::size_t size) {
    JpegBandParts p;
    std::size_t at = 2;  // after SOI
    while (at + 4 <= size && b[at] == 0xFF) {
        const unsigned marker = b[at + 1];
        const std::size_t length = (std::size_t{b[at + 2]} << 8) | b[at + 3];
        if (marker == 0xC0 && at + 7 <= size) p.sofHeight = at + 5;
        if (marker == 0xDA) {
            p.sos = at;
            p.data = at + 2 + length;
            break;
        }
        at += 2 + length;
    }
    if (p.data == 0 || p.sofHeight == 0 || size < p.data + 2 || b[size - 2] != 0xFF ||
        b[size - 1] != 0xD9)
        throw std::runtime_error("unexpected layout of a JPEG band");
    p.end = size - 2;
    return p;
}

// Writes `n` bytes to `out`; false when it refuses them.
bool putAll(QIODevice& out, const void* bytes, std::size_t n) {
    return out.write(static_cast<const char*>(bytes), static_cast<qint64>(n)) ==
           static_cast<qint64>(n);
}

bool jpegInBands(const Canvas& canvas, const JpegBandPlan& plan, int quality, Density density,
                 QIODevice& out) {
    const auto bands = static_cast<std::size_t>(plan.bands);
    const std::size_t lanes = std::min(executorThreads(), bands);
    std::vector<JpegBandSink> ring(lanes + 2);
    OrderedPipeline pipeline(bands, ring.size(), lanes,
                             [&](std::size_t band, std::size_t slot, std::size_t) {
                                 produceJpegBand(canvas, plan, band, quality, density, ring[slot]);
                             });
    for (std::size_t band = 0; band < bands; ++band) {
        JpegBandSink& sink = ring[pipeline.waitReady(band)];
        JOCTET* b = sink.bytes.get();
        const JpegBandParts parts = jpegBandParts(b, sink.size);
        if (band == 0) {
            b[parts.sofHeight] = static_cast<JOCTET>(canvas.height() >> 8);
            b[parts.sofHeight + 1] = static_cast<JOCTET>(canvas.height() & 0xFF);
            const JOCTET dri[6] = {0xFF,
                                   0xDD,
                                   0x00,
                                   0x04,
                                   static_cast<JOCTET>(plan.interval >> 8),
                                   static_cast<JOCTET>(plan.interval & 0xFF)};
            if (!putAll(out, b, parts.sos) || !putAll(out, dri, sizeof dri) ||
                !putAll(out, b + parts.sos, parts.data - parts.sos))
                return false;
        } else {
            const JOCTET rst[2] = {0xFF, static_cast<JOCTET>(0xD0 + (band - 1) % 8)};
            if (!putAll(out, rst, sizeof rst)) return false;
        }
        if (!putAll(out, b + parts.data, parts.end - parts.data)) return false;
        pipeline.release(band);
    }
    const JOCTET eoi[2] = {0xFF, 0xD9};
    return putAll(out, eoi, sizeof eoi);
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

// ---- PNG
//
// The rows are filtered as libpng filters them by default: for each row
// the one of the five filters whose bytes, read as signed numbers, have the
// least sum of magnitudes (ties to the lower filter; the first row sees
// zeros above it; a picture of one row or one column tries only the
// filters that can differ there), deflated at the format table's zlib
// level with libpng's strategy and window. A picture whose filtered rows
// fit in one piece is one zlib stream fed as libpng feeds it, so its file
// is libpng's, byte for byte. A larger one is deflated in pieces of whole
// rows on the executor's threads: each piece a raw deflate that starts
// with the 32 KiB before it as its dictionary and ends on a byte boundary
// (a sync flush; the last piece ends the stream), so that the pieces in
// order make one valid zlib stream: the header, the pieces, the Adler-32
// of all the filtered bytes (combined from the pieces'). The pieces go into
// the file in order as they are done, in IDAT chunks of 8 KiB as libpng
// cuts them; the file holds the same filtered rows as libpng's.

// Filtered bytes a piece deflates, about (whole rows, at least one).
constexpr std::size_t kPngPieceBytes = std::size_t{256} << 10;
// The data of every IDAT chunk but the last.
constexpr std::size_t kIdatBytes = 8192;
// How far back deflate looks: a piece's dictionary.
constexpr std::size_t kWindowBytes = 32768;

enum PngFilter : unsigned char { kNone = 0, kSub = 1, kUp = 2, kAvg = 3, kPaeth = 4 };
constexpr unsigned kAllFilters = 0x1F;  // bit f: filter f may be chosen

// A filtered byte's weight in the choice: its magnitude as a signed byte.
inline std::uint32_t filterCost(int v) {
    const auto b = static_cast<std::uint32_t>(v & 0xFF);
    return b < 128 ? b : 256 - b;
}

inline int paethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Filters a row of `n` bytes, 3 to a pixel: `cur` and `prev` (the row
// above; zeros above the first) have 3 zero bytes before them. Writes the
// filter byte and the n filtered bytes to `out`.
void filterRow(const unsigned char* cur, const unsigned char* prev, std::size_t n, unsigned filters,
               unsigned char* out) {
    PngFilter best = kNone;
    if (filters != 1u << kNone) {
        std::uint32_t sums[5] = {};
        std::uint32_t none = 0, sub = 0, up = 0, avg = 0, paeth = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const int x = cur[i], a = cur[i - 3], b = prev[i], c = prev[i - 3];
            none += filterCost(x);
            sub += filterCost(x - a);
            up += filterCost(x - b);
            avg += filterCost(x - (a + b) / 2);
            paeth += filterCost(x - paethPredictor(a, b, c));
        }
        sums[kNone] = none;
        sums[kSub] = sub;
        sums[kUp] = up;
        sums[kAvg] = avg;
        sums[kPaeth] = paeth;
        std::uint32_t least = UINT32_MAX;
        for (unsigned f = kNone; f <= kPaeth; ++f)
            if ((filters & (1u << f)) != 0 && sums[f] < least) {
                least = sums[f];
                best = static_cast<PngFilter>(f);
            }
    }
    out[0] = best;
    unsigned char* o = out + 1;
    switch (best) {
        case kNone:
            std::memcpy(o, cur, n);
            break;
        case kSub:
            for (std::size_t i = 0; i < n; ++i)
                o[i] = static_cast<unsigned char>(cur[i] - cur[i - 3]);
            break;
        case kUp:
            for (std::size_t i = 0; i < n; ++i) o[i] = static_cast<unsigned char>(cur[i] - prev[i]);
            break;
        case kAvg:
            for (std::size_t i = 0; i < n; ++i)
                o[i] = static_cast<unsigned char>(cur[i] - (cur[i - 3] + prev[i]) / 2);
            break;
        case kPaeth:
            for (std::size_t i = 0; i < n; ++i)
                o[i] = static_cast<unsigned char>(cur[i] -
                                                  paethPredictor(cur[i - 3], prev[i], prev[i - 3]));
            break;
    }
}

// How a picture is filtered, deflated and cut into pieces.
struct PngPlan {
    int width = 0, height = 0;
    std::size_t rowBytes = 0;   // 3 a pixel
    std::size_t lineBytes = 0;  // a filtered row: the filter byte and the row
    unsigned filters = kAllFilters;
    int level = Z_DEFAULT_COMPRESSION;
    int strategy = Z_FILTERED;
    int rowsPerPiece = 0;
    std::size_t pieces = 0;
};

PngPlan pngPlan(const Canvas& canvas, int level) {
    PngPlan p;
    p.width = canvas.width();
    p.height = canvas.height();
    p.rowBytes = static_cast<std::size_t>(p.width) * 3;
    p.lineBytes = p.rowBytes + 1;
    if (p.height == 1) p.filters &= ~((1u << kUp) | (1u << kAvg) | (1u << kPaeth));
    if (p.width == 1) p.filters &= ~((1u << kSub) | (1u << kAvg) | (1u << kPaeth));
    if (level >= 0) p.level = std::min(level, 9);
    // libpng's: filtered rows favour literals over short matches.
    p.strategy = p.filters != 1u << kNone ? Z_FILTERED : Z_DEFAULT_STRATEGY;
    p.rowsPerPiece = static_cast<int>(std::clamp<std::size_t>(kPngPieceBytes / p.lineBytes, 1,
                                                              static_cast<std::size_t>(p.height)));
    p.pieces = (static_cast<std::size_t>(p.height) + static_cast<std::size_t>(p.rowsPerPiece) - 1) /
               static_cast<std::size_t>(p.rowsPerPiece);
    return p;
}

// Filters consecutive rows of the canvas, keeping the row above.
class RowFilter {
  public:
    RowFilter(const Canvas& canvas, const PngPlan& plan)
        : canvas_(canvas),
          plan_(plan),
          lines_(2 * (plan.rowBytes + 3), 0),
          prev_(lines_.data() + 3),
          cur_(lines_.data() + plan.rowBytes + 6) {}

    // The next row filtered is `y`.
    void startAt(int y) {
        if (y > 0)
            rgbRow(canvas_, y - 1, prev_);
        else
            std::memset(prev_, 0, plan_.rowBytes);
    }
    // Filters the next row into out[0, lineBytes).
    void filterNext(int y, unsigned char* out) {
        rgbRow(canvas_, y, cur_);
        filterRow(cur_, prev_, plan_.rowBytes, plan_.filters, out);
        std::swap(prev_, cur_);
    }

  private:
    const Canvas& canvas_;
    const PngPlan& plan_;
    std::vector<unsigned char> lines_;
    unsigned char* prev_;
    unsigned char* cur_;
};

void putBigEndian(unsigned char* at, std::uint32_t v) {
    at[0] = static_cast<unsigned char>(v >> 24);
    at[1] = static_cast<unsigned char>(v >> 16);
    at[2] = static_cast<unsigned char>(v >> 8);
    at[3] = static_cast<unsigned char>(v);
}

// The file's bytes on their way to the device, kOutChunk at a time; the
// zlib stream is cut into IDAT chunks of kIdatBytes, the last one shorter.
// A false return: the device refused them.
class PngSink {
  public:
    explicit PngSink(QIODevice& out) : out_(out) { staged_.reserve(kOutChunk + kIdatBytes + 12); }

    bool bytes(const unsigned char* data, std::size_t size) {
        staged_.insert(staged_.end(), data, data + size);
        return staged_.size() < kOutChunk || flush();
    }
    bool chunk(const char* type, const unsigned char* data, std::size_t size) {
        unsigned char head[8];
        putBigEndian(head, static_cast<std::uint32_t>(size));
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(0L, head + 4, 4);
        if (size > 0) crc = crc32_z(crc, data, size);
        unsigned char tail[4];
        putBigEndian(tail, static_cast<std::uint32_t>(crc));
        return bytes(head, 8) && (size == 0 || bytes(data, size)) && bytes(tail, 4);
    }
    // More of the zlib stream.
    bool stream(const unsigned char* data, std::size_t size) {
        while (size > 0) {
            const std::size_t n = std::min(size, kIdatBytes - idat_.size());
            idat_.insert(idat_.end(), data, data + n);
            data += n;
            size -= n;
            if (idat_.size() == kIdatBytes) {
                if (!chunk("IDAT", idat_.data(), idat_.size())) return false;
                idat_.clear();
            }
        }
        return true;
    }
    // The stream's last IDAT, IEND, and everything still staged.
    bool finish() {
        if (!idat_.empty() && !chunk("IDAT", idat_.data(), idat_.size())) return false;
        return chunk("IEND", nullptr, 0) && flush();
    }

  private:
    bool flush() {
        const auto n = static_cast<qint64>(staged_.size());
        const bool ok = out_.write(reinterpret_cast<const char*>(staged_.data()), n) == n;
        staged_.clear();
        return ok;
    }

    QIODevice& out_;
    std::vector<unsigned char> staged_;
    std::vector<unsigned char> idat_;
};

// The signature, IHDR and pHYs, as libpng writes them for Qt's settings.
bool pngHead(PngSink& sink, const PngPlan& plan, Density density) {
    static constexpr unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    unsigned char ihdr[13];
    putBigEndian(ihdr, static_cast<std::uint32_t>(plan.width));
    putBigEndian(ihdr + 4, static_cast<std::uint32_t>(plan.height));
    ihdr[8] = 8;   // bits a sample
    ihdr[9] = 2;   // colour type: RGB
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filtering
    ihdr[12] = 0;  // not interlaced
    if (!sink.bytes(kSignature, sizeof kSignature) || !sink.chunk("IHDR", ihdr, sizeof ihdr))
        return false;
    if (density.xPerMeter <= 0 && density.yPerMeter <= 0) return true;
    unsigned char phys[9];
    putBigEndian(phys, static_cast<std::uint32_t>(density.xPerMeter));
    putBigEndian(phys + 4, static_cast<std::uint32_t>(density.yPerMeter));
    phys[8] = 1;  // per metre
    return sink.chunk("pHYs", phys, sizeof phys);
}

[[noreturn]] void zlibFailed(const z_stream& zs, int code) {
    if (code == Z_MEM_ERROR) throw std::bad_alloc();
    throw std::runtime_error(zs.msg ? zs.msg : "the PNG encoder failed");
}

// The picture's filtered bytes as libpng counts them for its window.
std::size_t libpngDataSize(const PngPlan& plan) {
    return plan.rowBytes < 32768 && plan.height < 32768
               ? plan.lineBytes * static_cast<std::size_t>(plan.height)
               : 0xFFFFFFFFu;
}

// libpng's record of a smaller window in the stream's header, for data of
// at most 16 KiB.
void shrinkWindowField(unsigned char* header, std::size_t dataSize) {
    if (dataSize > 16384) return;
    unsigned cmf = header[0];
    if ((cmf & 0x0F) != 8 || (cmf & 0xF0) > 0x70) return;
    unsigned info = cmf >> 4;
    std::size_t half = std::size_t{1} << (info + 7);
    if (dataSize > half) return;
    do {
        half >>= 1;
        --info;
    } while (info > 0 && dataSize <= half);
    cmf = (cmf & 0x0F) | (info << 4);
    header[0] = static_cast<unsigned char>(cmf);
    unsigned flg = header[1] & 0xE0u;
    flg += 0x1F - ((cmf << 8) + flg) % 0x1F;
    header[1] = static_cast<unsigned char>(flg);
}

// A picture of one piece: one zlib stream, each row handed over on its
// own and the output taken 8 KiB at a time, as libpng does.
bool pngOneStream(const Canvas& canvas, const PngPlan& plan, PngSink& sink) {
    const std::size_t dataSize = libpngDataSize(plan);
    int windowBits = 15;
    if (dataSize <= 16384)
        for (std::size_t half = 16384; dataSize + 262 <= half; half >>= 1) --windowBits;
    z_stream zs{};
    const int init = deflateInit2(&zs, plan.level, Z_DEFLATED, windowBits, 8, plan.strategy);
    if (init != Z_OK) zlibFailed(zs, init);
    struct End {
        z_stream& zs;
        ~End() { deflateEnd(&zs); }
    } end{zs};
    unsigned char out[kIdatBytes];
    bool first = true;
    const auto give = [&](std::size_t size) {
        if (first) shrinkWindowField(out, dataSize);
        first = false;
        zs.next_out = out;
        zs.avail_out = kIdatBytes;
        return sink.stream(out, size);
    };
    zs.next_out = out;
    zs.avail_out = kIdatBytes;
    std::vector<unsigned char> line(plan.lineBytes);
    RowFilter rows(canvas, plan);
    rows.startAt(0);
    for (int y = 0; y < plan.height; ++y) {
        rows.filterNext(y, line.data());
        zs.next_in = line.data();
        zs.avail_in = static_cast<uInt>(line.size());
        do {
            const int code = deflate(&zs, Z_NO_FLUSH);
            if (code != Z_OK) zlibFailed(zs, code);
            if (zs.avail_out == 0 && !give(kIdatBytes)) return false;
        } while (zs.avail_in > 0);
    }
    for (;;) {
        const int code = deflate(&zs, Z_FINISH);
        if (zs.avail_out == 0) {
            if (!give(kIdatBytes)) return false;
            if (code == Z_OK) continue;
        }
        if (code != Z_STREAM_END) zlibFailed(zs, code);
        const std::size_t left = kIdatBytes - zs.avail_out;
        return left == 0 || give(left);
    }
}

// A piece of the stream as produced. Its buffer is kept for the slot's
// next piece and left unzeroed: only the part deflate writes is touched.
struct PngPiece {
    std::unique_ptr<unsigned char[]> bytes;  // raw deflate
    std::size_t capacity = 0;
    std::size_t size = 0;
    uLong adler = 1;           // of its filtered rows
    std::size_t filtered = 0;  // their length
};

// A thread's tools for pieces: its deflate state, the row filter, the
// filtered rows before a piece (its dictionary) and one filtered row.
struct PngLane {
    z_stream zs{};
    bool open = false;
    std::unique_ptr<RowFilter> rows;
    std::vector<unsigned char> before;
    std::vector<unsigned char> line;
    PngLane() = default;
    PngLane(const PngLane&) = delete;
    PngLane& operator=(const PngLane&) = delete;
    ~PngLane() {
        if (open) deflateEnd(&zs);
    }
};

// Deflates the piece's rows, one at a time as they are filtered.
void producePiece(const Canvas& canvas, const PngPlan& plan, std::size_t item, PngLane& lane,
                  PngPiece& piece) {
    z_stream& zs = lane.zs;
    if (!lane.open) {
        const int init = deflateInit2(&zs, plan.level, Z_DEFLATED, -15, 8, plan.strategy);
        if (init != Z_OK) zlibFailed(zs, init);
        lane.open = true;
        lane.rows = std::make_unique<RowFilter>(canvas, plan);
        lane.line.resize(plan.lineBytes);
    } else if (deflateReset(&zs) != Z_OK) {
        zlibFailed(zs, Z_STREAM_ERROR);
    }
    const int first = static_cast<int>(item) * plan.rowsPerPiece;
    const int end = std::min(plan.height, first + plan.rowsPerPiece);
    // The rows before the piece that its dictionary comes from.
    const int back = static_cast<int>((kWindowBytes + plan.lineBytes - 1) / plan.lineBytes);
    const int from = std::max(0, first - back);
    lane.before.resize(static_cast<std::size_t>(first - from) * plan.lineBytes);
    lane.rows->startAt(from);
    for (int y = from; y < first; ++y)
        lane.rows->filterNext(
            y, lane.before.data() + static_cast<std::size_t>(y - from) * plan.lineBytes);
    const std::size_t window = std::min(lane.before.size(), kWindowBytes);
    if (window > 0) {
        const int set = deflateSetDictionary(&zs, lane.before.data() + lane.before.size() - window,
                                             static_cast<uInt>(window));
        if (set != Z_OK) zlibFailed(zs, set);
    }
    piece.filtered = static_cast<std::size_t>(end - first) * plan.lineBytes;
    // Room for the worst case and the flush's marker, as a rule at once.
    const std::size_t room = deflateBound(&zs, static_cast<uLong>(piece.filtered)) + 16;
    if (piece.capacity < room) {
        piece.bytes = std::make_unique_for_overwrite<unsigned char[]>(room);
        piece.capacity = room;
    }
    piece.size = 0;
    piece.adler = adler32(0L, Z_NULL, 0);
    const bool last = item + 1 == plan.pieces;
    for (int y = first; y < end; ++y) {
        lane.rows->filterNext(y, lane.line.data());
        piece.adler = adler32_z(piece.adler, lane.line.data(), lane.line.size());
        zs.next_in = lane.line.data();
        zs.avail_in = static_cast<uInt>(lane.line.size());
        const int flush = y + 1 < end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            if (piece.size == piece.capacity) {
                auto more = std::make_unique_for_overwrite<unsigned char[]>(2 * piece.capacity);
                std::memcpy(more.get(), piece.bytes.get(), piece.size);
                piece.bytes = std::move(more);
                piece.capacity *= 2;
            }
            zs.next_out = piece.bytes.get() + piece.size;
            zs.avail_out = static_cast<uInt>(piece.capacity - piece.size);
            const int code = deflate(&zs, flush);
            piece.size = piece.capacity - zs.avail_out;
            if (code == Z_STREAM_END) break;
            if (code != Z_OK && code != Z_BUF_ERROR) zlibFailed(zs, code);
            // Done when the input is taken and, for a flush, all is out.
            if (zs.avail_out > 0 && (flush == Z_SYNC_FLUSH || zs.avail_in == 0) &&
                flush != Z_FINISH)
                break;
        }
    }
}

// A picture of several pieces, deflated on the executor's threads and
// written in order as they are done.
bool pngPieces(const Canvas& canvas, const PngPlan& plan, PngSink& sink) {
    // The zlib header: deflate, a 32 KiB window, the level's flag.
    const int level = plan.level == Z_DEFAULT_COMPRESSION ? 6 : plan.level;
    const unsigned levelFlag = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = (0x78u << 8) | (levelFlag << 6);
    header += 31 - header % 31;
    const unsigned char head[2] = {static_cast<unsigned char>(header >> 8),
                                   static_cast<unsigned char>(header)};
    if (!sink.stream(head, sizeof head)) return false;

    const std::size_t lanes = std::min(executorThreads(), plan.pieces);
    std::vector<PngLane> lane(lanes);
    std::vector<PngPiece> ring(lanes + 2);
    uLong adler = adler32(0L, Z_NULL, 0);
    OrderedPipeline pipeline(plan.pieces, ring.size(), lanes,
                             [&](std::size_t item, std::size_t slot, std::size_t l) {
                                 producePiece(canvas, plan, item, lane[l], ring[slot]);
                             });
    for (std::size_t i = 0; i < plan.pieces; ++i) {
        const PngPiece& piece = ring[pipeline.waitReady(i)];
        adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.filtered));
        if (!sink.stream(piece.bytes.get(), piece.size)) return false;
        pipeline.release(i);
    }
    unsigned char tail[4];
    putBigEndian(tail, static_cast<std::uint32_t>(adler));
    return sink.stream(tail, sizeof tail);
}

// The zlib level: the compression figure (0..100) or, without one, 100 -
// quality, mapped onto zlib's 0..9; -1 leaves zlib's default.
int pngLevel(int quality, int compression) {
    if (compression >= 0)
        compression = std::min(compression, 100);
    else if (quality >= 0)
        compression = 100 - std::min(quality, 100);
    return compression >= 0 ? compression * 9 / 91 : -1;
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

}  // namespace

bool encodeJpeg(const Canvas& canvas, int quality, QIODevice& out, QString& error) {
    const Density density = freshImageDensity();
    // Our settings give 4:2:0 YCbCr: MCUs of 16 x 16 pixels.
    const JpegBandPlan plan = jpegBandPlan(canvas, 16, 16);
    if (plan.bands > 1) {
        try {
            return jpegInBands(canvas, plan, quality, density, out);
        } catch (const std::bad_alloc&) {
            error = QStringLiteral("not enough memory for the JPEG encoder");
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        }
        return false;
    }
    jpeg_compress_struct c;
    JpegErrors errors;
    createJpegCompressor(c, errors);
    auto* sink = static_cast<JpegSink*>((*c.mem->alloc_large)(reinterpret_cast<j_common_ptr>(&c),
                                                              JPOOL_PERMANENT, sizeof(JpegSink)));
    sink->init_destination = jpegInitSink;
    sink->empty_output_buffer = jpegEmpty;
    sink->term_destination = jpegTermSink;
    sink->out = &out;
    c.dest = sink;
    const bool ok = jpegGuarded(&c, &errors, canvas, 0, canvas.height(), quality, density, false);
    jpeg_destroy_compress(&c);
    if (!ok && !errors.writeFailed) error = QString::fromLocal8Bit(errors.text);
    return ok;
}

bool encodePng(const Canvas& canvas, int quality, int compression, QIODevice& out, QString& error) {
    if (canvas.isEmpty()) {
        error = QStringLiteral("Invalid IHDR data");  // libpng's words for a side of 0
        return false;
    }
    const PngPlan plan = pngPlan(canvas, pngLevel(quality, compression));
    PngSink sink(out);
    try {
        if (!pngHead(sink, plan, freshImageDensity())) return false;
        const bool ok =
            plan.pieces == 1 ? pngOneStream(canvas, plan, sink) : pngPieces(canvas, plan, sink);
        return ok && sink.finish();
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("not enough memory for the PNG encoder");
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    return false;
}

// The raw size a TIFF strip is cut to, and the one Qt's writer asks
// libtiff for.
constexpr qint64 kTiffStripBytes = qint64{256} << 10;
constexpr qint64 kQtTiffStripBytes = qint64{4} << 20;

bool encodeTiff(const Canvas& canvas, int compression, QIODevice& out, QString& error) {
    const int w = canvas.width();
    const int h = canvas.height();
    const bool lzw = compression != 0;
    const Density density = freshImageDensity();
    // Strips of about 256 KiB, as libtiff rounds them for this row size:
    // small enough that the strips being coded on every thread hold a few
    // megabytes beside the picture, large enough that a strip's own cost
    // (its coder's start, two numbers in the directory) does not count. A
    // picture of one such strip keeps the figure of 4 MiB strips in its
    // tag, as Qt's writer gives it, so its file is that writer's.
    const qint64 rowBytes = static_cast<qint64>(w) * 3;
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
        const auto rowsFor = [&](qint64 bytes) {
            const auto wanted =
                static_cast<uint32_t>(std::clamp<qint64>(bytes / rowBytes, 1, UINT32_MAX));
            return static_cast<int>(std::min<uint32_t>(TIFFDefaultStripSize(t, wanted),
                                                       static_cast<uint32_t>(INT_MAX)));
        };
        perStrip = rowsFor(kTiffStripBytes);
        if (h <= perStrip) perStrip = rowsFor(kQtTiffStripBytes);
        TIFFClose(t);
    }
    const int strips = static_cast<int>((static_cast<qint64>(h) + perStrip - 1) / perStrip);

    // Every strip coded on its own, as the only strip of a picture of its
    // rows: the coder starts afresh at every strip, so its bytes are those
    // of the strip in the whole file.
    const auto codeStrip = [&](std::size_t s, QByteArray& file) {
        const int first = static_cast<int>(s) * perStrip;
        const int rows = std::min(perStrip, h - first);
        file.truncate(0);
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
        return ok;
    };

    // The file: the header, the strips in order, the directory. The strips
    // are coded on several threads and, on a device that can go back, go
    // into the file in order as they are done, after a header whose
    // directory offset is filled in at the end; any other device gets them
    // all at the end. Either way the ring holds a strip a lane and one more.
    constexpr qint64 kHeader = 8;
    const bool goesBack = !out.isSequential();
    const qint64 start = out.pos();
    if (goesBack && out.write(QByteArray(kHeader, '\0')) != kHeader) return false;
    const auto count = static_cast<std::size_t>(strips);
    std::vector<qint64> sizes(count);
    std::vector<QByteArray> held(goesBack ? 0 : count);
    const std::size_t lanes = std::min(loopThreads(), count);
    std::vector<QByteArray> ring(lanes + 1);
    std::vector<char> coded(ring.size());
    {
        OrderedPipeline pipeline(count, ring.size(), lanes,
                                 [&](std::size_t item, std::size_t slot, std::size_t) {
                                     coded[slot] = codeStrip(item, ring[slot]);
                                 });
        for (std::size_t s = 0; s < count; ++s) {
            const std::size_t slot = pipeline.waitReady(s);
            if (!coded[slot]) {
                error = QStringLiteral("the TIFF encoder failed");
                return false;
            }
            QByteArray& strip = ring[slot];
            sizes[s] = strip.size();
            if (!goesBack)
                held[s] = std::exchange(strip, QByteArray());
            else if (out.write(strip) != strip.size())
                return false;
            pipeline.release(s);
        }
    }
    ring.clear();

    // The directory, laid out by libtiff with the strips' place left as a
    // hole: their bytes are never read there, so a buffer of the largest
    // one's size, left untouched, stands for each.
    qint64 total = 0;
    for (const qint64 size : sizes) total += size;
    const qint64 largest = sizes.empty() ? 1 : *std::max_element(sizes.begin(), sizes.end());
    const auto standIn = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(largest));
    QByteArray rest;
    MemoryTiff f{&rest};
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
        const qint64 size = sizes[static_cast<std::size_t>(s)];
        ok = TIFFWriteRawStrip(t, static_cast<uint32_t>(s), standIn.get(), size) == size;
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
    const qint64 tail = rest.size() - kHeader;
    if (goesBack) {
        if (out.write(rest.constData() + kHeader, tail) != tail) return false;
        const qint64 end = out.pos();
        return out.seek(start) && out.write(rest.constData(), kHeader) == kHeader && out.seek(end);
    }
    if (out.write(rest.constData(), kHeader) != kHeader) return false;
    for (QByteArray& c : held) {
        if (out.write(c) != c.size()) return false;
        c = QByteArray();
    }
    return out.write(rest.constData() + kHeader, tail) == tail;
}

// ---- WebP

namespace {

// The device a WebP file goes to as libwebp hands over its parts (the
// headers, then each partition or the whole lossless bitstream).
struct WebpSink {
    QIODevice* out;
    bool writeFailed = false;
};

int webpWrite(const uint8_t* data, size_t size, const WebPPicture* picture) {
    auto* sink = static_cast<WebpSink*>(picture->custom_ptr);
    if (size == 0) return 1;
    if (!putAll(*sink->out, data, size)) {
        sink->writeFailed = true;
        return 0;
    }
    return 1;
}

QString webpErrorText(WebPEncodingError code) {
    switch (code) {
        case VP8_ENC_ERROR_OUT_OF_MEMORY:
        case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
            return QStringLiteral("not enough memory for the WebP encoder");
        case VP8_ENC_ERROR_BAD_DIMENSION:
            return QStringLiteral("WebP allows at most %1 pixels a side").arg(kWebpLargestSide);
        case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
        case VP8_ENC_ERROR_PARTITION_OVERFLOW:
            return QStringLiteral("the WebP picture's data is too large for its partitions");
        case VP8_ENC_ERROR_FILE_TOO_BIG:
            return QStringLiteral("the WebP file would be larger than 4 GiB");
        default:
            return QStringLiteral("the WebP encoder failed (code %1)").arg(static_cast<int>(code));
    }
}

}  // namespace

bool encodeWebp(const Canvas& canvas, int quality, QIODevice& out, QString& error) {
    const int w = canvas.width();
    const int h = canvas.height();
    if (w <= 0 || h <= 0) {
        error = QStringLiteral("the picture has no pixels");
        return false;
    }
    static_assert(kWebpLargestSide == WEBP_MAX_DIMENSION);
    if (std::max(w, h) > kWebpLargestSide) {
        error = webpErrorText(VP8_ENC_ERROR_BAD_DIMENSION);
        return false;
    }
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) {
        error = QStringLiteral("the WebP encoder does not match its header");
        return false;
    }
    // A quality below 100 (75 without one) is lossy at that quality; 100
    // and above is lossless at libwebp's default effort of 70 (the quality
    // field is the effort there). Everything else is libwebp's default:
    // method 4, one thread.
    const int q = quality < 0 ? 75 : std::min(quality, 100);
    config.lossless = q >= 100 ? 1 : 0;
    config.quality = q >= 100 ? 70.0f : static_cast<float>(q);
    config.alpha_quality = static_cast<int>(config.quality);
    if (!WebPValidateConfig(&config)) {
        error = QStringLiteral("the WebP encoder refused its settings");
        return false;
    }
    picture.width = w;
    picture.height = h;
    picture.use_argb = 1;
    if (!WebPPictureImportRGBX(&picture, rowOf(canvas, 0), w * 4)) {
        WebPPictureFree(&picture);
        error = webpErrorText(VP8_ENC_ERROR_OUT_OF_MEMORY);
        return false;
    }
    WebpSink sink{&out};
    picture.writer = webpWrite;
    picture.custom_ptr = &sink;
    const bool ok = WebPEncode(&config, &picture) != 0;
    const WebPEncodingError code = picture.error_code;
    WebPPictureFree(&picture);
    if (!ok && !sink.writeFailed) error = webpErrorText(code);
    return ok;
}

}  // namespace zolvik
