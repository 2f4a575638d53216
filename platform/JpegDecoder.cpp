// JPEG through libjpeg-turbo, decoded straight into the canvas's byte
// order (red, green, blue, then an opaque byte: QImage's RGBX8888).
//
// A large picture whose data is one sequential Huffman-coded scan is
// decoded in bands on several threads. Entropy-coded data can only be
// walked from its start, so every band's decoder walks the rows above its
// band without turning them into pixels (jpeg_skip_scanlines, about half
// the work of decoding them) and decodes its own rows in full, writing
// them into the shared picture. One decoder works down from the top and
// goes on into the next band while no other thread has taken it; the
// other threads take bands from the bottom. With no thread free the top
// one decodes the whole picture in one pass, as a small picture always is,
// and so is any picture while another JPEG is being decoded.
#include <csetjmp>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include <QImage>

extern "C" {
#include <jpeglib.h>
}

#include "platform/Decoding.h"
#include "platform/Executor.h"

namespace zolvik {

namespace {

// Far above any camera's or web page's progressive file (those have about
// ten scans); each scan makes the decoder walk the whole picture again.
constexpr int kMaxScans = 100;
constexpr std::size_t kReadChunk = std::size_t{1} << 16;

std::atomic<qint64> bandMinPixels{kJpegBandingDefaults.minPixels};
std::atomic<int> bandCount{kJpegBandingDefaults.bands};
std::atomic<double> bandSkipShare{kJpegBandingDefaults.skipShare};
std::atomic<bool> bandsContinue{kJpegBandingDefaults.topGoesOn};
std::atomic<std::size_t> bandedPictures{0};

// JPEG pictures being decoded in the process. Bands pay when a picture is
// decoded alone (opening one, zolvik-batch on one picture); while several
// are decoded at once (zolvik-batch --jobs) the processors are shared out
// already, and the bands' repeated walks would only cost processor time.
std::atomic<int> decodesUnderWay{0};

struct UnderWay {
    UnderWay() { decodesUnderWay.fetch_add(1, std::memory_order_relaxed); }
    ~UnderWay() { decodesUnderWay.fetch_sub(1, std::memory_order_relaxed); }
    UnderWay(const UnderWay&) = delete;
    UnderWay& operator=(const UnderWay&) = delete;
};

struct Errors : jpeg_error_mgr {
    std::jmp_buf jump;
    QStringList reports;
    bool tooManyScans = false;
};

// The file read through the decoding, a piece at a time (one decoder, on
// the calling thread).
struct Source : jpeg_source_mgr {
    Decoding* decoding;
    qint64 at;
    JOCTET buffer[kReadChunk];
};

// The file's bytes in memory, shared by the decoders of the bands.
struct MemorySource : jpeg_source_mgr {
    const JOCTET* data;
    std::size_t size;
    bool ranOut;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void report(j_common_ptr c) {
    char text[JMSG_LENGTH_MAX];
    c->err->format_message(c, text);
    static_cast<Errors*>(c->err)->reports << QString::fromLocal8Bit(text);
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
        src->next_input_byte = kEndOfImage;
        src->bytes_in_buffer = 2;
        return TRUE;
    }
    src->at += n;
    src->next_input_byte = src->buffer;
    src->bytes_in_buffer = static_cast<std::size_t>(n);
    return TRUE;
}

// Skips `count` bytes within what the source holds; returns how many of
// them lie beyond it (0 when all were there), with the buffer then empty.
std::size_t skipHeld(jpeg_source_mgr* src, long count) {
    if (count <= 0) return 0;
    const auto n = static_cast<std::size_t>(count);
    if (n <= src->bytes_in_buffer) {
        src->next_input_byte += n;
        src->bytes_in_buffer -= n;
        return 0;
    }
    const std::size_t beyond = n - src->bytes_in_buffer;
    src->bytes_in_buffer = 0;
    return beyond;
}

void skipInput(j_decompress_ptr c, long count) {
    auto* src = static_cast<Source*>(c->src);
    src->at += static_cast<qint64>(skipHeld(src, count));
}

void termSource(j_decompress_ptr) {}

void initMemory(j_decompress_ptr c) {
    auto* src = static_cast<MemorySource*>(c->src);
    src->next_input_byte = src->data;
    src->bytes_in_buffer = src->size;
}

// Asked for more than the file holds: the data ends early, noted as the
// piecewise source notes it, and the same fake end-of-image marker.
boolean fillMemory(j_decompress_ptr c) {
    auto* src = static_cast<MemorySource*>(c->src);
    src->ranOut = true;
    src->next_input_byte = kEndOfImage;
    src->bytes_in_buffer = 2;
    return TRUE;
}

// Past the end of the bytes in memory there is nothing to skip to: the
// next read finds the end.
void skipMemory(j_decompress_ptr c, long count) {
    skipHeld(c->src, count);
}

// The decoder's handlers for messages, errors and the scan limit.
void prepare(jpeg_decompress_struct* c, Errors* errors, jpeg_progress_mgr* monitor) {
    jpeg_std_error(errors);
    errors->error_exit = errorExit;
    errors->emit_message = emitMessage;
    errors->output_message = outputMessage;
    c->err = errors;
    jpeg_create_decompress(c);
    *monitor = jpeg_progress_mgr{};
    monitor->progress_monitor = progress;
    c->progress = monitor;
}

// Chooses the colour space the rows come out in: false for a picture with
// components the program does not show.
bool chooseOutput(j_decompress_ptr c, bool* cmyk) {
    *cmyk = c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK;
    if (*cmyk) {
        c->out_color_space = JCS_CMYK;
    } else if (c->num_components == 1 || c->num_components == 3) {
        c->out_color_space = JCS_EXT_RGBA;
    } else {
        return false;
    }
    return true;
}

// Decodes rows [c->output_scanline, end) into the picture. For CMYK,
// `scratch` holds one row of the library's output. `reached`, when given,
// follows the row being decoded.
void readRows(j_decompress_ptr c, JDIMENSION end, uchar* bits, qsizetype stride, JSAMPROW scratch,
              std::atomic<JDIMENSION>* reached = nullptr) {
    while (c->output_scanline < end) {
        if (reached) reached->store(c->output_scanline, std::memory_order_relaxed);
        uchar* line = bits + static_cast<qsizetype>(c->output_scanline) * stride;
        if (!scratch) {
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
}

JSAMPROW cmykScratch(j_decompress_ptr c, bool cmyk) {
    if (!cmyk) return nullptr;
    return static_cast<JSAMPROW>(
        (*c->mem->alloc_small)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                               static_cast<std::size_t>(c->output_width) * 4));
}

// --- Bands ---------------------------------------------------------------------

// The bands' first rows, the last entry the picture's height: rows in whole
// iMCU rows (the library's unit of decoding), sized so that the bands end
// at about the same time when each is decoded by a thread of its own.
// Band k's decoder walks the rows above it at `skipShare` of the cost of
// decoding them, so the bands get shorter down the picture.
std::vector<JDIMENSION> bandStarts(JDIMENSION height, JDIMENSION unit, int bands,
                                   double skipShare) {
    const JDIMENSION units = (height + unit - 1) / unit;
    bands =
        static_cast<int>(std::min<JDIMENSION>(static_cast<JDIMENSION>(std::max(bands, 1)), units));
    std::vector<JDIMENSION> starts{0};
    // Band k starts at the part 1 - (1 - s)^k over 1 - (1 - s)^bands of
    // the picture; equal parts when walking costs nothing.
    const double keep = 1.0 - std::clamp(skipShare, 0.0, 0.95);
    const double whole = keep < 1.0 ? 1.0 - std::pow(keep, bands) : 1.0;
    JDIMENSION previous = 0;
    for (int k = 1; k < bands; ++k) {
        const double part =
            keep < 1.0 ? (1.0 - std::pow(keep, k)) / whole : static_cast<double>(k) / bands;
        const JDIMENSION at = std::max(static_cast<JDIMENSION>(part * units + 0.5), previous + 1);
        if (at >= units) break;
        starts.push_back(at * unit);
        previous = at;
    }
    starts.push_back(height);
    return starts;
}

// What one band's decoder met, gathered on the calling thread afterwards.
struct BandOutcome {
    QStringList reports;
    bool ranOut = false;
    bool tooManyScans = false;
    bool failed = false;
};

class Bands {
  public:
    Bands(const JOCTET* data, std::size_t size, QImage* out, std::vector<JDIMENSION> starts,
          double skipShare, bool topGoesOn)
        : data_(data),
          size_(size),
          bits_(out->bits()),
          stride_(out->bytesPerLine()),
          width_(static_cast<JDIMENSION>(out->width())),
          starts_(std::move(starts)),
          skipShare_(skipShare),
          topGoesOn_(topGoesOn),
          outcomes_(starts_.size() - 1),
          lowest_(1),
          highest_(starts_.size() - 1) {}

    std::size_t count() const { return starts_.size() - 1; }

    // One thread's share: the first to come works down from the top, the
    // others take a band each from the bottom while that still saves time.
    void work() {
        if (!topTaken_.exchange(true)) {
            decode(0);
        } else {
            std::size_t band;
            if (takeFromBottom(band)) decode(band);
        }
    }

    // Folds every band's messages into the decoding; false when a band
    // failed or ran out of data.
    bool gather(Decoding& d, bool* tooManyScans) {
        bool ok = true;
        for (BandOutcome& o : outcomes_) {
            for (const QString& m : o.reports) d.report(m);
            if (o.ranOut) d.noteEnd();
            if (o.tooManyScans) *tooManyScans = true;
            if (o.failed || o.ranOut) ok = false;
        }
        return ok;
    }

  private:
    // A thread that comes late (the system held it back) leaves the band to
    // the top decoder once that would decode its way there before the
    // newcomer had walked to it: a band starting at row r is worth a
    // decoder of its own while the top one is above r x (1 - skipShare).
    bool takeFromBottom(std::size_t& band) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (lowest_ >= highest_) return false;
        if (topGoesOn_ && static_cast<double>(topReached_.load(std::memory_order_relaxed)) >=
                              static_cast<double>(starts_[highest_ - 1]) * (1.0 - skipShare_))
            return false;
        band = --highest_;
        return true;
    }
    bool takeNextDown(std::size_t band) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!topGoesOn_ || band != lowest_ || lowest_ >= highest_) return false;
        ++lowest_;
        return true;
    }

    void decode(std::size_t band) {
        jpeg_decompress_struct c;
        Errors errors;
        jpeg_progress_mgr monitor;
        prepare(&c, &errors, &monitor);
        auto* src = static_cast<MemorySource*>((*c.mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(&c), JPOOL_PERMANENT, sizeof(MemorySource)));
        src->init_source = initMemory;
        src->fill_input_buffer = fillMemory;
        src->skip_input_data = skipMemory;
        src->resync_to_restart = jpeg_resync_to_restart;
        src->term_source = termSource;
        src->bytes_in_buffer = 0;
        src->next_input_byte = nullptr;
        src->data = data_;
        src->size = size_;
        src->ranOut = false;
        c.src = src;
        const bool ok = guarded(&c, &errors, band);
        // A decoder that went on into the next bands files what it met
        // under its first one.
        BandOutcome& o = outcomes_[band];
        o.ranOut = src->ranOut;  // before the pool that holds it goes
        jpeg_destroy_decompress(&c);
        o.reports = std::move(errors.reports);
        o.tooManyScans = errors.tooManyScans;
        o.failed = !ok;
    }

    __attribute__((noinline)) bool guarded(j_decompress_ptr c, Errors* errors, std::size_t band) {
        if (setjmp(errors->jump)) return false;
        return steps(c, band);
    }

    bool steps(j_decompress_ptr c, std::size_t band) {
        jpeg_read_header(c, TRUE);
        bool cmyk = false;
        if (!chooseOutput(c, &cmyk)) return false;
        jpeg_start_decompress(c);
        // The same bytes as the header read on the calling thread: the
        // same picture, unless memory was changed under it.
        if (c->output_width != width_ || c->output_height != starts_.back()) return false;
        const JSAMPROW scratch = cmykScratch(c, cmyk);
        const bool top = band == 0;
        if (!top) jpeg_skip_scanlines(c, starts_[band]);
        for (;;) {
            readRows(c, starts_[band + 1], bits_, stride_, scratch, top ? &topReached_ : nullptr);
            if (band + 1 == count() || !takeNextDown(band + 1)) break;
            ++band;
        }
        // The bottom band's decoder has walked all the data: it reads the
        // rest of the file as the one-pass decoder does.
        if (band + 1 == count()) jpeg_finish_decompress(c);
        return true;
    }

    const JOCTET* data_;
    std::size_t size_;
    uchar* bits_;
    qsizetype stride_;
    JDIMENSION width_;
    std::vector<JDIMENSION> starts_;
    double skipShare_;
    bool topGoesOn_;
    std::vector<BandOutcome> outcomes_;
    std::atomic<bool> topTaken_{false};
    std::atomic<JDIMENSION> topReached_{0};  // the row the top decoder is at
    std::mutex mutex_;
    std::size_t lowest_;   // the next band the top decoder may go on into
    std::size_t highest_;  // one past the last band not yet taken
};

// Whether the picture is decoded in bands: large enough to gain, the only
// JPEG being decoded, one sequential scan with Huffman coding (the library
// walks rows without decoding them only there), and a file small next to
// the picture (its bytes are held in memory).
bool wantsBands(j_decompress_ptr c, const Decoding& d) {
    const qint64 pixels = static_cast<qint64>(c->output_width) * c->output_height;
    const auto unit = static_cast<JDIMENSION>(c->max_v_samp_factor * DCTSIZE);
    return bandCount.load() > 1 && pixels >= bandMinPixels.load() && c->output_height > unit &&
           decodesUnderWay.load(std::memory_order_relaxed) == 1 && !c->progressive_mode &&
           !c->arith_code && !jpeg_has_multiple_scans(c) && c->scale_num == c->scale_denom &&
           d.fileSize() > 0 && d.fileSize() <= pixels * 2 + static_cast<qint64>(kReadChunk);
}

// Decodes the picture in bands from the file's bytes; false when a band
// failed (its messages reported to the decoding).
bool decodeBands(j_decompress_ptr c, Decoding& d, QImage* out, bool* tooManyScans) {
    const auto size = static_cast<std::size_t>(d.fileSize());
    const std::unique_ptr<JOCTET[]> bytes(new (std::nothrow) JOCTET[size]);
    if (!bytes) {
        d.outOfMemory();
        return false;
    }
    if (!d.readAt(bytes.get(), size, 0)) return false;
    const auto unit = static_cast<JDIMENSION>(c->max_v_samp_factor * DCTSIZE);
    Bands bands(bytes.get(), size, out,
                bandStarts(c->output_height, unit, bandCount.load(), bandSkipShare.load()),
                bandSkipShare.load(), bandsContinue.load());
    bandedPictures.fetch_add(1, std::memory_order_relaxed);
    parallelForEach(bands.count(), [&](std::size_t) { bands.work(); });
    return bands.gather(d, tooManyScans);
}

// --- One pass ------------------------------------------------------------------

// The steps the library may leave by longjmp: nothing here needs
// destroying when it does (the picture lives in the caller).
__attribute__((noinline)) bool decodeSteps(j_decompress_ptr c, Decoding* d, QImage* out,
                                           bool* banded) {
    jpeg_read_header(c, TRUE);
    // Arithmetic coding can honestly hold any number of pixels in few
    // bytes; Huffman coding cannot.
    if (!d->admit(c->image_width, c->image_height, !c->arith_code)) return false;
    bool cmyk = false;
    if (!chooseOutput(c, &cmyk)) return false;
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
    if (wantsBands(c, *d)) {
        *banded = true;
        return true;
    }
    const JSAMPROW scratch = cmykScratch(c, cmyk);
    jpeg_start_decompress(c);
    readRows(c, c->output_height, out->bits(), out->bytesPerLine(), scratch);
    jpeg_finish_decompress(c);
    return true;
}

bool decodeGuarded(j_decompress_ptr c, Errors* errors, Decoding* d, QImage* out, bool* banded) {
    if (setjmp(errors->jump)) return false;
    return decodeSteps(c, d, out, banded);
}

}  // namespace

JpegBanding jpegBanding() {
    return {bandMinPixels.load(), bandCount.load(), bandSkipShare.load(), bandsContinue.load()};
}

std::size_t jpegBandedPictures() {
    return bandedPictures.load(std::memory_order_relaxed);
}

void setJpegBanding(const JpegBanding& banding) {
    bandMinPixels = banding.minPixels;
    bandCount = banding.bands;
    bandSkipShare = banding.skipShare;
    bandsContinue = banding.topGoesOn;
}

QImage decodeJpeg(Decoding& d) {
    const UnderWay underWay;
    jpeg_decompress_struct c;
    Errors errors;
    jpeg_progress_mgr monitor;
    prepare(&c, &errors, &monitor);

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
    bool banded = false;
    bool ok = decodeGuarded(&c, &errors, &d, &img, &banded);
    bool tooManyScans = errors.tooManyScans;
    for (const QString& m : errors.reports) d.report(m);
    if (ok && banded) ok = decodeBands(&c, d, &img, &tooManyScans);
    jpeg_destroy_decompress(&c);
    if (tooManyScans)
        return d.damaged(
            QStringLiteral("more than %1 scans").arg(kMaxScans),
            QCoreApplication::translate("Messages", "più di %1 scansioni").arg(kMaxScans));
    if (!ok) return {};
    return img;
}

}  // namespace zolvik
