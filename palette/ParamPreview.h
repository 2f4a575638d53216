#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/Canvas.h"

namespace zolvik {

class Session;
class Workspace;
struct EffectDef;

// The long side of the slider window's preview, in pixels.
inline constexpr int kPreviewLongSide = 320;

// The canvas's current image reduced so that its long side is at most
// `longSide` pixels, in the picture's proportions: each pixel is the mean
// of the block of pixels it covers (a box filter), channel by channel,
// rounded. A picture that fits already is copied as it is; an empty canvas
// gives an empty picture.
HeldPicture reducePicture(const Canvas& canvas, int longSide = kPreviewLongSide);

// What the slider's value changes for a parameterised effect, one short
// Italian sentence; empty for an effect without a parameter.
QString paramHint(const EffectDef& effect);

// One effect run at any value on a reduced copy of the picture, through the
// run frame, on a workspace of its own (no windows, as zolvik-batch's): its
// own canvas, working state, random source and working folder (a
// temporary folder of its own inside the run folder, for its "elab.ser"). The random
// source starts every run where the program's stood when the copy was
// taken, so a run draws what the program's next run of the effect will
// draw; the clock is the program's (re-seeding effects read it). Nothing
// of the program's session is touched after construction, so render() may
// run on another thread while the windows go on; it must not run on two at
// once.
class PreviewRenderer {
  public:
    PreviewRenderer(const Workspace& p, const EffectDef& effect, int longSide = kPreviewLongSide);
    ~PreviewRenderer();
    PreviewRenderer(const PreviewRenderer&) = delete;
    PreviewRenderer& operator=(const PreviewRenderer&) = delete;

    // False when there is no picture or no folder to work in; render()
    // then gives a null image.
    bool isValid() const;
    const HeldPicture& reduced() const;
    // The reduced copy after the effect at `value`; a null image when the
    // effect failed.
    QImage render(double value);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The slider window's preview. It shows the reduced copy at once, then
// renders on another thread (WindowSide::runInBackground), one value at a
// time: a value asked for while one renders waits, and a newer one replaces
// it, so the next render is always the newest value and no stale ones
// queue up. Each result goes to the window with setParamPreview while the
// window is loaded.
class ParamPreview {
  public:
    ParamPreview(Session& p, const EffectDef& effect);
    // Waits for a render still running; one not started yet never runs.
    ~ParamPreview();
    ParamPreview(const ParamPreview&) = delete;
    ParamPreview& operator=(const ParamPreview&) = delete;

    void request(double value);

  private:
    struct Flight;
    void start(double value);
    void finished(const QImage& picture);

    Session& p_;
    std::unique_ptr<PreviewRenderer> renderer_;
    std::shared_ptr<Flight> flight_;
    bool busy_ = false;
    std::optional<double> pending_;
};

}  // namespace zolvik
