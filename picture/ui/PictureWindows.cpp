#include "picture/ui/PictureWindows.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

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

// Image1: the zoom image at its display size. Only the part that is exposed
// is drawn, so a big picture costs only what the window shows.
class ZoomViewWidget::ImageView final : public QWidget {
  public:
    explicit ImageView(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image1"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setImage(const QImage& image, QSize display, bool smooth) {
        image_ = image;
        smooth_ = smooth;
        resize(display);
        update();
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        if (image_.isNull() || size().isEmpty()) {
            p.fillRect(e->rect(), palette().window());
            return;
        }
        const double sx = double(image_.width()) / width();
        const double sy = double(image_.height()) / height();
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth_);
        for (const QRect& r : e->region()) {
            const QRectF source(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
            p.drawImage(QRectF(r), image_, source);
        }
    }

  private:
    QImage image_;
    bool smooth_ = false;
};

CanvasWindowWidget::CanvasWindowWidget(QtWindowSide& side)
    : FormWidget(side, FormId::CanvasWindow) {
    // Fixed tool-window border: caption and close button, no minimise or
    // maximise button. A click anywhere on it is a click on Picture1, which
    // fills it from (0, 0).
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
}

ZoomViewWidget::ZoomViewWidget(QtWindowSide& side) : FormWidget(side, FormId::ZoomView) {
    // Showing a picture leaves the keyboard focus in the main window; a
    // click gives it to the view (its scroll keys).
    setAttribute(Qt::WA_ShowWithoutActivating);
    acceptFileDrops(*this);  // a picture dropped here is opened like "&Apri"
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ScrollArea"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidgetResizable(false);
    view_ = new ImageView(scroll_);
    scroll_->setWidget(view_);
    scroll_->viewport()->installEventFilter(this);
    view_->installEventFilter(this);
    // Arrow keys move by a tenth of the view, like the scroll bars' arrows.
    scroll_->horizontalScrollBar()->setSingleStep(40);
    scroll_->verticalScrollBar()->setSingleStep(40);
}

void ZoomViewWidget::zoomImageChanged() {
    const QtWindowSide& s = side();
    const QImage& image = s.zoomImage;
    if (s.zoomStretch)
        display_ = QSize(std::max(1, twipsToPixels(s.zoomWidth)),
                         std::max(1, twipsToPixels(s.zoomHeight)));
    else
        display_ = image.size();
    smooth_ = !wholeFactor(image.size(), display_);
    view_->setImage(image, display_, smooth_);
    // The client area follows the image.
    applyGeometry(s.geometry(FormId::ZoomView));
}

QSize ZoomViewWidget::clientSizeFor(const TwipsRect& r) const {
    if (display_.isEmpty()) return FormWidget::clientSizeFor(r);
    return display_;
}

void ZoomViewWidget::applyGeometry(const TwipsRect& r) {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    QSize client = clientSizeFor(r);
    QPoint frameAt(twipsToPixels(r.left), twipsToPixels(r.top));
    if (area.isEmpty()) {
        moveFrameTo(frameAt);
        setFixedSize(client);
        scroll_->resize(client);
        return;
    }
    // The window manager's frame once the window has one, the model's
    // chrome before.
    QMargins chrome(geometry().left() - frameGeometry().left(),
                    geometry().top() - frameGeometry().top(),
                    frameGeometry().right() - geometry().right(),
                    frameGeometry().bottom() - geometry().bottom());
    if (chrome.isNull()) {
        const int border = twipsToPixels(kFrameBordersTwips / 2);
        chrome = QMargins(border, border + twipsToPixels(kCaptionBarTwips), border, border);
    }
    const QSize room = area.size().shrunkBy(chrome);
    // A scroll bar along one side takes room from the other.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    bool across = false, down = false;
    for (int pass = 0; pass < 2; ++pass) {
        across = client.width() + (down ? bar : 0) > room.width();
        down = client.height() + (across ? bar : 0) > room.height();
    }
    client = QSize(std::min(client.width() + (down ? bar : 0), room.width()),
                   std::min(client.height() + (across ? bar : 0), room.height()));
    client = client.expandedTo(QSize(1, 1));

    // Back onto the available area, centred there, when it would leave it.
    const QRect frame(frameAt, client.grownBy(chrome));
    if (!area.contains(frame))
        frameAt = QPoint(area.x() + (area.width() - frame.width()) / 2,
                         area.y() + (area.height() - frame.height()) / 2);
    moveFrameTo(frameAt);
    setFixedSize(client);
    scroll_->resize(client);
}

void ZoomViewWidget::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

bool ZoomViewWidget::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::Wheel) return FormWidget::eventFilter(watched, e);
    auto* wheel = static_cast<QWheelEvent*>(e);
    if (!(wheel->modifiers() & Qt::ControlModifier)) return FormWidget::eventFilter(watched, e);
    // One notch (15 degrees) is one step; a fine wheel adds up to notches.
    constexpr int kNotch = 120;
    wheelTurn_ += wheel->angleDelta().y();
    while (std::abs(wheelTurn_) >= kNotch) {
        const bool in = wheelTurn_ > 0;
        wheelTurn_ -= in ? kNotch : -kNotch;
        if (WindowEvents* ev = events()) ev->zoomClicked(in);
    }
    e->accept();
    return true;
}

void registerPictureWindows() {
    QtWindowSide::registerForm(FormId::CanvasWindow,
                               [](QtWindowSide& side) { return new CanvasWindowWidget(side); });
    QtWindowSide::registerForm(FormId::ZoomView,
                               [](QtWindowSide& side) { return new ZoomViewWidget(side); });
}

}  // namespace zolvik
