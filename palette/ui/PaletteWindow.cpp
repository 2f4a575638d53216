#include "palette/ui/PaletteWindow.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <vector>

#include "palette/Palette.h"
#include "platform/ui/QtWindowSide.h"
#include "platform/ui/Shortcuts.h"

namespace zolvik {

namespace {

// A control's rectangle given in twips (relative to its container).
QRect twipsRect(double left, double top, double width, double height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// The glyph buttons' face: "MS Sans Serif" 12 points bold (its metric match
// stands in for it, see Fonts.h).
QFont glyphFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(12);
    f.setBold(true);
    return f;
}

constexpr QColor kDarkBlue(0, 0, 128);

// A frame of the palette: an etched rectangle with its caption set into the
// top line, so that the buttons, placed from the frame's top edge, sit below
// the caption. A click on it (outside its buttons) is a click on the frame,
// not on the window's background: it is taken here.
class Frame final : public QGroupBox {
  public:
    Frame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

  protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetrics fm(font());
        const int line = fm.height() / 2;
        const QRect box = rect().adjusted(0, line, -1, -1);
        // The etched line: a shadow and, one pixel below and right, a light.
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(box.adjusted(1, 1, 0, 0));
        const QRect caption(6, 0, fm.horizontalAdvance(title()) + 4, fm.height());
        p.fillRect(caption, palette().window());
        style()->drawItemText(&p, caption, Qt::AlignCenter, palette(), isEnabled(), title(),
                              QPalette::WindowText);
    }
};

}  // namespace

QPixmap PaletteWidget::magnifierPicture(bool plus) {
    QPixmap pm(17, 17);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The handle, from the lens down to the bottom right corner.
    p.setPen(QPen(QColor(96, 64, 32), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.2, 11.2), QPointF(15.3, 15.3));
    // The lens: a glass disc in a dark rim.
    p.setPen(QPen(QColor(24, 24, 24), 1.4));
    p.setBrush(QColor(214, 238, 255));
    p.drawEllipse(QPointF(6.8, 6.8), 5.6, 5.6);
    // The sign inside the lens.
    p.setPen(QPen(kDarkBlue, 1.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(3.8, 6.8), QPointF(9.8, 6.8));
    if (plus) p.drawLine(QPointF(6.8, 3.8), QPointF(6.8, 9.8));
    return pm;
}

QPixmap PaletteWidget::chevronPicture(bool upFirst, const QColor& grey) {
    QPixmap pm(29, 14);
    pm.fill(grey);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kDarkBlue, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A chevron 8 pixels wide and 6 high around the picture's middle row.
    const auto chevron = [&p](double left, bool up) {
        const double tip = up ? 4.0 : 10.0, ends = up ? 10.0 : 4.0;
        QPainterPath path;
        path.moveTo(left, ends);
        path.lineTo(left + 4.0, tip);
        path.lineTo(left + 8.0, ends);
        p.drawPath(path);
    };
    chevron(2.0, upFirst);
    p.drawLine(QPointF(12.5, 7.0), QPointF(16.5, 7.0));
    chevron(19.0, !upFirst);
    return pm;
}

PaletteWidget::PaletteWidget(QtWindowSide& side) : FormWidget(side, FormId::Palette) {
    // A floating tool window with a caption and a close button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Appearing beside a new picture, it leaves the focus to the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Its buttons explain themselves on hover, also while another of the
    // program's windows is the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    const auto zoomButton = [this](const char* name, int left, bool in) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(twipsRect(left, 120, 375, 375));
        b->setIcon(QIcon(magnifierPicture(in)));
        b->setIconSize(QSize(17, 17));
        const QString what = in ? QCoreApplication::translate("Palette", "Ingrandisci")
                                : QCoreApplication::translate("Palette", "Riduci");
        b->setAccessibleName(what);
        b->setToolTip(QLatin1Char(' ') + what + QLatin1Char(' '));
        zoomButtons_[in] = b;
        connect(b, &QPushButton::clicked, this, [this, in] {
            if (WindowEvents* ev = events()) ev->zoomClicked(in);
        });
        addButtonShortcuts(*this, *b, zoomShortcuts(in));
    };
    zoomButton("Command1", 120, true);
    zoomButton("Command2", 600, false);

    Frame* frames[4] = {};
    const auto frame = [this, &frames](int n, const char* caption, double top, double height) {
        frames[n] = new Frame(QCoreApplication::translate("Palette", caption), this);
        frames[n]->setObjectName(QStringLiteral("Frame%1").arg(n));
        frames[n]->setGeometry(twipsRect(120, top, 2775, height));
    };
    frame(3, QT_TRANSLATE_NOOP("Palette", "Funzioni "), 600, 675);
    frame(2, QT_TRANSLATE_NOOP("Palette", "Riflessi "), 1340, 1725);
    frame(1, QT_TRANSLATE_NOOP("Palette", "Effetti "), 3120, 3135);

    buttons_.assign(static_cast<std::size_t>(paletteButtonCount()) + 1, nullptr);
    std::vector<QPushButton*> glyphButtons;
    for (const PaletteButton& d : paletteButtons()) {
        // Captions and tooltips in the interface's language (a glyph has
        // no translation and stays as it is).
        auto* b = new QPushButton(QCoreApplication::translate("Palette", d.caption),
                                  frames[static_cast<std::size_t>(d.frame)]);
        b->setObjectName(QStringLiteral("SSCommand%1").arg(d.n));
        b->setGeometry(twipsRect(d.left, d.top, d.width, d.height));
        if (d.face == PaletteFace::Glyph) glyphButtons.push_back(b);
        if (d.face == PaletteFace::ChevronsUpFirst || d.face == PaletteFace::ChevronsDownFirst) {
            b->setIcon(QIcon(chevronPicture(d.face == PaletteFace::ChevronsUpFirst,
                                            b->palette().color(QPalette::Button))));
            b->setIconSize(QSize(29, 14));
        }
        if (d.tip) b->setToolTip(QCoreApplication::translate("Palette", d.tip));
        const int n = d.n;
        connect(b, &QPushButton::clicked, this, [this, n] {
            if (WindowEvents* ev = events()) ev->paletteClicked(n);
        });
        buttons_.at(static_cast<std::size_t>(n)) = b;
    }
    // The glyph buttons' bold face; the others keep the default font.
    const QFont glyph = glyphFont();
    for (QPushButton* b : glyphButtons) b->setFont(glyph);
}

void PaletteWidget::syncFromModel() {
    for (int n = 1; n <= paletteButtonCount(); ++n) paletteChanged(n);
    zoomButtonsChanged();
}

void PaletteWidget::zoomButtonsChanged() {
    for (const bool in : {false, true})
        if (QPushButton* b = zoomButtons_[in]) b->setEnabled(side().zoomButtonEnabled(in));
}

void PaletteWidget::paletteChanged(int button) {
    if (button < 1 || button > paletteButtonCount()) return;
    if (QPushButton* b = buttons_.at(static_cast<std::size_t>(button)))
        b->setEnabled(side().paletteEnabled(button));
}

void registerPaletteWindows() {
    QtWindowSide::registerForm(FormId::Palette,
                               [](QtWindowSide& side) { return new PaletteWidget(side); });
}

}  // namespace zolvik
