/*
 * Starts the program on real Qt windows and checks the splash, the main window's menus and the two
 * windows opened from them. Start-up and those two windows block in a modal event loop, so a test
 * first queues a step with whenShown and then makes the blocking call; the step runs inside that
 * loop, looks at the window and closes it. What the checks need later is copied into locals of the
 * test, because the form is unloaded when the call returns.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include "app/Form1.h"
#include "app/MenuTable.h"
#include "app/ui/AppWindows.h"
#include "platform/Version.h"
#include "ui/UiTest.h"

namespace zolvik {
namespace {

using test::QtProgram;
using test::whenShown;

template <class T>
T* child(FormId id, QtWindowSide& ui, const char* name) {
    FormWidget* w = ui.widget(id);
    return w ? w->findChild<T*>(QLatin1String(name)) : nullptr;
}

// Starts the program; the splash is clicked away as soon as it shows, after
// `whileSplash` has looked at it.
void startUp(QtProgram& t, std::function<void()> whileSplash = {}) {
    // Queued before Form1_Load, which runs the splash's event loop. The reference to t stays valid
    // because the step fires before startUp returns.
    whenShown([&t, whileSplash] {
        if (whileSplash) whileSplash();
        QWidget* picture = child<QWidget>(FormId::Form6, t.ui, "Picture1");
        // A failed ASSERT leaves only the step, not the test: the splash then stays until its time
        // runs out, and the checks after it still run. Likewise an ASSERT that fails in
        // whileSplash does not keep the click below from coming.
        ASSERT_NE(picture, nullptr);
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(60, 250));
    });
    Form1_Load(t.p());
}

// At 15 twips to the pixel, 5280, 960, 1455 and 975 become 352, 64, 97 and 65; the border shifts
// the position by 3 and leaves the size alone.
TEST(Splash, LabelSitsOnThePicture) {
    QtProgram t;
    QRect label;
    QFont labelFont;
    startUp(t, [&] {
        auto* l = child<QLabel>(FormId::Form6, t.ui, "Label1");
        ASSERT_NE(l, nullptr);
        label = l->geometry();
        labelFont = l->font();
        EXPECT_EQ(l->text(), QLatin1String(kVersion));
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(255, 255, 128));
    });
    EXPECT_FALSE(t.ui.isLoaded(FormId::Form6));
    EXPECT_TRUE(t.ui.isVisible(FormId::Form1));
    // Label1 at (5280, 960, 1455, 975) twips inside the 3-pixel border.
    EXPECT_EQ(label, QRect(352 + 3, 64 + 3, 97, 65));
    EXPECT_TRUE(labelFont.bold());
    EXPECT_EQ(labelFont.pointSize(), 48);
    // Arial's metric match stands in for it, and the version fits its label.
    EXPECT_EQ(QFontInfo(labelFont).family(), QStringLiteral("Liberation Sans"));
    // tightBoundingRect measures the drawn glyphs without the line's spare ascent and descent, so
    // this asks whether the visible text fits, not the whole line.
    EXPECT_LE(QFontMetrics(labelFont).tightBoundingRect(QLatin1String(kVersion)).width(),
              label.width());
    EXPECT_LE(QFontMetrics(labelFont).tightBoundingRect(QLatin1String(kVersion)).height(),
              label.height());
}

// A click anywhere on the splash (its label too), any key, or its time
// running out closes it; start-up then goes on.
TEST(Splash, ClosesOnAClickAKeyOrByItself) {
    const struct {
        const char* what;
        std::function<void(QtProgram&)> user;
    } ways[] = {
        {"click on the picture",
         [](QtProgram& t) {
             QTest::mouseClick(child<QWidget>(FormId::Form6, t.ui, "Picture1"), Qt::LeftButton, {},
                               QPoint(60, 250));
         }},
        {"click on the label",
         [](QtProgram& t) {
             QTest::mouseClick(child<QLabel>(FormId::Form6, t.ui, "Label1"), Qt::LeftButton, {},
                               QPoint(5, 5));
         }},
        {"a key", [](QtProgram& t) { QTest::keyClick(t.ui.widget(FormId::Form6), Qt::Key_Space); }},
        {"nothing", [](QtProgram&) {}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        QtProgram t;
        bool shown = false, closedAtOnce = false;
        whenShown([&] {
            shown = t.ui.widget(FormId::Form6) && t.ui.widget(FormId::Form6)->isVisible();
            way.user(t);
            // Read in the same step, before control goes back to the splash's loop, so it tells a
            // close caused by the click or key from one caused by the timer.
            closedAtOnce = !t.ui.isLoaded(FormId::Form6);
        });
        // Returns once the splash is gone; without a click or a key, that
        // is its time running out.
        Form1_Load(t.p());
        EXPECT_TRUE(shown);
        EXPECT_FALSE(t.ui.isLoaded(FormId::Form6));
        EXPECT_TRUE(t.ui.isVisible(FormId::Form1));
        // True is expected for the clicks and the key, false for "nothing". The std::string makes
        // this compare characters; two plain char pointers would compare addresses.
        EXPECT_EQ(closedAtOnce, std::string(way.what) != "nothing");
    }
}

// A picture named on the command line: no splash at all.
TEST(Splash, IsLeftOutWhenAPictureIsNamed) {
    QtProgram t;
    // No step is queued, since nothing should wait for the user. An unwanted splash would still
    // close in time and leave Form1 visible, so the empty modalShows is the check that counts.
    Form1_Load(t.p(), false);
    EXPECT_TRUE(t.ui.modalShows.empty());
    EXPECT_TRUE(t.ui.isVisible(FormId::Form1));
}

TEST(MainWindow, MenuBarIsBuiltFromTheTableAndFollowsTheModel) {
    QtProgram t;
    startUp(t);
    FormWidget* form1 = t.ui.widget(FormId::Form1);
    ASSERT_NE(form1, nullptr);
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("Zolvik ") + QLatin1String(kVersion));
    EXPECT_FALSE(form1->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form1->windowFlags() & Qt::WindowMaximizeButtonHint);
    auto* bar = form1->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // 4950 twips wide; below the menu bar only the 30-twip client strip.
    EXPECT_EQ(form1->width(), 330);
    // A menu bar can wrap into several rows, so its height is asked for at the real width of 4950
    // / 15 = 330 pixels; the strip adds 30 / 15 = 2.
    EXPECT_EQ(form1->height(), bar->heightForWidth(330) + 2);

    QStringList barTitles;
    for (QAction* a : bar->actions()) barTitles << a->text();
    EXPECT_EQ(barTitles, (QStringList{"&File", "&Effetti", "&Annulla", "&Originale", "&Ripristina",
                                      "&Inf.", "?"}));
    for (const MenuEntry& e : menuTable()) {
        auto* a = form1->findChild<QAction*>(QLatin1String(e.name));
        ASSERT_NE(a, nullptr) << e.name;
        if (QString::fromUtf8(e.caption) == QLatin1String("-"))
            EXPECT_TRUE(a->isSeparator()) << e.name;
        else
            EXPECT_EQ(a->text(), QString::fromUtf8(e.caption)) << e.name;
        EXPECT_EQ(a->menu() != nullptr, e.title) << e.name;
        EXPECT_EQ(a->isEnabled(), t.ui.menuEnabled(e.index)) << e.name;
        // The flag belongs to the action itself, so it can be read while the menus are closed;
        // entry 27 is the only hidden one.
        EXPECT_EQ(a->isVisible(), e.index != 27) << e.name;
    }
    // "&File" holds its entries in table order, the invisible one included.
    auto* file = form1->findChild<QMenu*>(QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    QStringList fileEntries;
    for (QAction* a : file->actions()) fileEntries << a->objectName();
    EXPECT_EQ(fileEntries, (QStringList{"Apri", "Salva", "Meno", "Inbot", "Intop", "Ingrbot",
                                        "Incentro", "Men", "rifver", "Rifor", "Dopfoto", "Rotaz",
                                        "Invers", "Multifoto", "Menon", "Esci"}));

    // From here on the menu is already built. The action is fetched once and read again after the
    // second change, so the update must reach that same object; 31 is its menu index.
    Abilita(t.p());
    t.ui.setMenuChecked(31, true);
    auto* specchio = form1->findChild<QAction*>(QStringLiteral("Specchio"));
    EXPECT_TRUE(specchio->isEnabled());
    EXPECT_TRUE(specchio->isChecked());
    t.ui.setMenuChecked(31, false);
    EXPECT_FALSE(specchio->isChecked());
}

TEST(MainWindow, EsciFromTheMenuEndsTheProgram) {
    QtProgram t;
    startUp(t);
    auto* esci = child<QAction>(FormId::Form1, t.ui, "Esci");
    ASSERT_NE(esci, nullptr);
    esci->trigger();
    // The first flag is set by the onEnd hook, the second is the program's own state; ending has
    // to change both.
    EXPECT_TRUE(t.endCalled);
    EXPECT_TRUE(t.p().ended());
}

TEST(AboutWindow, ShowsTheTextLineByLineAndOkCloses) {
    QtProgram t;
    startUp(t);
    QString text;
    QFont font;
    QString button;
    // Starts false, so a step that stops at an ASSERT before measuring fails the test.
    bool fits = false;
    whenShown([&] {
        auto* box = child<QTextEdit>(FormId::Form7, t.ui, "RichTextBox1");
        auto* ok = child<QPushButton>(FormId::Form7, t.ui, "Command1");
        ASSERT_NE(box, nullptr);
        ASSERT_NE(ok, nullptr);
        // The whole text lies inside the box: nothing to scroll.
        fits =
            box->horizontalScrollBar()->maximum() == 0 && box->verticalScrollBar()->maximum() == 0;
        text = box->toPlainText();
        font = box->font();
        button = ok->text();
        ok->click();
    });
    child<QAction>(FormId::Form1, t.ui, "Inter")->trigger();
    EXPECT_FALSE(t.ui.isLoaded(FormId::Form7));
    EXPECT_EQ(button, QStringLiteral("Ok"));
    EXPECT_TRUE(fits);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pointSize(), 12);
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 15);
    // The runs of blanks belong to the text and are compared exactly; lines[1] is empty while
    // lines[12] holds a single blank.
    EXPECT_EQ(lines[0], QStringLiteral("                           - Zolvik 2.2 -"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral(" Questo programma permette di effettuare  delle"));
    EXPECT_EQ(lines[5], QStringLiteral(" elaborazione immagini,   potreste  ottenere   gli  "));
    EXPECT_EQ(lines[7], QStringLiteral(" volte le sezioni \"copia\" e \"incolla\"."));
    EXPECT_EQ(lines[8], QStringLiteral(" Oltretutto   il    software    può    creare    alcuni "));
    EXPECT_EQ(lines[11], QStringLiteral(" Quindi, utilizzatelo e... Buon Lavoro!"));
    EXPECT_EQ(lines[12], QStringLiteral(" "));
    // Covers the lines not spelled out above, such as lines[3] and lines[13].
    EXPECT_EQ(text, aboutText());
}

TEST(InformationWindow, ShowsTitleLabelAndOk) {
    QtProgram t;
    startUp(t);
    QRect okRect;
    whenShown([&] {
        auto* ok = child<QPushButton>(FormId::Form5, t.ui, "Command1");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_NE(child<QWidget>(FormId::Form5, t.ui, "Picture1"), nullptr);
        EXPECT_EQ(child<QLabel>(FormId::Form5, t.ui, "Label1")->geometry(), QRect(352, 72, 97, 65));
        EXPECT_EQ(t.ui.widget(FormId::Form5)->windowTitle(), QStringLiteral("Informazioni"));
        okRect = ok->geometry();
        ok->click();
    });
    child<QAction>(FormId::Form1, t.ui, "Inf")->trigger();
    EXPECT_FALSE(t.ui.isLoaded(FormId::Form5));
    // okRect is filled after the checks inside the step, so this fails as well if the step stopped
    // early.
    EXPECT_EQ(okRect, QRect(216, 360, 73, 25));
}

}  // namespace
}  // namespace zolvik
