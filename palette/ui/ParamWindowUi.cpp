// The Qt window of the effect-parameter window: the slider Slider1
// (0..10000), the value label Label1 and the buttons "OK" and "Annulla" in
// the design's layout; beside the slider the spin box Spin1 to type the
// value, under the controls the line Label2 saying what the value changes,
// and under it the preview Image1 (the effect at the value on a reduced
// copy of the picture).
#include <QCoreApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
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

// The grown window's layout, in pixels: its margin, the spin box beside
// Label1 (right of the design's panel), the gap above the hint line and
// the preview, and the room the preview takes at least (the long side of
// the reduced copy, so the window keeps its size from picture to picture
// of the same shape).
constexpr int kMargin = 8;
constexpr int kSpinGap = 6;
constexpr int kSpinWidth = 64;
constexpr int kSpinHeight = 22;
constexpr int kGap = 6;
constexpr int kPreviewRoom = 320;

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
            {
                const QSignalBlocker block(spin_);
                spin_->setValue(value);
            }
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

        // The value typed, as the slider's: every change of the number
        // moves the thumb, which reports it. Return in the box is OK (the
        // box leaves the key to the window once it has taken the number).
        spin_ = new QSpinBox(this);
        spin_->setObjectName(QStringLiteral("Spin1"));
        spin_->setRange(slider_->minimum(), slider_->maximum());
        spin_->setSingleStep(slider_->singleStep());
        spin_->setAccelerated(true);
        connect(spin_, &QSpinBox::valueChanged, slider_, &QSlider::setValue);

        hint_ = new QLabel(this);
        hint_->setObjectName(QStringLiteral("Label2"));
        hint_->setWordWrap(true);
        preview_ = new QLabel(this);
        preview_->setObjectName(QStringLiteral("Image1"));
        preview_->setAlignment(Qt::AlignCenter);

        setTabOrder(slider_, spin_);
        setTabOrder(spin_, ok);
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
        const int panelLeft = (width() - design.width()) / 2;
        content_->setGeometry(panelLeft, 0, design.width(), design.height());
        const QRect label = label_->geometry().translated(panelLeft, 0);
        spin_->setGeometry(label.right() + 1 + kSpinGap, label.center().y() - kSpinHeight / 2 + 1,
                           kSpinWidth, kSpinHeight);
        const int hintTop = design.height() + kGap;
        const int inner = width() - 2 * kMargin;
        hint_->setGeometry(kMargin, hintTop, inner, hintHeight(inner));
        const int previewTop = hint_->geometry().bottom() + 1 + kGap;
        preview_->setGeometry(kMargin, previewTop, inner, height() - kMargin - previewTop);
        // Widened beside a palette at the screen's right edge, or grown
        // below its bottom, it moves left or up as far as it would stick
        // out.
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            const int frameWidth = width() + twipsToPixels(kFrameBordersTwips);
            const int frameHeight =
                height() + twipsToPixels(kFrameBordersTwips / 2 + kCaptionBarTwips);
            const QPoint at(twipsToPixels(r.left), twipsToPixels(r.top));
            QPoint to = at;
            if (to.x() + frameWidth > area.right() + 1)
                to.setX(std::max(area.left(), area.right() + 1 - frameWidth));
            if (to.y() + frameHeight > area.bottom() + 1)
                to.setY(std::max(area.top(), area.bottom() + 1 - frameHeight));
            if (to != at) moveFrameTo(to);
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
        {
            const QSignalBlocker block(spin_);
            spin_->setValue(side().paramSlider());
        }
        label_->setText(side().paramLabel());
        const QImage picture = side().paramPreview();
        const QSize before = previewSize_;
        previewSize_ = picture.size();
        preview_->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
        const bool hintChanged = hint_->text() != side().paramHint();
        hint_->setText(side().paramHint());
        // A picture of another size, or another line, may need another
        // window size.
        if (previewSize_ != before || hintChanged)
            applyGeometry(side().geometry(FormId::ParamWindow));
    }

  protected:
    // The design's client area, widened when the caption would not fit in
    // the title bar.
    QSize clientSizeFor(const TwipsRect& r) const override {
        const QSize design = FormWidget::clientSizeFor(r);
        QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        title.setBold(true);
        const int need = QFontMetrics(title).horizontalAdvance(windowTitle()) + kTitleBarChrome;
        // The spin box right of the panel, the panel centred: as much room
        // on its left.
        const int label = twipsToPixels(1800 + 735);
        const int controls = 2 * (label + kSpinGap + kSpinWidth + kMargin) - design.width();
        const QSize preview = previewSize_.isEmpty() ? QSize(0, 0) : previewSize_;
        const int room = std::max({kPreviewRoom, preview.width(), preview.height()});
        const int width = std::max({design.width(), need, controls, room + 2 * kMargin});
        const int inner = width - 2 * kMargin;
        const int previewHeight = previewSize_.isEmpty() ? 0 : preview.height() + kGap;
        const int height = design.height() + kGap + hintHeight(inner) + previewHeight + kMargin;
        return {width, height};
    }

    // The hint line's height at `width`: one line, or more when the words
    // need them.
    int hintHeight(int width) const {
        const QString text = side().paramHint();
        if (text.isEmpty() || !hint_) return 0;
        return QFontMetrics(hint_->font())
            .boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, text)
            .height();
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
    QSpinBox* spin_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* preview_ = nullptr;
    QSize previewSize_;
};

}  // namespace

void registerParamWindows() {
    QtWindowSide::registerForm(FormId::ParamWindow,
                               [](QtWindowSide& side) { return new ParamWindowWidget(side); });
}

}  // namespace zolvik
