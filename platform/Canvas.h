#pragma once

#include <QImage>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Color.h"
#include "platform/Memory.h"

namespace zolvik {

// The canvas (Picture1 of Form2): a plain pixel buffer holding the current
// image over a background picture. Read and Set are inline and
// bounds-checked; every effect calls them once per pixel.
//
// Bounds are the canvas's own picture size. That is ImgWidth x ImgHeight
// except after the even-size step of the double photos, which lowers the
// stored numbers but not the canvas.
class Canvas {
  public:
    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }

    // Read pixel at whole coordinates; -1 outside.
    Color readPixel(int x, int y) const {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
            return kNoPixel;
        return current_[static_cast<std::size_t>(y) * width_ + x];
    }
    // Set pixel at whole coordinates; nothing happens outside. Colour numbers
    // outside 0..16777215 are painted as their low 24 bits.
    void setPixel(int x, int y, std::int32_t c) {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
            return;
        current_[static_cast<std::size_t>(y) * width_ + x] = c & 0xFFFFFF;
    }

    // Fractional coordinates (single precision, as handed to the canvas) map
    // to the pixel that contains them: floor(x), floor(y).
    Color readPixelAt(float x, float y) const {
        int ix, iy;
        if (!toPixel(x, width_, ix) || !toPixel(y, height_, iy)) return kNoPixel;
        return current_[static_cast<std::size_t>(iy) * width_ + ix];
    }
    void setPixelAt(float x, float y, std::int32_t c) {
        int ix, iy;
        if (!toPixel(x, width_, ix) || !toPixel(y, height_, iy)) return;
        current_[static_cast<std::size_t>(iy) * width_ + ix] = c & 0xFFFFFF;
    }

    // Load picture: makes `picture` the background picture and the current
    // image; the canvas takes its size. Returns false, leaving the canvas as
    // it was, when the picture is null or its buffers cannot be allocated.
    // The picture is let go as soon as the background picture holds it: a
    // caller that moves its only copy in never has three full copies of a
    // picture in memory at once.
    bool loadPicture(QImage picture);
    // Clear: the current image becomes the background picture again.
    void clear();
    // The background picture Clear puts back (row-major, the canvas's size),
    // for effects that overwrite most of the canvas right after a Clear and
    // need only part of it put back.
    const PixelBuffer& background() const { return background_; }
    // Current image as a 32-bit RGB QImage (for saving and showing).
    QImage currentImage() const;
    // The canvas control measures the picture plus a 2-pixel border per side.
    int controlWidth() const { return width_ + 4; }
    int controlHeight() const { return height_ + 4; }

    // Direct access to the current image for bulk operations (row-major).
    const PixelBuffer& pixels() const { return current_; }
    PixelBuffer& pixels() { return current_; }

    // A copy of the current image that the run frame puts back when an
    // effect fails. The copy's memory is kept between effects, so taking a
    // checkpoint is one copy into pages already mapped.
    void saveCheckpoint();
    void restoreCheckpoint() { current_.swap(checkpoint_); }

  private:
    static bool toPixel(float v, int limit, int& out) {
        // NaN and anything outside [0, limit) is outside the picture.
        if (!(v >= 0.0f) || !(v < static_cast<float>(limit))) return false;
        out = static_cast<int>(v);  // v >= 0, so truncation is floor
        if (out >= limit) return false;
        return true;
    }

    int width_ = 0;
    int height_ = 0;
    PixelBuffer current_;
    PixelBuffer background_;
    PixelBuffer checkpoint_;
};

}  // namespace zolvik
