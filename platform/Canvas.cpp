#include "platform/Canvas.h"

#include "platform/Memory.h"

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

bool Canvas::loadPicture(QImage picture) {
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) return false;
    const int w = picture.width();
    const int h = picture.height();
    const std::size_t n = static_cast<std::size_t>(w) * h;
    // Reuse the buffers when they are big enough (no fresh pages to fault
    // in); otherwise reserve new ones before anything changes, so a picture
    // that does not fit leaves the canvas as it was. Reserved memory is not
    // touched yet, so it costs nothing until it is filled.
    if (background_.capacity() < n || current_.capacity() < n) {
        std::vector<Color> background;
        std::vector<Color> current;
        try {
            reserveLarge(background, n);
            reserveLarge(current, n);
        } catch (const std::bad_alloc&) {
            return false;
        }
        background_.swap(background);
        current_.swap(current);
    }
    // Filled row by row without zeroing first.
    background_.clear();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const std::size_t at = background_.size();
        background_.resize(at + static_cast<std::size_t>(w));
        Color* out = background_.data() + at;
        for (int x = 0; x < w; ++x) out[x] = fromRgb32(line[x]);
    }
    picture = QImage();
    current_.assign(background_.begin(), background_.end());
    width_ = w;
    height_ = h;
    return true;
}

void Canvas::saveCheckpoint() {
    reserveLarge(checkpoint_, current_.size());
    checkpoint_.assign(current_.begin(), current_.end());
}

QImage Canvas::currentImage() const {
    QImage img(width_, height_, QImage::Format_RGB32);
    for (int y = 0; y < height_; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const Color* in = current_.data() + static_cast<std::size_t>(y) * width_;
        for (int x = 0; x < width_; ++x) line[x] = toRgb32(in[x]);
    }
    return img;
}

}  // namespace zolvik
