/*
 * Runs the program with its English translation and checks the texts of menus, palette,
 * information window and message boxes; a last test asks for English where there is no file. The
 * fixture lays English over the Italian already installed, since Qt asks the translator installed
 * last first, and builds the program only after that. On the way down the program goes before the
 * translator, so its windows are gone when the texts change back.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "app/MainWindow.h"
#include "app/ui/AppWindows.h"
#include "picture/Open.h"
#include "platform/ui/Translations.h"
#include "ui/UiTest.h"

namespace zolvik {
namespace {

using test::QtProgram;
using test::whenShown;

// The program's English installed over the Italian of the other tests, and
// taken away again afterwards.
struct EnglishUi : ::testing::Test {
    // Qt does not take ownership of an installed translator, so this object must live as long as
    // it is installed; declared before t, it also outlives the program.
    QTranslator english;
    std::unique_ptr<QtProgram> t;

    void SetUp() override {
        // Needed first although QtProgram calls it too: left to that, the first test would install
        // Italian after English, and Italian would win.
        test::uiApp();
        ASSERT_TRUE(
            english.load(QStringLiteral("zolvik_en"), QStringLiteral(ZOLVIK_TRANSLATIONS_DIR)));
        QCoreApplication::installTranslator(&english);
        t = std::make_unique<QtProgram>();
    }
    // Also runs when the load in SetUp failed; t is then null and the translator was never
    // installed, so both calls do nothing.
    void TearDown() override {
        t.reset();
        QCoreApplication::removeTranslator(&english);
    }
    FormWidget* widget(FormId id) { return t->ui.widget(id); }
    template <class T>
    T* child(FormId id, const char* name) {
        return widget(id)->findChild<T*>(QLatin1String(name));
    }
};

TEST_F(EnglishUi, MenusPaletteAndWindowsShowTheirEnglish) {
    Program& p = t->p();
    MainWindow_Load(p, false);
    auto* bar = widget(FormId::MainWindow)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    EXPECT_EQ(titles,
              QStringList({"&File", "&Effects", "&Undo", "&Original", "&Redo", "&Info", "?"}));
    auto* file = bar->findChild<QMenu*>(QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->actions().constFirst()->text(), QStringLiteral("&Open"));
    // Object names are not translated: the action is still found as Specchio and only its text
    // changes.
    auto* mirror = widget(FormId::MainWindow)->findChild<QAction*>(QStringLiteral("Specchio"));
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->text(), QStringLiteral("Mirror"));

    p.roster.show(FormId::Palette);
    EXPECT_EQ(widget(FormId::Palette)->windowTitle(), QStringLiteral("Tools"));
    EXPECT_EQ(child<QGroupBox>(FormId::Palette, "Frame3")->title(), QStringLiteral("Functions "));
    EXPECT_EQ(child<QPushButton>(FormId::Palette, "SSCommand15")->text(), QStringLiteral("Undo"));
    EXPECT_EQ(child<QPushButton>(FormId::Palette, "SSCommand4")->text(),
              QStringLiteral("Negative"));
    EXPECT_EQ(child<QPushButton>(FormId::Palette, "SSCommand13")->toolTip(),
              QStringLiteral(" Mirror"));
    EXPECT_EQ(child<QPushButton>(FormId::Palette, "Command1")->toolTip(),
              QStringLiteral(" Zoom In "));
    // A glyph has no translation and stays as it is.
    EXPECT_EQ(child<QPushButton>(FormId::Palette, "SSCommand13")->text(), QStringLiteral(":] [:"));

    p.roster.show(FormId::InformationWindow);
    EXPECT_EQ(widget(FormId::InformationWindow)->windowTitle(), QStringLiteral("Information"));
    EXPECT_TRUE(aboutText().contains(QStringLiteral("This program makes some special changes")));
}

// The program's messages and their titles, and the question's third button.
TEST_F(EnglishUi, MessagesAreInEnglish) {
    Program& p = t->p();
    MainWindow_Load(p, false);
    QString title, text;
    whenShown([&] {
        // The step runs in the message box's own event loop, so the box is the active modal
        // widget; clicking its button is what lets the blocked call return.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    openPath(p, QStringLiteral("/nonexistent/foto.png"));
    EXPECT_EQ(title, QStringLiteral("Warning!"));
    EXPECT_EQ(text, QStringLiteral("File /nonexistent/foto.png not found!"));

    QString cancel;
    whenShown([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        cancel = box->button(QMessageBox::Cancel)->text();
        box->button(QMessageBox::Cancel)->click();
    });
    t->ui.messageBox(QStringLiteral("?"), MsgButtons::YesNoCancel, MsgIcon::Question,
                     QStringLiteral("?"));
    EXPECT_EQ(cancel, QStringLiteral("Cancel"));
}

// Without its translation file English cannot be had: the program stays
// Italian and says where it looked.
TEST(InterfaceLanguage, EnglishWithoutItsFileStaysItalian) {
    test::uiApp();
    // A default-made QLocale copies the current default, which the call below may change for the
    // whole process; the last line puts it back for later tests.
    const QLocale before;
    QString missing;
    EXPECT_EQ(installInterfaceLanguage(
                  Language::English,
                  {QStringLiteral("/nonexistent/a"), QStringLiteral("/nonexistent/b")}, &missing),
              Language::Italian);
    EXPECT_EQ(missing, QStringLiteral("/nonexistent/a, /nonexistent/b"));
    EXPECT_EQ(QLocale().language(), QLocale::Italian);
    // translate() hands back its source text when no translator knows it, so "&Apri" shows that no
    // English was installed; with it the answer would be "&Open".
    EXPECT_EQ(QCoreApplication::translate("Menu", "&Apri"), QStringLiteral("&Apri"));
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace zolvik
