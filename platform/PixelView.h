#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/Color.h"

namespace zolvik {

class Canvas;

// The Read pixel and Set pixel rules, written once for every way of
// touching the canvas's pixels:
//  - a read outside the picture gives -1 (kNoPixel); a write outside paints
//    nothing;
//  - a colour number is painted as its low 24 bits;
//  - fractional coordinates (single precision, as handed to the canvas)
//    are the pixel that contains them: floor(x), floor(y).
inline Color paintable(std::int32_t c) {
    return c & 0xFFFFFF;
}
// The pixel (ix, iy) that contains (x, y); false when it lies outside the
// picture (NaN included).
inline bool pixelContaining(float x, float y, int w, int h, int& ix, int& iy) {
    if (!(x >= 0.0f) || !(x < static_cast<float>(w)) || !(y >= 0.0f) ||
        !(y < static_cast<float>(h)))
        return false;
    // x >= 0, so truncation is floor; sides are at most 32767, exact in a
    // float, so x < w also makes the pixel's column below w.
    ix = static_cast<int>(x);
    iy = static_cast<int>(y);
    return true;
}

// A view of the canvas's current image: its buffer and size held in the
// view itself, with the rules above. Kept in a local, they stay in
// registers: a store of a Color through the canvas could otherwise alias
// the canvas's own size fields and force a reload at every pixel. The
// canvas must not be resized while a view is in use. Canvas's own
// readPixel / setPixel go through a view too.
class PixelView {
  public:
    PixelView(Color* pixels, int width, int height) : px_(pixels), w_(width), h_(height) {}
    explicit PixelView(Canvas& canvas);  // defined in Canvas.h

    int width() const { return w_; }
    int height() const { return h_; }

    // The bounds test is written out in read and set as "either coordinate
    // beyond its side, return": in that form GCC takes the row's test out
    // of a loop over x (it unswitches the loop on it). Behind a helper that
    // returns the test as a bool, it becomes a branchless pair of compares
    // inside the loop, which made per-pixel bodies such as Empireo 1 up to
    // 1.7 times slower.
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
        px_[static_cast<std::size_t>(y) * w_ + x] = paintable(c);
    }
    Color readAt(float x, float y) const {
        int ix, iy;
        if (!pixelContaining(x, y, w_, h_, ix, iy)) return kNoPixel;
        return px_[static_cast<std::size_t>(iy) * w_ + ix];
    }
    void setAt(float x, float y, std::int32_t c) {
        int ix, iy;
        if (!pixelContaining(x, y, w_, h_, ix, iy)) return;
        px_[static_cast<std::size_t>(iy) * w_ + ix] = paintable(c);
    }

    // Where setAt(x, y, c) paints: the pixel's column and row, or row -1
    // when it paints nothing (the same rule as pixelContaining, with the
    // four tests joined by & and only a point inside converted, so that a
    // loop over many points vectorises). For bodies that work their points
    // out first and paint them afterwards; the sides fit in 16 bits.
    void pointAt(float x, float y, std::int16_t& ix, std::int16_t& iy) const {
        const bool inside =
            (x >= 0.0f) & (x < static_cast<float>(w_)) & (y >= 0.0f) & (y < static_cast<float>(h_));
        ix = static_cast<std::int16_t>(static_cast<int>(inside ? x : 0.0f));
        iy = static_cast<std::int16_t>(static_cast<int>(inside ? y : -1.0f));
    }

    // Row y of the current image (width() pixels), nullptr outside the
    // picture: for loops that visit a whole row of points inside it.
    Color* row(int y) {
        if (static_cast<unsigned>(y) >= static_cast<unsigned>(h_)) return nullptr;
        return px_ + static_cast<std::size_t>(y) * w_;
    }
    // Row y, for loops whose rows are known to lie inside the picture
    // (below ImgHeight, which never exceeds the canvas). What they write
    // keeps the rule: paintable(colour).
    Color* rowInside(int y) const { return px_ + static_cast<std::size_t>(y) * w_; }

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
