#include "platform/Canvas.h"

#include "platform/Parallel.h"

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

bool Canvas::loadPicture(QImage picture) {
    // RGBX8888 holds the canvas's own byte order (red first) with an opaque
    // fourth byte: the decoders that write it straight need no reordering.
    const bool canvasOrder = picture.format() == QImage::Format_RGBX8888;
    if (!canvasOrder && picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) return false;
    const int w = picture.width();
    const int h = picture.height();
    const std::size_t n = static_cast<std::size_t>(w) * h;
    // Reuse the buffers when they are big enough (no fresh pages to fault
    // in); otherwise reserve new ones before anything changes, so a picture
    // that does not fit leaves the canvas as it was. Reserved memory is not
    // touched yet, so it costs nothing until it is filled.
    if (!reserveFor(n)) return false;
    background_.resize(n);
    const std::size_t rowGrain = std::max<std::size_t>(1, kGrain / std::max(w, 1));
    parallelFor(static_cast<std::size_t>(h), rowGrain, [&](std::size_t y0, std::size_t y1) {
        for (std::size_t y = y0; y < y1; ++y) {
            const auto* line =
                reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(y)));
            Color* out = background_.data() + y * static_cast<std::size_t>(w);
            if (canvasOrder)
                for (int x = 0; x < w; ++x) out[x] = static_cast<Color>(line[x] & 0x00FFFFFFu);
            else
                for (int x = 0; x < w; ++x) out[x] = fromRgb32(line[x]);
        }
    });
    picture = QImage();
    copyPixels(background_, current_);
    width_ = w;
    height_ = h;
    return true;
}

bool Canvas::loadPicture(const HeldPicture& picture) {
    if (!picture.isHeld()) return false;
    const std::size_t n = picture.pixels.size();
    if (!reserveFor(n)) return false;
    copyPixels(picture.pixels, background_);
    copyPixels(background_, current_);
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

void Canvas::clear() {
    copyPixels(background_, current_);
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
