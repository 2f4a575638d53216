// The Qt window of the effect-parameter window: the slider Slider1
// (0..10000), the value label Label1 and the buttons "OK" and "Annulla".
#include <QCoreApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "palette/ui/ParamWindowUi.h"
#include "platform/Color.h"
#include "platform/ui/QtWindowSide.h"

namespace zolvik {

namespace {

// A control's rectangle given in twips.
QRect twipsRect(double left, double top, double width, double height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// A packed colour number (red + 256 green + 65536 blue) as a QColor.
QColor packedColour(Color c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

// What a window manager's title bar needs beside the caption's text: the
// window's icon, its buttons and their gaps, in pixels. The text is
// measured in the desktop's title font, bold, as window managers draw it.
constexpr int kTitleBarChrome = 120;

class ParamWindowWidget final : public FormWidget {
  public:
    explicit ParamWindowWidget(QtWindowSide& side) : FormWidget(side, FormId::ParamWindow) {
        // The controls keep the design's layout in a panel of the design's
        // size; a window widened for a long caption centres the panel.
        content_ = new QWidget(this);
        content_->setObjectName(QStringLiteral("Controls"));
        QWidget* const panel = content_;
        slider_ = new QSlider(Qt::Horizontal, panel);
        slider_->setObjectName(QStringLiteral("Slider1"));
        slider_->setGeometry(twipsRect(120, 240, 1575, 495));
        slider_->setRange(0, 10000);
        // Arrow keys move by 100, Page Up / Page Down by 1000; the mouse
        // reaches every value.
        slider_->setSingleStep(100);
        slider_->setPageStep(1000);
        slider_->setTickPosition(QSlider::TicksBelow);
        slider_->setTickInterval(1000);
        // Tracking: every move of the thumb is a change, so the label follows
        // the thumb while it is dragged.
        slider_->setTracking(true);
        connect(slider_, &QSlider::valueChanged, this, [this](int value) {
            // The model holds the control's position; record the user's
            // move there first (without mirroring it back), then report it.
            this->side().HeadlessWindowSide::setParamSlider(value);
            if (WindowEvents* ev = events()) ev->sliderChanged(value);
        });

        label_ = new QLabel(panel);
        label_->setObjectName(QStringLiteral("Label1"));
        label_->setGeometry(twipsRect(1800, 280, 735, 315));
        label_->setAutoFillBackground(true);
        QPalette pal = label_->palette();
        pal.setColor(QPalette::Window, packedColour(0x00C0FFFF));      // light yellow
        pal.setColor(QPalette::WindowText, packedColour(0x00800000));  // dark blue
        label_->setPalette(pal);

        ok_ = new QPushButton(QStringLiteral("OK"), panel);
        QPushButton* ok = ok_;
        ok->setObjectName(QStringLiteral("Command1"));
        ok->setGeometry(twipsRect(1440, 960, 1095, 375));
        // OK is the default button: Return confirms, wherever the focus is
        // (a focused Annulla still takes its own Return).
        ok->setDefault(true);
        ok->setAutoDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] {
            if (WindowEvents* ev = events()) ev->okClicked(FormId::ParamWindow);
        });
        auto* cancel = new QPushButton(QCoreApplication::translate("Windows", "Annulla"), panel);
        cancel->setObjectName(QStringLiteral("Command2"));
        cancel->setGeometry(twipsRect(120, 960, 1095, 375));
        cancel->setAutoDefault(true);
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (WindowEvents* ev = events()) ev->cancelClicked(FormId::ParamWindow);
        });

        setTabOrder(slider_, ok);
        setTabOrder(ok, cancel);
        slider_->setFocus();
    }

    void syncFromModel() override { paramChanged(); }

    // The caption set by the palette's button may need a wider window.
    void applyCaption(const QString& caption) override {
        FormWidget::applyCaption(caption);
        applyGeometry(side().geometry(FormId::ParamWindow));
    }
    void applyGeometry(const TwipsRect& r) override {
        FormWidget::applyGeometry(r);
        const QSize design = FormWidget::clientSizeFor(r);
        content_->setGeometry((width() - design.width()) / 2, 0, design.width(), design.height());
        // Widened beside a palette at the screen's right edge, it moves left
        // as far as it would stick out.
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            const int frameWidth = width() + twipsToPixels(kFrameBordersTwips);
            const QPoint at(twipsToPixels(r.left), twipsToPixels(r.top));
            if (at.x() + frameWidth > area.right() + 1)
                moveFrameTo({std::max(area.left(), area.right() + 1 - frameWidth), at.y()});
        }
    }

    // The logic set the slider or the label. Setting the slider from the
    // logic is not a change by the user: it must not write the rounded
    // position back into Valori (a stored 12.5 stays 12.5 until the user
    // moves the thumb).
    void paramChanged() override {
        {
            const QSignalBlocker block(slider_);
            slider_->setValue(side().paramSlider());
        }
        label_->setText(side().paramLabel());
    }

  protected:
    // The design's client area, widened when the caption would not fit in
    // the title bar.
    QSize clientSizeFor(const TwipsRect& r) const override {
        QSize size = FormWidget::clientSizeFor(r);
        QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        title.setBold(true);
        const int need = QFontMetrics(title).horizontalAdvance(windowTitle()) + kTitleBarChrome;
        size.setWidth(std::max(size.width(), need));
        return size;
    }

    // Escape closes the window, which is the same as "Annulla"; Return and
    // Enter press the default button OK.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            e->accept();
            ok_->click();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            e->accept();
            if (WindowEvents* ev = events()) ev->closeRequested(FormId::ParamWindow);
            return;
        }
        FormWidget::keyPressEvent(e);
    }

  private:
    QWidget* content_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* label_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace

void registerParamWindows() {
    QtWindowSide::registerForm(FormId::ParamWindow,
                               [](QtWindowSide& side) { return new ParamWindowWidget(side); });
}

}  // namespace zolvik
