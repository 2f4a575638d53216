#include "platform/Canvas.h"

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

bool Canvas::loadPicture(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) return false;
    const int w = rgb.width();
    const int h = rgb.height();
    const std::size_t n = static_cast<std::size_t>(w) * h;
    // Reuse the buffers when they are big enough (no fresh pages to fault
    // in); otherwise allocate new ones before anything changes, so a picture
    // that does not fit leaves the canvas as it was.
    if (background_.capacity() < n || current_.capacity() < n) {
        std::vector<Color> background;
        std::vector<Color> current;
        try {
            background.reserve(n);
            current.reserve(n);
        } catch (const std::bad_alloc&) {
            return false;
        }
        background_.swap(background);
        current_.swap(current);
    }
    background_.resize(n);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        Color* out = background_.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) out[x] = fromRgb32(line[x]);
    }
    current_.assign(background_.begin(), background_.end());
    width_ = w;
    height_ = h;
    return true;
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
