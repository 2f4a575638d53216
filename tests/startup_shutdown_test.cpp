#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <initializer_list>
#include <string>

#include "app/MainWindow.h"
#include "app/MenuTable.h"
#include "platform/Codec.h"
#include "platform/Version.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::TestProgram;

// The menus as a string of letters, one per entry in Index order: E
// enabled, d disabled.
std::string menuStates(const HeadlessWindowSide& ui) {
    std::string s;
    for (int i = 1; i <= kMenuCount; ++i) s += ui.menuEnabled(i) ? 'E' : 'd';
    return s;
}

// The same letters with the given entries enabled and every other one
// disabled, or (`enabled` false) the other way round.
std::string statesWith(std::initializer_list<int> entries, bool enabled = true) {
    std::string s;
    for (const MenuEntry& e : kMenuTree) {
        const bool listed = std::find(entries.begin(), entries.end(), e.index) != entries.end();
        s += listed == enabled ? 'E' : 'd';
    }
    return s;
}

// No picture: "&File", "&Apri", the three separators of "&File", the
// unreachable Sinbot, Super and Infer, "&Esci...", the "&Effetti" title,
// "&Inf." and "?".
const std::string kNoPicture =
    statesWith({menuIndex("File"), menuIndex("Apri"), menuIndex("Meno"), menuIndex("Men"),
                menuIndex("Menon"), menuIndex("Sinbot"), menuIndex("Super"), menuIndex("Infer"),
                menuIndex("Esci"), menuIndex("Effetti"), menuIndex("Inf"), menuIndex("Inter")});
// Picture open: everything but the three history entries, as they were.
const std::string kPicture = statesWith({kMenuUndo, kMenuOrig, kMenuRedo}, false);

// The design's menu bar has 62 entries; a row lost from the tree would
// otherwise go unnoticed, since the expected states follow the tree.
TEST(MenuStates, TreeHoldsTheDesignsSixtyTwoEntries) {
    EXPECT_EQ(kMenuCount, 62);
    EXPECT_EQ(kNoPicture.size(), 62u);
    EXPECT_EQ(kPicture.size(), 62u);
}

TEST(MenuStates, DisabilAndAbilitaOverAllEntries) {
    TestProgram t;
    MainWindow_Load(t.p());  // ends with Disabil
    EXPECT_EQ(menuStates(t.ui), kNoPicture);
    Abilita(t.p());
    EXPECT_EQ(menuStates(t.ui), kPicture);
    Disabil(t.p());
    EXPECT_EQ(menuStates(t.ui), kNoPicture);
    // Abilita leaves the history entries alone, whatever their state.
    for (int i : {kMenuUndo, kMenuOrig, kMenuRedo}) t.ui.setMenuEnabled(i, true);
    Abilita(t.p());
    EXPECT_TRUE(t.ui.menuEnabled(kMenuUndo) && t.ui.menuEnabled(kMenuOrig) &&
                t.ui.menuEnabled(kMenuRedo));
}

TEST(MenuStates, RotationTitleIsNeverVisibleAndNothingIsChecked) {
    TestProgram t;
    MainWindow_Load(t.p());
    Abilita(t.p());
    for (int i = 1; i <= kMenuCount; ++i) {
        EXPECT_EQ(t.ui.menuVisible(i), i != menuIndex("Rotaz")) << i;
        EXPECT_FALSE(t.ui.menuChecked(i)) << i;
    }
    EXPECT_EQ(t.p().m.LastMenuId, 0);
}

// LastMenuId starts at 0 (no entry); the first menu-driven effect must not
// take it for position 0, which is "&File".
TEST(MenuStates, FirstMenuEffectAfterStartUpUnchecksNothing) {
    TestProgram t;
    MainWindow_Load(t.p());
    t.loadPixels(2, 2, {1, 2, 3, 4});
    Abilita(t.p());
    t.ui.setMenuChecked(menuIndex("File"), true);
    t.p().menuClicked(menuIndex("Specchio"));
    EXPECT_TRUE(t.ui.menuChecked(menuIndex("File")));
    EXPECT_TRUE(t.ui.menuChecked(menuIndex("Specchio")));
    EXPECT_EQ(t.p().m.LastMenuId, menuIndex("Specchio") - 1);
}

TEST(MenuStates, DisabledEntriesDoNothingWhenClicked) {
    TestProgram t;
    MainWindow_Load(t.p());
    t.p().menuClicked(menuIndex("Inter"));  // "?" is enabled: the about window opens
    EXPECT_EQ(t.ui.modalShows.back(), FormId::AboutWindow);
    const auto shows = t.ui.modalShows.size();
    t.ui.setMenuEnabled(menuIndex("Inter"), false);
    t.p().menuClicked(menuIndex("Inter"));
    t.p().menuClicked(0);
    t.p().menuClicked(kMenuCount + 1);
    EXPECT_EQ(t.ui.modalShows.size(), shows);
}

// Top = Screen.Height / 2 - Height / 2 - 3200; Left = Screen.Width / 2 - Width / 2.
TEST(StartUp, PlacesTheMainWindowAboveTheCentre) {
    const struct {
        double screenW, screenH;
    } screens[] = {
        {1920 * 15.0, 1080 * 15.0}, {1024 * 15.0, 600 * 15.0}, {1001 * 15.0, 777 * 15.0}};
    for (const auto& s : screens) {
        TestProgram t;
        t.ui.screenW = s.screenW;
        t.ui.screenH = s.screenH;
        MainWindow_Load(t.p());
        const TwipsRect g = t.ui.geometry(FormId::MainWindow);
        const TwipsRect design = designGeometry(FormId::MainWindow);
        EXPECT_EQ(g.width, design.width);
        EXPECT_EQ(g.height, design.height);
        EXPECT_DOUBLE_EQ(g.left, s.screenW / 2 - design.width / 2);
        EXPECT_DOUBLE_EQ(g.top, s.screenH / 2 - design.height / 2 - 3200);
    }
}

TEST(StartUp, ShowsTheSplashModallyBehindNothingAndPreparesNothingElse) {
    TestProgram t;
    t.p().workingDir = QStringLiteral("/some/start/folder");
    const std::uint64_t seed = t.p().rnd.state();
    bool mainVisibleBehindSplash = false;
    TwipsRect splash;
    t.ui.onShowModal = [&](FormId id) {
        ASSERT_EQ(id, FormId::Splash);
        mainVisibleBehindSplash = t.ui.isVisible(FormId::MainWindow);
        splash = t.ui.geometry(FormId::Splash);
        t.p().splashDismissed();
    };
    MainWindow_Load(t.p());
    EXPECT_TRUE(mainVisibleBehindSplash);
    EXPECT_EQ(t.ui.modalShows, std::vector<FormId>{FormId::Splash});
    EXPECT_FALSE(t.ui.isLoaded(FormId::Splash));
    EXPECT_EQ(t.ui.caption(FormId::MainWindow),
              QStringLiteral("Zolvik ") + QLatin1String(kVersion));
    // The splash is centred on the screen.
    EXPECT_DOUBLE_EQ(splash.left + splash.width / 2, t.ui.screenW / 2);
    EXPECT_DOUBLE_EQ(splash.top + splash.height / 2, t.ui.screenH / 2);
    EXPECT_EQ(t.p().m.StartDir, QStringLiteral("/some/start/folder"));
    EXPECT_EQ(t.p().workingDir, QStringLiteral("/some/start/folder"));  // no change of folder
    EXPECT_EQ(t.p().rnd.state(), seed);                                 // no seed
    EXPECT_FALSE(t.ui.isLoaded(FormId::CanvasWindow));
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST(InfoWindows, OpenModallyCentredBeforeAnyPictureAndChangeNothing) {
    TestProgram t;
    MainWindow_Load(t.p());
    const std::string menus = menuStates(t.ui);
    for (auto [index, form, caption] :
         {std::tuple{menuIndex("Inf"), FormId::InformationWindow, "Informazioni"},
          std::tuple{menuIndex("Inter"), FormId::AboutWindow, "?"}}) {
        TwipsRect g;
        QString shownCaption;
        t.ui.onShowModal = [&](FormId id) {
            g = t.ui.geometry(id);
            shownCaption = t.ui.caption(id);
            t.p().okClicked(id);
        };
        t.p().menuClicked(index);
        EXPECT_EQ(t.ui.modalShows.back(), form);
        EXPECT_FALSE(t.ui.isLoaded(form));
        EXPECT_EQ(shownCaption, QString::fromUtf8(caption));
        EXPECT_DOUBLE_EQ(g.left + g.width / 2, t.ui.screenW / 2);
        EXPECT_DOUBLE_EQ(g.top + g.height / 2, t.ui.screenH / 2);
    }
    EXPECT_EQ(menuStates(t.ui), menus);
    EXPECT_EQ(t.p().m.Modified, 0);
    EXPECT_FALSE(t.p().ended());
}

// --- shutdown -----------------------------------------------------------------

struct Quitting : ::testing::Test {
    TestProgram t;
    void SetUp() override {
        MainWindow_Load(t.p());
        t.loadPixels(2, 1, {0x0000FF, 0x00FF00});
        writeHistory();
    }
    void writeHistory() {
        ASSERT_TRUE(t.p().canvas.holdCurrent(t.p().history.backup));
        ASSERT_TRUE(t.p().canvas.holdCurrent(t.p().history.redo));
    }
    bool historyThere() { return t.p().history.backup.isHeld() && t.p().history.redo.isHeld(); }
    void quit() { t.p().menuClicked(menuIndex("Esci")); }
};

TEST_F(Quitting, RightAfterStartUpAsksNothingAndEnds) {
    const QString runFolder = t.p().paths.runFolder();
    quit();
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_TRUE(t.p().ended());
    EXPECT_FALSE(historyThere());
    EXPECT_FALSE(QFile::exists(runFolder));
}

TEST_F(Quitting, ClosingTheMainWindowIsTheSameAsEsci) {
    t.p().closeRequested(FormId::MainWindow);
    EXPECT_TRUE(t.p().ended());
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(Quitting, ModifiedNeverSavedAsksAboutElaboratoAndNoEndsWithoutSaving) {
    t.p().m.Modified = 1;
    t.ui.messageAnswers = {MsgAnswer::No};
    quit();
    ASSERT_EQ(t.ui.messages.size(), 1u);
    const auto& m = t.ui.messages[0];
    EXPECT_EQ(m.text, QStringLiteral("Salvare i cambiamenti del file elaborato?"));
    EXPECT_EQ(m.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_EQ(m.title, QStringLiteral("Avviso!"));
    EXPECT_TRUE(t.ui.dialogs.empty());
    EXPECT_TRUE(t.p().ended());
    EXPECT_FALSE(historyThere());
}

// A Yes whose save does not happen abandons the quit: the picture, Modified
// and the history files stay.
TEST_F(Quitting, YesWithTheSaveDialogCancelledKeepsEverything) {
    t.p().m.Modified = 1;
    t.ui.messageAnswers = {MsgAnswer::Yes};
    t.ui.dialogAnswers = {std::nullopt};
    quit();
    EXPECT_FALSE(t.p().ended());
    EXPECT_TRUE(t.ui.isLoaded(FormId::MainWindow));
    EXPECT_EQ(t.p().m.Modified, 1);
    EXPECT_TRUE(historyThere());
    EXPECT_EQ(t.p().canvas.readPixel(1, 0), 0x00FF00);
    // The program still works: quitting again with No ends it.
    t.ui.messageAnswers = {MsgAnswer::No};
    quit();
    EXPECT_TRUE(t.p().ended());
}

// Yes with nothing saved yet: the save dialog, then the canvas window's
// close (which asks nothing more, the picture being saved), then the end.
TEST_F(Quitting, YesNeverSavedSavesThroughTheDialogThenEnds) {
    QTemporaryDir dir;
    t.p().roster.refer(FormId::CanvasWindow);  // the picture's windows are open
    t.p().m.Modified = 1;
    t.ui.messageAnswers = {MsgAnswer::Yes};
    t.ui.dialogAnswers = {dir.filePath(QStringLiteral("risultato"))};
    quit();
    ASSERT_EQ(t.ui.dialogs.size(), 1u);
    EXPECT_TRUE(t.ui.dialogs[0].save);
    EXPECT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.p().ended());
    EXPECT_FALSE(t.ui.isLoaded(FormId::CanvasWindow));
    EXPECT_TRUE(decodePicture(dir.filePath(QStringLiteral("risultato.bmp"))).ok());
}

TEST_F(Quitting, YesAfterASaveOverwritesThatFileSilently) {
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("Specchio.bmp"));
    t.p().m.SavedPath = saved;
    t.p().m.Modified = 1;
    t.ui.messageAnswers = {MsgAnswer::Yes};
    quit();
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text,
              QStringLiteral("Salvare i cambiamenti del file ") + saved + QStringLiteral("?"));
    EXPECT_TRUE(t.ui.dialogs.empty());
    EXPECT_TRUE(t.p().ended());
    const DecodeResult back = decodePicture(saved);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.image.size(), QSize(2, 1));
    EXPECT_EQ(back.image.pixel(1, 0) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(Quitting, YesWhoseSaveFailsSaysSoAndKeepsEverything) {
    QTemporaryDir dir;
    t.p().m.SavedPath = dir.filePath(QStringLiteral("gone/Specchio.bmp"));
    t.p().m.Modified = 1;
    t.ui.messageAnswers = {MsgAnswer::Yes};
    quit();
    ASSERT_EQ(t.ui.messages.size(), 2u);
    EXPECT_EQ(t.ui.messages[1].buttons, MsgButtons::Ok);
    EXPECT_TRUE(t.ui.messages[1].text.contains(QStringLiteral("Specchio.bmp")));
    EXPECT_FALSE(t.p().ended());
    EXPECT_EQ(t.p().m.Modified, 1);
    EXPECT_TRUE(historyThere());
}

}  // namespace
}  // namespace zolvik
