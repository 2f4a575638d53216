#include "pipeline/ui/ProgressWindow.h"

#include <QCloseEvent>
#include <QProgressBar>

#include "platform/ui/QtWindowSide.h"

namespace zolvik {

ProgressWindowWidget::ProgressWindowWidget(QtWindowSide& side)
    : FormWidget(side, FormId::ProgressWindow) {
    // A title bar for the caption, and nothing else on it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // It takes no input: showing it leaves the keyboard focus where it is.
    setAttribute(Qt::WA_ShowWithoutActivating);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setOrientation(Qt::Horizontal);
    bar_->setRange(0, 400);
    bar_->setValue(0);
    bar_->setTextVisible(false);  // the percentage is in the caption
    bar_->setGeometry(twipsToPixels(120), twipsToPixels(120), twipsToPixels(3615),
                      twipsToPixels(375));
}

void ProgressWindowWidget::syncFromModel() {
    progressChanged(side().progressValue());
}

void ProgressWindowWidget::progressChanged(int value) {
    bar_->setValue(value);
}

void ProgressWindowWidget::closeEvent(QCloseEvent* e) {
    e->ignore();
}

void registerPipelineWindows() {
    QtWindowSide::registerForm(FormId::ProgressWindow,
                               [](QtWindowSide& side) { return new ProgressWindowWidget(side); });
}

}  // namespace zolvik
