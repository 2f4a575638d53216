#pragma once

#include <QImage>

#include "platform/ui/FormWidget.h"

namespace zolvik {

// The canvas window Form2: a fixed tool window that holds the canvas. The
// program never shows it; it exists, has its caption and takes its close
// and, should it be shown, a click on the picture (Picture1).
class Form2Window final : public FormWidget {
  public:
    explicit Form2Window(QtWindowSide& side);
};

// The zoom view Form9: Image1 shows the zoom image the logic hands over,
// and the client area is exactly the image's size, so the whole picture is
// visible and undistorted. At whole zoom factors the picture is scaled by
// repeating pixels; otherwise smoothly.
class Form9Window final : public FormWidget {
  public:
    explicit Form9Window(QtWindowSide& side);

    void syncFromModel() override { zoomImageChanged(); }
    void zoomImageChanged() override;

    // Image1's size in pixels, and how it is scaled.
    QSize imageSize() const { return display_; }
    bool smoothScaling() const { return smooth_; }

  protected:
    QSize clientSizeFor(const TwipsRect& r) const override;
    void paintEvent(QPaintEvent* e) override;
    // Image1 has no click handler of its own.
    void mousePressEvent(QMouseEvent* e) override;

  private:
    QImage image_;
    QSize display_;
    bool smooth_ = false;
};

}  // namespace zolvik
