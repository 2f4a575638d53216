// The Qt windows of app/: the main window with its menu bar built from the
// menu tree, the information window, the splash and the about window.
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include "app/ui/AppWindows.h"

#include "app/MenuTable.h"
#include "app/ui/TitlePicture.h"
#include "app/ui/Windows.h"
#include "platform/Version.h"
#include "platform/ui/FileDrop.h"
#include "platform/ui/QtWindowSide.h"
#include "platform/ui/Shortcuts.h"

namespace zolvik {

namespace {

// A control's rectangle given in twips.
QRect twipsRect(double left, double top, double width, double height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// --- the main window -----------------------------------------------------------

class MainWindowWidget final : public FormWidget {
  public:
    explicit MainWindowWidget(QtWindowSide& side) : FormWidget(side, FormId::MainWindow) {
        // A fixed dialog border: caption and close button only. As a dialog
        // the window manager keeps it above the program's ordinary windows,
        // so the zoom view never covers the menus (the palette, a tool
        // window, stays above it the same way).
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        bar_ = new QMenuBar(this);
        // Narrow item padding: the seven titles of the menu bar fit in the
        // 4950-twip width without an overflow button.
        bar_->setStyleSheet(
            QStringLiteral("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 2px 4px; }"));
        layout->setMenuBar(bar_);
        layout->addStretch();
        acceptFileDrops(*this);  // a picture dropped here is opened like "&Apri"
        // The keys without a menu entry, in every window of the program.
        for (const ViewShortcut& v : viewShortcuts()) {
            auto* action = new QAction(this);
            action->setObjectName(QString::fromLatin1(v.name));
            setApplicationShortcuts(*action, v.keys);
            const ViewCommand command = v.command;
            connect(action, &QAction::triggered, this, [this, command] {
                if (WindowEvents* ev = events()) ev->viewCommand(command);
            });
            addAction(action);
        }
    }

    bool openMenuByKey(int key) override {
        for (QAction* a : bar_->actions()) {
            if (!a->isVisible() || !a->isEnabled()) continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
            if (mnemonic.isEmpty() || mnemonic[0].key() != key) continue;
            raise();
            activateWindow();
            if (a->menu())
                bar_->setActiveAction(a);
            else
                a->trigger();
            return true;
        }
        return false;
    }

    void syncFromModel() override {
        std::array<QMenu*, kMenuCount + 1> menus{};
        for (const MenuEntry& e : kMenuTree) {
            // In the interface's language; a separator's "-" stays as it is.
            const QString caption = QCoreApplication::translate("Menu", e.caption);
            QMenu* parent = e.parent ? menus[e.parent] : nullptr;
            QAction* action = nullptr;
            if (e.title) {
                QMenu* menu = parent ? parent->addMenu(caption) : bar_->addMenu(caption);
                menu->setObjectName(QString::fromUtf8(e.name));
                menus[e.index] = menu;
                action = menu->menuAction();
            } else if (caption == QLatin1String("-")) {
                action = parent->addSeparator();
            } else {
                action = new QAction(caption, this);
                if (parent)
                    parent->addAction(action);
                else
                    bar_->addAction(action);
                const int index = e.index;
                connect(action, &QAction::triggered, this, [this, index] { clicked(index); });
                // Shown beside the caption, which stays as it is.
                setApplicationShortcuts(*action, menuShortcutsFor(index));
            }
            action->setObjectName(QString::fromUtf8(e.name));
            actions_[e.index] = action;
            menuChanged(e.index);
        }
    }

    void menuChanged(int index) override {
        QAction* a = actions_.at(index);
        if (!a) return;
        a->setEnabled(side().menuEnabled(index));
        a->setVisible(side().menuVisible(index));
        if (!a->isSeparator() && !a->menu()) {
            // Checkable only while checked, so that a click never toggles the
            // mark by itself: the logic moves it.
            const bool checked = side().menuChecked(index);
            a->setCheckable(checked);
            a->setChecked(checked);
        }
    }

  protected:
    // Only the title bar and the menu bar show: the client area is 4950 x 30
    // twips below the menu bar, whose height the style decides.
    QSize clientSizeFor(const TwipsRect& r) const override {
        const int width = std::max(1, twipsToPixels(r.width - kFrameBordersTwips));
        return {width, bar_->heightForWidth(width) + twipsToPixels(30)};
    }

  private:
    void clicked(int index) {
        if (WindowEvents* ev = events()) ev->menuClicked(index);
        // The logic may have left the state as it was: show the model again.
        if (actions_.at(index)) menuChanged(index);
    }

    QMenuBar* bar_ = nullptr;
    std::array<QAction*, kMenuCount + 1> actions_{};
};

// --- the title picture with its version label (information window, splash) ------

class TitlePictureBox final : public QWidget {
  public:
    TitlePictureBox(QWidget* parent, std::function<void()> onClick)
        : QWidget(parent), picture_(titlePicture()), onClick_(std::move(onClick)) {
        setObjectName(QStringLiteral("Picture1"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The box is a little larger than the picture: the rest is the
        // picture's own night colour.
        p.fillRect(rect(), QColor(16, 10, 36));
        p.drawImage(0, 0, picture_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        if (e->button() == Qt::LeftButton && onClick_) onClick_();
    }

  private:
    QImage picture_;
    std::function<void()> onClick_;
};

QLabel* versionLabel(QWidget* parent, const QRect& geometry) {
    auto* label = new QLabel(QString::fromLatin1(kVersion), parent);
    label->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(48);
    font.setBold(true);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 255, 128));
    label->setPalette(pal);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setGeometry(geometry);
    label->raise();
    return label;
}

// --- the information window ---------------------------------------------------------

class InformationWindowWidget final : public FormWidget {
  public:
    explicit InformationWindowWidget(QtWindowSide& side)
        : FormWidget(side, FormId::InformationWindow) {
        auto* picture = new TitlePictureBox(this, nullptr);
        picture->setGeometry(twipsRect(0, 0, 7560, 5310));
        versionLabel(this, twipsRect(5280, 1080, 1455, 975));
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("Command1"));
        ok->setGeometry(twipsRect(3240, 5400, 1095, 375));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] {
            if (WindowEvents* ev = events()) ev->okClicked(FormId::InformationWindow);
        });
    }
};

// --- the splash ---------------------------------------------------------------------

// No caption and no control box: a frameless window with a thin border of
// its own. A click anywhere on it, any key, or its time running out
// (kSplashMilliseconds from when it shows) closes it.
class SplashWidget final : public FormWidget {
  public:
    explicit SplashWidget(QtWindowSide& side) : FormWidget(side, FormId::Splash) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setHasCaptionBar(false);
        setFocusPolicy(Qt::StrongFocus);
        timer_.setSingleShot(true);
        timer_.setInterval(kSplashMilliseconds);
        connect(&timer_, &QTimer::timeout, this, [this] { dismiss(); });
        const int border = twipsToPixels(kFrameBordersTwips / 2);
        auto* picture = new TitlePictureBox(this, [this] { dismiss(); });
        // Picture1 is taller than the client area; the border clips it.
        picture->setGeometry(twipsRect(0, 0, 7455, 5220).translated(border, border));
        versionLabel(this, twipsRect(5280, 960, 1455, 975).translated(border, border));
    }

  protected:
    // The whole outer size is the widget: the border is drawn here.
    QSize clientSizeFor(const TwipsRect& r) const override {
        return {twipsToPixels(r.width), twipsToPixels(r.height)};
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect outer = rect();
        p.fillRect(outer, palette().window());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(outer.topLeft(), outer.topRight());
        p.drawLine(outer.topLeft(), outer.bottomLeft());
        p.setPen(palette().color(QPalette::Shadow));
        p.drawLine(outer.bottomLeft(), outer.bottomRight());
        p.drawLine(outer.topRight(), outer.bottomRight());
    }
    // The version label lets its clicks through to here.
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        dismiss();
    }
    void keyPressEvent(QKeyEvent* e) override {
        e->accept();
        dismiss();
    }
    void showEvent(QShowEvent* e) override {
        FormWidget::showEvent(e);
        timer_.start();
        setFocus(Qt::OtherFocusReason);
    }

  private:
    void dismiss() {
        timer_.stop();
        if (WindowEvents* ev = events()) ev->splashDismissed();
    }

    QTimer timer_;
};

// --- the about window -----------------------------------------------------------------

class AboutWindowWidget final : public FormWidget {
  public:
    explicit AboutWindowWidget(QtWindowSide& side) : FormWidget(side, FormId::AboutWindow) {
        auto* text = new QTextEdit(this);
        text->setObjectName(QStringLiteral("RichTextBox1"));
        text->setReadOnly(true);
        // Each line stays one line, its runs of spaces as they are.
        text->setLineWrapMode(QTextEdit::NoWrap);
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSize(12);
        font.setBold(true);
        text->setFont(font);
        text->setPlainText(aboutText());
        text->setGeometry(twipsRect(0, 0, 5955, 4680));
        auto* ok = new QPushButton(QStringLiteral("Ok"), this);
        ok->setObjectName(QStringLiteral("Command1"));
        ok->setGeometry(twipsRect(2280, 4800, 1455, 375));
        ok->setDefault(true);
        ok->setFocus();
        connect(ok, &QPushButton::clicked, this, [this] {
            if (WindowEvents* ev = events()) ev->okClicked(FormId::AboutWindow);
        });
    }
};

}  // namespace

QString aboutText() {
    const QStringList lines{
        QString(27, QLatin1Char(' ')) + QStringLiteral("- Zolvik 2.2 -"),
        QString(),
        QCoreApplication::translate("Windows", " Questo programma permette di effettuare  delle"),
        QCoreApplication::translate("Windows",
                                    " elaborazioni particolari  di   immagini  BMP, GIF"),
        QCoreApplication::translate("Windows",
                                    " e JPG.  Utilizzando    un   altro  programma    di"),
        QCoreApplication::translate("Windows",
                                    " elaborazione immagini,   potreste  ottenere   gli  "),
        QCoreApplication::translate("Windows",
                                    " stessi  rusultati,  ma  dovreste  utilizzare  molte"),
        QCoreApplication::translate("Windows", " volte le sezioni \"copia\" e \"incolla\"."),
        QCoreApplication::translate("Windows",
                                    " Oltretutto   il    software    può    creare    alcuni "),
        QCoreApplication::translate("Windows",
                                    " effetti   che   nessun   programma    di    grafica"),
        QCoreApplication::translate("Windows", " riesce ad effettuare."),
        QCoreApplication::translate("Windows", " Quindi, utilizzatelo e... Buon Lavoro!"),
        QStringLiteral(" "),
        QCoreApplication::translate("Windows", " Progetto e programmazione: il gruppo di Zolvik."),
        QCoreApplication::translate("Windows", " Titolo disegnato dal programma stesso."),
    };
    return lines.join(QLatin1Char('\n'));
}

void registerAppWindows() {
    QtWindowSide::registerForm(FormId::MainWindow,
                               [](QtWindowSide& side) { return new MainWindowWidget(side); });
    QtWindowSide::registerForm(FormId::InformationWindow, [](QtWindowSide& side) {
        return new InformationWindowWidget(side);
    });
    QtWindowSide::registerForm(FormId::Splash,
                               [](QtWindowSide& side) { return new SplashWidget(side); });
    QtWindowSide::registerForm(FormId::AboutWindow,
                               [](QtWindowSide& side) { return new AboutWindowWidget(side); });
}

}  // namespace zolvik
