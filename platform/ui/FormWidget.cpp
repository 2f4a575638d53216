#include "platform/ui/FormWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

#include "platform/FileNames.h"
#include "platform/ui/QtWindowSide.h"

namespace zolvik {

FormWidget::FormWidget(QtWindowSide& side, FormId id)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      side_(side),
      id_(id) {
    setObjectName(QStringLiteral("Form%1").arg(formIndex(id)));
}

WindowEvents* FormWidget::events() const {
    return side_.events();
}

void FormWidget::applyCaption(const QString& caption) {
    setWindowTitle(readablePath(caption));
}

QSize FormWidget::clientSizeFor(const TwipsRect& r) const {
    const double chromeHeight = kFrameBordersTwips + (hasCaptionBar_ ? kCaptionBarTwips : 0);
    return {std::max(1, twipsToPixels(r.width - kFrameBordersTwips)),
            std::max(1, twipsToPixels(r.height - chromeHeight))};
}

void FormWidget::moveFrameTo(QPoint at) {
    // QWidget::move() counts the frame it knows of; until the window
    // manager has framed a shown window that is none, and the client area
    // would land where the frame should.
    if (isVisible() && windowHandle() && frameGeometry() == geometry())
        windowHandle()->setFramePosition(at);
    else
        move(at);
}

void FormWidget::applyGeometry(const TwipsRect& r) {
    // For a top-level window the position is that of its frame.
    moveFrameTo({twipsToPixels(r.left), twipsToPixels(r.top)});
    // Every window has a fixed border: the user cannot resize it.
    setFixedSize(clientSizeFor(r));
}

void FormWidget::applyMousePointer(MousePointer p) {
    if (p == MousePointer::Hourglass)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void FormWidget::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (WindowEvents* ev = events()) ev->closeRequested(id_);
}

void FormWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    e->accept();
    if (WindowEvents* ev = events()) ev->backgroundClicked(id_);
}

void FormWidget::keyPressEvent(QKeyEvent* e) {
    if (id_ != FormId::Form1 && e->modifiers() == Qt::AltModifier &&
        !QApplication::activeModalWidget()) {
        if (FormWidget* main = side_.widget(FormId::Form1); main && main->openMenuByKey(e->key())) {
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

}  // namespace zolvik
