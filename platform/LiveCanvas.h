#pragma once

#include <cmath>
#include <cstdint>

#include "platform/Canvas.h"

namespace zolvik {

// The canvas's current image as the loops of one effect body see it: the
// same bounds-checked Read pixel and Set pixel as Canvas (-1 outside, nothing
// painted outside, colour numbers painted as their low 24 bits, fractional
// coordinates floored after conversion to float), with the buffer and the
// size held in the view itself. Kept in a local, they stay in registers:
// a store of a Color through the canvas could otherwise alias the canvas's
// own size fields and force a reload at every pixel. The canvas must not be
// resized while a view is in use.
class LiveCanvas {
  public:
    explicit LiveCanvas(Canvas& canvas)
        : px_(canvas.pixels().data()), w_(canvas.width()), h_(canvas.height()) {}

    Color read(int x, int y) const {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(w_) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(h_))
            return kNoPixel;
        return px_[static_cast<std::size_t>(y) * w_ + x];
    }
    void set(int x, int y, std::int32_t c) {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(w_) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(h_))
            return;
        px_[static_cast<std::size_t>(y) * w_ + x] = c & 0xFFFFFF;
    }
    void setAt(float x, float y, std::int32_t c) {
        // NaN and anything outside [0, size) is outside the picture; for
        // v >= 0 truncation is the floor.
        if (!(x >= 0.0f) || !(x < static_cast<float>(w_)) || !(y >= 0.0f) ||
            !(y < static_cast<float>(h_)))
            return;
        set(static_cast<int>(x), static_cast<int>(y), c);
    }

    // Where setAt(x, y, c) paints: true with the pixel's coordinates, false
    // when it paints nothing (the same rule). For bodies that work their
    // points out first and paint them afterwards.
    bool pointAt(float x, float y, int& ix, int& iy) const {
        if (!(x >= 0.0f) || !(x < static_cast<float>(w_)) || !(y >= 0.0f) ||
            !(y < static_cast<float>(h_)))
            return false;
        ix = static_cast<int>(x);
        iy = static_cast<int>(y);
        return true;
    }

    int width() const { return w_; }
    // Row y of the current image (width() pixels), nullptr outside the
    // picture: for loops that visit a whole row of points inside it.
    Color* row(int y) {
        if (static_cast<unsigned>(y) >= static_cast<unsigned>(h_)) return nullptr;
        return px_ + static_cast<std::size_t>(y) * w_;
    }

  private:
    Color* px_;
    int w_, h_;
};

// Round to nearest, halves to even, as a 32-bit integer: roundHalfEven,
// inline for the per-pixel arithmetic. Below 2^31 in magnitude, adding and
// subtracting 1.5 x 2^52 rounds in the default rounding mode (to nearest,
// ties to even), exactly as nearbyint does.
// roundInRange is the same for |v| below 2^31 only; without the range test
// it vectorises.
inline std::int32_t roundInRange(double v) {
    constexpr double kShift = 0x1.8p52;
    return static_cast<std::int32_t>((v + kShift) - kShift);
}
inline std::int32_t roundColour(double v) {
    if (std::fabs(v) < 2147483647.0) return roundInRange(v);
    return roundHalfEven(v);
}

}  // namespace zolvik
