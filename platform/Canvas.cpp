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

bool Canvas::loadPicture(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) return false;
    const int w = rgb.width();
    const int h = rgb.height();
    std::vector<Color> background;
    std::vector<Color> current;
    try {
        background.resize(static_cast<std::size_t>(w) * h);
        current.reserve(background.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        Color* out = background.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            out[x] = packColor(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
    }
    current.assign(background.begin(), background.end());
    width_ = w;
    height_ = h;
    background_ = std::move(background);
    current_ = std::move(current);
    return true;
}

QImage Canvas::currentImage() const {
    QImage img(width_, height_, QImage::Format_RGB32);
    for (int y = 0; y < height_; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const Color* in = current_.data() + static_cast<std::size_t>(y) * width_;
        for (int x = 0; x < width_; ++x)
            line[x] = qRgb(redOf(in[x]), greenOf(in[x]), blueOf(in[x]));
    }
    return img;
}

}  // namespace zolvik
