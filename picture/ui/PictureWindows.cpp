#include "picture/ui/PictureWindows.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/ui/Windows.h"
#include "platform/ui/FileDrop.h"
#include "platform/ui/QtWindowSide.h"

namespace zolvik {

namespace {

// True when `display` is `image` scaled by one whole factor on both axes.
bool wholeFactor(QSize image, QSize display) {
    if (image.isEmpty()) return true;
    return display.width() % image.width() == 0 && display.height() % image.height() == 0 &&
           display.width() / image.width() == display.height() / image.height();
}

}  // namespace

Form2Window::Form2Window(QtWindowSide& side) : FormWidget(side, FormId::Form2) {
    // Fixed tool-window border: caption and close button, no minimise or
    // maximise button. A click anywhere on it is a click on Picture1, which
    // fills it from (0, 0).
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
}

Form9Window::Form9Window(QtWindowSide& side) : FormWidget(side, FormId::Form9) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    acceptFileDrops(*this);  // a picture dropped here is opened like "&Apri"
}

void Form9Window::zoomImageChanged() {
    const QtWindowSide& s = side();
    image_ = s.zoomImage;
    if (s.zoomStretch)
        display_ = QSize(std::max(1, twipsToPixels(s.zoomWidth)),
                         std::max(1, twipsToPixels(s.zoomHeight)));
    else
        display_ = image_.size();
    smooth_ = !wholeFactor(image_.size(), display_);
    // The client area follows the image.
    applyGeometry(s.geometry(FormId::Form9));
    update();
}

QSize Form9Window::clientSizeFor(const TwipsRect& r) const {
    if (display_.isEmpty()) return FormWidget::clientSizeFor(r);
    return display_;
}

void Form9Window::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setClipRegion(e->region());
    p.fillRect(rect(), palette().window());
    if (image_.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth_);
    p.drawImage(QRect(QPoint(0, 0), display_), image_);
}

void Form9Window::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

void registerPictureWindows() {
    QtWindowSide::registerForm(FormId::Form2,
                               [](QtWindowSide& side) { return new Form2Window(side); });
    QtWindowSide::registerForm(FormId::Form9,
                               [](QtWindowSide& side) { return new Form9Window(side); });
}

}  // namespace zolvik
