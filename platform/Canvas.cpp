#include "platform/Canvas.h"

#include "platform/Decoding.h"
#include "platform/Parallel.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

namespace zolvik {

std::int32_t roundHalfEven(double v) {
    const double r = std::nearbyint(v);
    // Values beyond the 32-bit range (or NaN) cannot come from a whole colour
    // number; clamp instead of invoking undefined behaviour.
    if (!(r >= -2147483648.0)) return INT32_MIN;
    if (r > 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(r);
}

namespace {

// QImage's 0xAARRGGBB and the packed colour number 0x00BBGGRR differ by the
// order of red and blue; written as plain shifts the loops vectorise.
inline Color fromRgb32(QRgb v) {
    return static_cast<Color>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}
inline QRgb toRgb32(Color c) {
    const auto v = static_cast<std::uint32_t>(c);
    return 0xFF000000u | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

}  // namespace

namespace {

// Pixels per part of the parallel copies and conversions (about 1 MB).
constexpr std::size_t kGrain = std::size_t{1} << 18;

void copyPixels(const PixelBuffer& from, PixelBuffer& to) {
    to.resize(from.size());
    parallelFor(from.size(), kGrain, [&](std::size_t begin, std::size_t end) {
        std::copy(from.begin() + static_cast<std::ptrdiff_t>(begin),
                  from.begin() + static_cast<std::ptrdiff_t>(end),
                  to.begin() + static_cast<std::ptrdiff_t>(begin));
    });
}

}  // namespace

bool Canvas::reserveFor(std::size_t n) {
    if (background_.capacity() >= n && current_.capacity() >= n) return true;
    PixelBuffer background;
    PixelBuffer current;
    try {
        background.reserve(n);
        current.reserve(n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    background_.swap(background);
    current_.swap(current);
    return true;
}

bool canvasPixelsOf(QImage picture, HeldPicture& into) {
    // RGBX8888 holds the canvas's own byte order (red first) with an opaque
    // fourth byte: the decoders that write it straight need no reordering.
    const bool canvasOrder = picture.format() == QImage::Format_RGBX8888;
    if (!canvasOrder && picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) return false;
    const int w = picture.width();
    const int h = picture.height();
    const std::size_t n = static_cast<std::size_t>(w) * h;
    PixelBuffer pixels;
    if (takePictureBuffer(picture, pixels)) {
        // The decoded pixels become the canvas's where they lie: one pass
        // over memory already mapped, no second picture.
        Color* const px = pixels.data();
        parallelFor(n, kGrain, [px, canvasOrder](std::size_t begin, std::size_t end) {
            if (canvasOrder)
                for (std::size_t i = begin; i < end; ++i)
                    px[i] = static_cast<Color>(static_cast<std::uint32_t>(px[i]) & 0x00FFFFFFu);
            else
                for (std::size_t i = begin; i < end; ++i)
                    px[i] = fromRgb32(static_cast<QRgb>(px[i]));
        });
    } else {
        try {
            pixels.resize(n);
        } catch (const std::bad_alloc&) {
            return false;
        }
        const std::size_t rowGrain = std::max<std::size_t>(1, kGrain / std::max(w, 1));
        parallelFor(static_cast<std::size_t>(h), rowGrain, [&](std::size_t y0, std::size_t y1) {
            for (std::size_t y = y0; y < y1; ++y) {
                const auto* line =
                    reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(y)));
                Color* out = pixels.data() + y * static_cast<std::size_t>(w);
                if (canvasOrder)
                    for (int x = 0; x < w; ++x) out[x] = static_cast<Color>(line[x] & 0x00FFFFFFu);
                else
                    for (int x = 0; x < w; ++x) out[x] = fromRgb32(line[x]);
            }
        });
    }
    into.width = w;
    into.height = h;
    into.pixels.swap(pixels);
    return true;
}

bool Canvas::loadPicture(QImage picture) {
    HeldPicture held;
    if (!canvasPixelsOf(std::move(picture), held)) return false;
    return loadPicture(std::move(held));
}

bool Canvas::loadPicture(HeldPicture&& picture, BackgroundSource background) {
    const std::size_t n = picture.pixels.size();
    if (picture.width <= 0 || picture.height <= 0 || n == 0 ||
        n != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
        return false;
    if (background) {
        PixelBuffer().swap(background_);  // the old picture's, no longer needed
        backgroundSource_ = std::move(background);
        hasBackground_ = false;
    } else {
        // The old background's memory is reused when it is big enough; a
        // new one is reserved before anything changes.
        if (background_.capacity() < n) {
            PixelBuffer fresh;
            try {
                fresh.reserve(n);
            } catch (const std::bad_alloc&) {
                return false;
            }
            background_.swap(fresh);
        }
        copyPixels(picture.pixels, background_);
        backgroundSource_ = {};
        hasBackground_ = true;
    }
    current_.swap(picture.pixels);
    PixelBuffer().swap(picture.pixels);  // the previous current image goes now
    width_ = picture.width;
    height_ = picture.height;
    return true;
}

bool Canvas::makeBackground(CanvasProblem* why) {
    if (hasBackground_) return true;
    const std::size_t n = current_.size();
    HeldPicture made;
    CanvasProblem problem;
    bool ok = false;
    try {
        ok = backgroundSource_ && backgroundSource_(made, problem);
    } catch (const std::bad_alloc&) {
        ok = false;
        problem = {};
    }
    if (ok && (made.width != width_ || made.height != height_ || made.pixels.size() != n)) {
        ok = false;
        problem.italian = QCoreApplication::translate(
            "Messages",
            "Il file aperto non dà più la stessa immagine: l'effetto non è stato applicato.");
        problem.english =
            QStringLiteral(
                "the input no longer gives the picture that was opened (%1 x %2 pixels instead of "
                "%3 x %4)")
                .arg(made.width)
                .arg(made.height)
                .arg(width_)
                .arg(height_);
    }
    if (!ok) {
        if (problem.english.isEmpty()) {
            problem.italian = QCoreApplication::translate(
                "Messages",
                "Memoria insufficiente per ricostruire l'immagine di sfondo: l'effetto non è "
                "stato applicato.");
            problem.english = QStringLiteral("not enough memory for the background picture");
        }
        if (why) *why = problem;
        return false;
    }
    background_.swap(made.pixels);
    hasBackground_ = true;
    backgroundSource_ = {};  // what it held (a file's bytes) goes too
    return true;
}

bool Canvas::loadPicture(const HeldPicture& picture) {
    if (!picture.isHeld()) return false;
    const std::size_t n = picture.pixels.size();
    if (!reserveFor(n)) return false;
    copyPixels(picture.pixels, background_);
    copyPixels(background_, current_);
    backgroundSource_ = {};
    hasBackground_ = true;
    width_ = picture.width;
    height_ = picture.height;
    return true;
}

bool Canvas::holdCurrent(HeldPicture& into) const {
    try {
        copyPixels(current_, into.pixels);
    } catch (const std::bad_alloc&) {
        return false;
    }
    into.width = width_;
    into.height = height_;
    return true;
}

void Canvas::checkpointInto(HeldPicture& into) {
    into.pixels.swap(checkpoint_);
    into.width = checkpointWidth_;
    into.height = checkpointHeight_;
}

bool Canvas::clear(CanvasProblem* why) {
    if (!makeBackground(why)) return false;
    copyPixels(background_, current_);
    return true;
}

void Canvas::saveCheckpoint() {
    copyPixels(current_, checkpoint_);
    checkpointWidth_ = width_;
    checkpointHeight_ = height_;
}

QImage Canvas::currentImage() const {
    QImage img(width_, height_, QImage::Format_RGB32);
    if (img.isNull()) return img;  // no memory for it
    // Bands of rows on the executor's threads: the zoom view takes this
    // copy after every effect and zoom step, and the first writes to the
    // fresh image (its page faults) are shared out with the work.
    uchar* bits = img.bits();  // detached once, here, not per row on the threads
    const qsizetype stride = img.bytesPerLine();
    const std::size_t rowGrain = std::max<std::size_t>(1, kGrain / std::max(width_, 1));
    parallelFor(static_cast<std::size_t>(height_), rowGrain, [&](std::size_t y0, std::size_t y1) {
        for (std::size_t y = y0; y < y1; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride);
            const Color* in = current_.data() + y * static_cast<std::size_t>(width_);
            for (int x = 0; x < width_; ++x) line[x] = toRgb32(in[x]);
        }
    });
    return img;
}

}  // namespace zolvik
