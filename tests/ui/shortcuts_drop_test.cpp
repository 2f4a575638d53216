// The keyboard shortcuts and file drops of the windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include "app/MenuTable.h"
#include "platform/ui/FileDrop.h"
#include "platform/ui/Shortcuts.h"
#include "ui/UiTest.h"

namespace zolvik {
namespace {

using test::QtProgram;

// What the windows report: one recorder stands in for the logic.
struct Recorder final : WindowEvents {
    QStringList seen;
    void menuClicked(int i) override { seen << QStringLiteral("menu %1").arg(i); }
    void paletteClicked(int n) override { seen << QStringLiteral("palette %1").arg(n); }
    void zoomClicked(bool in) override { seen << (in ? "zoom in" : "zoom out"); }
    void closeRequested(FormId) override {}
    void backgroundClicked(FormId) override {}
    void splashDismissed() override {}
    void okClicked(FormId) override {}
    void cancelClicked(FormId) override {}
    void sliderChanged(int) override {}
    void fileDropped(const QString& path) override { seen << QStringLiteral("drop ") + path; }
    void viewCommand(ViewCommand c) override { seen << QStringLiteral("view %1").arg(int(c)); }
};

// The main window, the zoom view and the palette shown, as after opening a
// picture, with a recorder in place of the logic.
struct Windows : ::testing::Test {
    QtProgram t;
    Recorder r;

    void SetUp() override {
        Program& p = t.p();
        p.roster.show(FormId::Form1);
        p.roster.show(FormId::Form9);
        p.roster.show(FormId::Form10);
        for (int i = 1; i <= kMenuCount; ++i) t.ui.setMenuEnabled(i, true);
        t.ui.setEvents(&r);
    }
    void TearDown() override { t.ui.setEvents(t.program.get()); }

    // Presses `keys` with window `id` active.
    void press(FormId id, const QKeySequence& keys) {
        QWidget* w = t.ui.widget(id);
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        const QKeyCombination k = keys[0];
        QTest::keyClick(w->windowHandle(), k.key(), k.keyboardModifiers());
        QCoreApplication::processEvents();
    }
};

struct Key {
    QKeySequence keys;
    const char* reaches;
    int menuIndex;  // whose Enabled state decides; 0: the palette's zoom button
};

const Key kKeys[] = {
    {QKeySequence(Qt::CTRL | Qt::Key_O), "menu 2", 2},
    {QKeySequence(Qt::CTRL | Qt::Key_S), "menu 3", 3},
    {QKeySequence(Qt::CTRL | Qt::Key_Z), "menu 58", 58},
    {QKeySequence(Qt::CTRL | Qt::Key_Y), "menu 60", 60},
    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "menu 60", 60},
    {QKeySequence(Qt::CTRL | Qt::Key_Q), "menu 35", 35},
    {QKeySequence(Qt::CTRL | Qt::Key_Plus), "zoom in", 0},
    {QKeySequence(Qt::CTRL | Qt::Key_Equal), "zoom in", 0},
    {QKeySequence(Qt::CTRL | Qt::Key_Minus), "zoom out", 0},
};

TEST_F(Windows, EveryShortcutReachesItsEntryFromEveryWindow) {
    for (const Key& k : kKeys) {
        for (FormId id : {FormId::Form1, FormId::Form9, FormId::Form10}) {
            r.seen.clear();
            press(id, k.keys);
            EXPECT_EQ(r.seen, QStringList{QString::fromLatin1(k.reaches)})
                << k.keys.toString().toStdString() << " in form " << formIndex(id);
        }
    }
}

TEST_F(Windows, NoShortcutActsWhileItsEntryIsDisabled) {
    for (const Key& k : kKeys) {
        if (k.menuIndex)
            t.ui.setMenuEnabled(k.menuIndex, false);
        else
            t.p().roster.unload(FormId::Form10);  // the zoom buttons out of reach
        r.seen.clear();
        press(FormId::Form1, k.keys);
        EXPECT_TRUE(r.seen.isEmpty())
            << k.keys.toString().toStdString() << ": " << r.seen.join(", ").toStdString();
        if (k.menuIndex)
            t.ui.setMenuEnabled(k.menuIndex, true);
        else
            t.p().roster.show(FormId::Form10);
    }
}

// F6, Ctrl+0 and Ctrl+1 have no menu entry; they reach the logic from
// every window, the palette's own key included.
TEST_F(Windows, ViewKeysReachTheLogicFromEveryWindow) {
    const std::pair<QKeySequence, const char*> keys[] = {
        {QKeySequence(Qt::Key_F6), "view 0"},
        {QKeySequence(Qt::CTRL | Qt::Key_0), "view 1"},
        {QKeySequence(Qt::CTRL | Qt::Key_1), "view 2"},
    };
    for (const auto& [k, reaches] : keys) {
        for (FormId id : {FormId::Form1, FormId::Form9, FormId::Form10}) {
            r.seen.clear();
            press(id, k);
            EXPECT_EQ(r.seen, QStringList{QString::fromLatin1(reaches)})
                << k.toString().toStdString() << " in form " << formIndex(id);
        }
    }
}

// Alt and a menu's access key in the zoom view or the palette open that
// menu of the main window, as in the main window itself.
TEST_F(Windows, AltKeysOpenTheMainWindowsMenusFromTheViewAndThePalette) {
    auto* bar = t.ui.widget(FormId::Form1)->findChild<QMenuBar*>();
    auto* effetti = t.ui.widget(FormId::Form1)->findChild<QMenu*>(QStringLiteral("Effetti"));
    ASSERT_TRUE(bar && effetti);
    for (FormId id : {FormId::Form9, FormId::Form10}) {
        press(id, QKeySequence(Qt::ALT | Qt::Key_E));
        EXPECT_TRUE(QTest::qWaitFor([&] { return effetti->isVisible(); }, 2000))
            << "form " << formIndex(id);
        EXPECT_EQ(bar->activeAction(), effetti->menuAction());
        effetti->hide();
        QCoreApplication::processEvents();
    }
    // A key of no menu does nothing.
    r.seen.clear();
    press(FormId::Form9, QKeySequence(Qt::ALT | Qt::Key_W));
    EXPECT_TRUE(r.seen.isEmpty());
}

// Ctrl+wheel over the picture zooms by the palette's steps, a notch a step;
// the wheel alone scrolls.
TEST_F(Windows, CtrlWheelOverThePictureZooms) {
    QWidget* image = t.ui.widget(FormId::Form9)->findChild<QWidget*>(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    const auto wheel = [image](int delta, Qt::KeyboardModifiers mods) {
        const QPointF at(2, 2);
        QWheelEvent e(at, image->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(image, &e);
    };
    r.seen.clear();
    wheel(120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    wheel(60, Qt::ControlModifier);  // half a notch, then the other half
    wheel(60, Qt::ControlModifier);
    wheel(-240, Qt::ControlModifier);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(r.seen, (QStringList{"zoom in", "zoom out", "zoom in", "zoom out", "zoom out"}));
}

TEST_F(Windows, ShortcutsShowBesideUnchangedCaptions) {
    const auto* apri = t.ui.widget(FormId::Form1)->findChild<QAction*>(QStringLiteral("Apri"));
    ASSERT_NE(apri, nullptr);
    EXPECT_EQ(apri->text(), QStringLiteral("&Apri"));
    EXPECT_EQ(apri->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    const auto* redo = t.ui.widget(FormId::Form1)->findChild<QAction*>(QStringLiteral("Redo"));
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->text(), QStringLiteral("&Ripristina"));
    EXPECT_EQ(redo->shortcuts().size(), 2);
}

// A drop as the file manager makes it: the file's URL.
void drop(QWidget* target, const QList<QUrl>& urls, bool* accepted = nullptr) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (accepted) *accepted = enter.isAccepted();
    if (!enter.isAccepted()) return;
    QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropEvent);
    QCoreApplication::processEvents();
}

TEST_F(Windows, AFileDroppedOnTheMainWindowOrTheZoomViewIsReported) {
    for (FormId id : {FormId::Form1, FormId::Form9}) {
        r.seen.clear();
        drop(t.ui.widget(id), {QUrl(QStringLiteral("https://example.org/a.png")),
                               QUrl::fromLocalFile(QStringLiteral("/tmp/foto mare.png"))});
        EXPECT_EQ(r.seen, QStringList{QStringLiteral("drop /tmp/foto mare.png")});
    }
    // Only files are taken: a remote address is refused at the door.
    bool accepted = true;
    r.seen.clear();
    drop(t.ui.widget(FormId::Form1), {QUrl(QStringLiteral("https://example.org/a.png"))},
         &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(r.seen.isEmpty());
}

// Through the logic: a dropped picture opens as with "&Apri", no dialog.
TEST(FileDrop, ADroppedPictureOpensInTheZoomView) {
    QtProgram t;
    Program& p = t.p();
    p.roster.show(FormId::Form1);
    const QString picture = QStringLiteral(ZOLVIK_TEST_DATA "/open_4x3.gif");
    drop(t.ui.widget(FormId::Form1), {QUrl::fromLocalFile(picture)});
    EXPECT_EQ(p.m.PictureName, QStringLiteral("open_4x3.gif"));
    EXPECT_EQ(p.m.OriginalPath, picture);
    EXPECT_TRUE(t.ui.isVisible(FormId::Form9));
    EXPECT_EQ(t.ui.caption(FormId::Form9), QStringLiteral("open_4x3.gif  (4 x 3) - 100%"));
    EXPECT_TRUE(t.ui.dialogs.empty());
}

}  // namespace
}  // namespace zolvik
