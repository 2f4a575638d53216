#pragma once

#include <QImage>
#include <QString>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Color.h"
#include "platform/Memory.h"
#include "platform/PixelView.h"

namespace zolvik {

// A picture kept aside in memory in the canvas's own form: its size and
// its packed colours, row-major. The history's pictures are kept so.
struct HeldPicture {
    int width = 0;
    int height = 0;
    PixelBuffer pixels;
    bool isHeld() const { return !pixels.empty(); }
};

// Why the canvas could not make its background picture, in the program's
// Italian and zolvik-batch's English.
struct CanvasProblem {
    QString italian;
    QString english;
};

// Makes a canvas's background picture when it is first needed: fills
// `into` with the picture in the canvas's form, or returns false with the
// reason in `why`.
using BackgroundSource = std::function<bool(HeldPicture& into, CanvasProblem& why)>;

// The pixels of a picture in the canvas's form. A 32-bit picture of
// newPicture's (platform/Decoding.h) that nothing else shares is taken over
// without a copy: its fourth byte is cleared (and red and blue exchanged
// for Format_RGB32) in place, in bands on the executor's threads, and
// `picture` is let go. Any other picture is converted into a new buffer.
// False, `into` as it was, for a null picture or when memory runs out.
bool canvasPixelsOf(QImage picture, HeldPicture& into);

// The canvas (Picture1 of the canvas window): a plain pixel buffer holding the current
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

    // Read pixel and Set pixel, whole or fractional coordinates, with the
    // rules of PixelView (-1 outside, nothing painted outside, low 24 bits,
    // floor of the float coordinates).
    Color readPixel(int x, int y) const { return view().read(x, y); }
    void setPixel(int x, int y, std::int32_t c) { view().set(x, y, c); }
    Color readPixelAt(float x, float y) const { return view().readAt(x, y); }
    void setPixelAt(float x, float y, std::int32_t c) { view().setAt(x, y, c); }

    // Load picture: makes `picture` the background picture and the current
    // image; the canvas takes its size. Returns false, leaving the canvas as
    // it was, when the picture is null or its buffers cannot be allocated.
    // A decoded picture that the caller moves in is taken over as the
    // current image without a copy (canvasPixelsOf); the background picture
    // is a copy of it.
    bool loadPicture(QImage picture);
    // Load picture from a held picture, as loadPicture does.
    bool loadPicture(const HeldPicture& picture);
    // Load picture from a picture in the canvas's form, taken over as the
    // current image without a copy (`picture` is left empty). Without a
    // source the background picture is a copy of it, made now; with one,
    // the canvas holds one picture only and the background picture is made
    // by the source when something first needs it (makeBackground). False,
    // the canvas as it was, when the picture is empty or its size does not
    // match its pixels, or there is no memory for the copy.
    bool loadPicture(HeldPicture&& picture, BackgroundSource background = {});
    // Copies the current image into `into` (its memory reused); false,
    // leaving `into` as it was, when there is no memory for it.
    bool holdCurrent(HeldPicture& into) const;
    // Whether the background picture is there (it is, unless it is left to
    // a source that has not been asked yet).
    bool hasBackground() const { return hasBackground_; }
    // Makes the background picture when it is not there yet, from the
    // source loadPicture was given. False, with the reason in `why`, when
    // the source fails or gives a picture of another size: the canvas stays
    // as it was and the source is asked again next time.
    bool makeBackground(CanvasProblem* why = nullptr);
    // Clear: the current image becomes the background picture again (made
    // first when needed). False, the current image as it was, when the
    // background picture cannot be made.
    bool clear(CanvasProblem* why = nullptr);
    // The background picture Clear puts back (row-major, the canvas's size),
    // for effects that overwrite most of the canvas right after a Clear and
    // need only part of it put back. Only once it is there: effects reach
    // it through EffectRun::background(), which makes it first.
    const PixelBuffer& background() const {
        assert(hasBackground_);
        return background_;
    }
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
    // Hands the checkpoint over as a held picture (the picture before an
    // effect that succeeded becomes the history's backup); the checkpoint
    // takes the memory `into` held, for the next one.
    void checkpointInto(HeldPicture& into);

  private:
    // Makes the background and current buffers hold n pixels without a new
    // allocation: when they are too small, new ones are reserved before
    // anything changes (reserved memory costs nothing until it is filled);
    // false, with the canvas as it was, when there is no memory for them.
    bool reserveFor(std::size_t n);

    // The current image as a view; the const one is only read through.
    PixelView view() const {
        return PixelView(const_cast<Color*>(current_.data()), width_, height_);
    }

    int width_ = 0;
    int height_ = 0;
    PixelBuffer current_;
    PixelBuffer background_;
    bool hasBackground_ = true;
    BackgroundSource backgroundSource_;  // while the background picture is not made
    PixelBuffer checkpoint_;
    int checkpointWidth_ = 0;
    int checkpointHeight_ = 0;
};

inline PixelView::PixelView(Canvas& canvas)
    : PixelView(canvas.pixels().data(), canvas.width(), canvas.height()) {}

}  // namespace zolvik
