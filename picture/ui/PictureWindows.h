#pragma once

#include <QImage>

#include "platform/ui/FormWidget.h"

class QScrollArea;

namespace zolvik {

// The canvas window: a fixed tool window that holds the canvas. The
// program never shows it; it exists, has its caption and takes its close
// and, should it be shown, a click on the picture (Picture1).
class CanvasWindowWidget final : public FormWidget {
  public:
    explicit CanvasWindowWidget(QtWindowSide& side);
};

// The zoom view: Image1 shows the zoom image the logic hands over,
// ZoomFactor times the picture, undistorted. At whole zoom factors the
// picture is scaled by repeating pixels; otherwise smoothly.
//
// The window never reaches outside the screen's available area: its client
// area is the image's size when that fits, otherwise the largest size that
// fits, and the image scrolls inside it (scroll bars, wheel, arrow keys).
// A window that would leave the available area is centred on it. Ctrl+wheel
// zooms in and out as the palette's zoom buttons do, one step a notch.
class ZoomViewWidget final : public FormWidget {
  public:
    explicit ZoomViewWidget(QtWindowSide& side);

    void syncFromModel() override { zoomImageChanged(); }
    void zoomImageChanged() override;
    void applyGeometry(const TwipsRect& r) override;

    // Image1's size in pixels, and how it is scaled.
    QSize imageSize() const { return display_; }
    bool smoothScaling() const { return smooth_; }
    QScrollArea* scrollArea() const { return scroll_; }

  protected:
    QSize clientSizeFor(const TwipsRect& r) const override;
    // Image1 has no click handler of its own.
    void mousePressEvent(QMouseEvent* e) override;
    // Ctrl+wheel over the picture.
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    class ImageView;
    QScrollArea* scroll_ = nullptr;
    ImageView* view_ = nullptr;
    QSize display_;
    bool smooth_ = false;
    int wheelTurn_ = 0;  // Ctrl+wheel's turn not yet made into a step (1/8 degrees)
};

// Registers the canvas window's and the zoom view's widgets with the Qt
// window side (app/ui/Windows.cpp calls it).
void registerPictureWindows();

}  // namespace zolvik
