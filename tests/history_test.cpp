/*
 * Runs two effects and the commands Annulla, Ripristina and Originale on a small picture, then
 * checks the canvas, the two pictures the history holds, the counters and the windows. The History
 * fixture writes a bitmap and opens it; the tests drive the program through menu entries and click
 * handlers and compare pixels with pictures numbered 0 to 2: as opened, after the first effect,
 * after both. Order matters, since a command acts on the state the previous one left. A table
 * covers the usual paths; separate tests cover missing pictures, a deleted file, saving, and
 * agreement between windows and working state.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "palette/Palette.h"
#include "picture/History.h"
#include "picture/Save.h"
#include "pipeline/RunFrame.h"
#include "platform/Codec.h"
#include "session/MenuStates.h"
#include "support/PaletteButtons.h"
#include "support/PictureFiles.h"

namespace zolvik {
namespace {

using test::PictureFiles;

using test::historyPicture;
// The expected captions below spell this size out as 5x3, so a change of the shared constants must
// be carried into them.
constexpr int W = test::kHistoryW, H = test::kHistoryH;

// A program with P0 opened from "p0.bmp".
struct History : PictureFiles {
    // Kept so that a test can delete the opened picture or open it a second time.
    QString file;
    History() {
        file = path(QStringLiteral("p0.bmp"));
        // The bitmap has to be on disk before open() reads it, and Originale goes back to the same
        // file later.
        test::imageFromPixels(W, H, historyPicture(0)).save(file, "BMP");
        open(file);
    }
    std::vector<Color> canvas() { return t.pixels(); }
};

// E1 runs Specchio and E2 runs Capov. Capov is its own inverse, so running it on picture 2 gives
// picture 1 again.
enum class Step { E1, E2, Annulla, Ripristina, Originale };

// What must hold right after one step. A row continues from the state of the row above it, so rows
// can't be reordered or dropped alone.
struct Row {
    Step step;
    int canvas;  // which picture the canvas shows
    int temp;    // which picture temp.bml holds
    int temp2;   // which picture temp2.bml holds; -1 none
    // Originale sets the first count to 0 and leaves the second, which is how a following Annulla
    // can show 2 again.
    int effectCount, savedEffectCount;
    bool undo, orig, redo;  // menus and palette buttons alike
    int modified;
};

void apply(History& h, Step s) {
    Program& p = h.p();
    switch (s) {
        case Step::E1:
            test::runMenuEntry(p, menuIndex("Specchio"));
            break;
        case Step::E2:
            test::runMenuEntry(p, menuIndex("Capov"));
            break;
        case Step::Annulla:
            Undo_Click(p, kMenuUndo);
            break;
        case Step::Ripristina:
            Redo_Click(p, kMenuRedo);
            break;
        case Step::Originale:
            Orig_Click(p, kMenuOrig);
            break;
    }
}

using S = Step;
// In the third sequence Originale shows picture 0 while the backup stays 1 and the redo picture 2,
// so Annulla can still bring back 1 and Ripristina 2. The closing Capov turns 2 into 1, puts 2 in
// the backup and raises both counts to 3; the redo picture is still held, though its command is
// disabled.
const std::vector<std::vector<Row>> kSequences = {
    {{S::E1, 1, 0, -1, 1, 1, false, true, false, 1},
     {S::E2, 2, 1, -1, 2, 2, true, true, false, 1},
     {S::Annulla, 1, 1, 2, 2, 2, false, true, true, 1},
     {S::Ripristina, 2, 1, 2, 2, 2, true, true, false, 1}},
    {{S::E1, 1, 0, -1, 1, 1, false, true, false, 1},
     {S::E2, 2, 1, -1, 2, 2, true, true, false, 1},
     {S::Annulla, 1, 1, 2, 2, 2, false, true, true, 1},
     {S::Originale, 0, 1, 2, 0, 2, true, false, true, 0}},
    {{S::E1, 1, 0, -1, 1, 1, false, true, false, 1},
     {S::E2, 2, 1, -1, 2, 2, true, true, false, 1},
     {S::Originale, 0, 1, 2, 0, 2, true, false, true, 0},
     {S::Annulla, 1, 1, 2, 2, 2, false, true, true, 1},
     {S::Ripristina, 2, 1, 2, 2, 2, true, true, false, 1},
     // A new effect starts over: Ripristina is disabled again.
     {S::E2, 1, 2, 2, 3, 3, true, true, false, 1}},
};

TEST(History, TheTableOfSteps) {
    for (std::size_t n = 0; n < kSequences.size(); ++n) {
        // A new program for each sequence, so that no held picture or counter carries over from
        // the one before.
        History h;
        Program& p = h.p();
        std::vector<Color> pictures[3] = {historyPicture(0), historyPicture(1), historyPicture(2)};
        int stepNo = 0;
        for (const Row& r : kSequences[n]) {
            SCOPED_TRACE(testing::Message() << "sequence " << n << " step " << stepNo++);
            const bool history = r.step != S::E1 && r.step != S::E2;
            // Read before the step runs, because the zoom checks below compare against the frame
            // as it was.
            const bool stretch = h.t.ui.zoomStretch;
            const double zw = h.t.ui.zoomWidth, zh = h.t.ui.zoomHeight;
            apply(h, r.step);
            EXPECT_EQ(h.canvas(), pictures[r.canvas]);
            EXPECT_EQ(test::pixelsOf(p.history.backup), pictures[r.temp]);
            // A -1 asks that no redo picture be held at all, which is the case until the first
            // Annulla or Originale.
            if (r.temp2 < 0) {
                EXPECT_FALSE(p.history.redo.isHeld());
            } else {
                EXPECT_EQ(test::pixelsOf(p.history.redo), pictures[r.temp2]);
            }
            // The history's pictures stay in memory.
            EXPECT_FALSE(QFile::exists(p.paths.backupFile()));
            EXPECT_FALSE(QFile::exists(p.paths.redoFile()));
            EXPECT_EQ(p.m.EffectCount, r.effectCount);
            EXPECT_EQ(p.m.SavedEffectCount, r.savedEffectCount);
            h.expectHistorySteps(r.undo, r.orig, r.redo);
            EXPECT_EQ(p.m.Modified, r.modified);
            EXPECT_EQ(h.t.ui.menuEnabled(kMenuSalva), r.step != S::Originale);
            EXPECT_TRUE(h.t.ui.messages.empty());
            // Annulla and Ripristina both leave the name of the last effect in the caption: it
            // reads Capovolgi even when the canvas is back at picture 1, which Specchio made.
            const QString caption = h.t.ui.caption(FormId::CanvasWindow);
            if (r.step == S::Originale) {
                EXPECT_EQ(caption, QStringLiteral("p0.bmp   5x3"));
            } else if (history) {
                EXPECT_EQ(caption, QStringLiteral("Capovolgi   5x3"));
            }
            if (history) {
                // The zoom view shows the picture in the frame it had.
                EXPECT_EQ(h.t.ui.zoomStretch, stretch);
                EXPECT_EQ(h.t.ui.zoomWidth, zw);
                EXPECT_EQ(h.t.ui.zoomHeight, zh);
                const QRgb shown = h.t.ui.zoomImage.pixel(0, 0);
                // QRgb and Color order their channels differently, so the zoom pixel is repacked
                // before it is compared with the canvas.
                EXPECT_EQ(packColor(qRed(shown), qGreen(shown), qBlue(shown)), h.canvas()[0]);
            }
        }
    }
}

TEST(History, AnnullaClearsTheSavedPath) {
    History h;
    Program& p = h.p();
    test::runMenuEntry(p, menuIndex("Specchio"));
    test::runMenuEntry(p, menuIndex("Capov"));
    // Set by hand, without saving, so that the test sees Annulla itself empty the path.
    p.m.SavedPath = h.path(QStringLiteral("saved.bmp"));
    Undo_Click(p, kMenuUndo);
    EXPECT_TRUE(p.m.SavedPath.isEmpty());
    EXPECT_EQ(p.m.AfterUndo, 1);
    EXPECT_EQ(p.m.AfterOriginal, 0);
}

TEST(History, AnnullaAndOriginaleSkipAFailingLoad) {
    History h;
    Program& p = h.p();
    test::runMenuEntry(p, menuIndex("Specchio"));
    test::runMenuEntry(p, menuIndex("Capov"));
    // Only the picture is dropped; the counters and menus still say that there is a step to undo.
    // Annulla must then keep the canvas at picture 2, yet hold it for redo and switch the menus as
    // a successful undo does.
    p.history.backup = {};  // no backup picture to show
    Undo_Click(p, kMenuUndo);
    EXPECT_EQ(h.canvas(), historyPicture(2));  // kept
    EXPECT_EQ(test::pixelsOf(p.history.redo), historyPicture(2));
    EXPECT_FALSE(h.t.ui.menuEnabled(kMenuUndo));
    EXPECT_TRUE(h.t.ui.menuEnabled(kMenuRedo));
    EXPECT_EQ(h.t.ui.caption(FormId::CanvasWindow), QStringLiteral("Capovolgi   5x3"));

    QFile::remove(h.file);  // the opened file is gone
    // Originale needs the file again. With the file gone the canvas keeps its pixels, while the
    // counter, the Modified flag, the menu and the caption change as if the load had worked.
    Orig_Click(p, kMenuOrig);
    EXPECT_EQ(h.canvas(), historyPicture(2));
    EXPECT_EQ(p.m.EffectCount, 0);
    EXPECT_EQ(p.m.Modified, 0);
    EXPECT_FALSE(h.t.ui.menuEnabled(kMenuOrig));
    EXPECT_EQ(h.t.ui.caption(FormId::CanvasWindow), QStringLiteral("p0.bmp   5x3"));
}

TEST(History, RipristinaWithAnUnreadableRedoPictureChangesNothing) {
    History h;
    Program& p = h.p();
    test::runMenuEntry(p, menuIndex("Specchio"));
    test::runMenuEntry(p, menuIndex("Capov"));
    Undo_Click(p, kMenuUndo);
    p.history.redo = {};  // the redo picture could not be kept
    // A copy taken after the undo, so the counters can be compared once Ripristina has run.
    const WorkingVariables before = p.m;
    const QString caption = h.t.ui.caption(FormId::CanvasWindow);
    Redo_Click(p, kMenuRedo);
    // ASSERT rather than EXPECT, because the next line indexes the first message. Unlike a failing
    // Annulla, this failure is reported to the user, and Ripristina stays enabled.
    ASSERT_EQ(h.t.ui.messages.size(), 1u);
    EXPECT_TRUE(h.t.ui.messages[0].text.contains(QStringLiteral("temp2.bml")));
    EXPECT_EQ(h.canvas(), historyPicture(1));
    EXPECT_EQ(p.m.EffectCount, before.EffectCount);
    EXPECT_EQ(p.m.AfterUndo, before.AfterUndo);
    EXPECT_EQ(p.m.Modified, before.Modified);
    EXPECT_TRUE(h.t.ui.menuEnabled(kMenuRedo));
    EXPECT_TRUE(h.t.ui.paletteEnabled(kPaletteRedo));
    EXPECT_FALSE(h.t.ui.menuEnabled(kMenuUndo));
    EXPECT_EQ(h.t.ui.caption(FormId::CanvasWindow), caption);
}

TEST(History, OriginaleAfterSavingReloadsTheFile) {
    History h;
    Program& p = h.p();
    test::runMenuEntry(p, menuIndex("Specchio"));
    // The answer has to be queued before SalvaFile asks for a file name.
    h.t.ui.dialogAnswers.push_back(h.path(QStringLiteral("saved.bmp")));
    ASSERT_TRUE(SalvaFile(p));
    ASSERT_EQ(p.m.Modified, 0);
    Orig_Click(p, kMenuOrig);
    EXPECT_EQ(h.canvas(), historyPicture(0));
    // Here Originale leaves no history command enabled, whereas in the table, with two unsaved
    // effects, Annulla and Ripristina stay available after it.
    for (int i : {kMenuUndo, kMenuOrig, kMenuRedo}) EXPECT_FALSE(h.t.ui.menuEnabled(i)) << i;
    for (int b : {kPaletteUndo, kPaletteOrig, kPaletteRedo})
        EXPECT_FALSE(h.t.ui.paletteEnabled(b)) << b;
    EXPECT_TRUE(h.t.ui.caption(FormId::ZoomView).endsWith(QStringLiteral("- 100%")));
    EXPECT_EQ(h.t.ui.caption(FormId::CanvasWindow), QStringLiteral("p0.bmp   5x3"));
}

// Every command leaves the windows showing what the working state says of
// them, so that putting the state back after a failed effect and showing it
// (updateActions) gives the windows as they were. A command that set a
// window state past the working state would show up here.
TEST(History, TheWindowsShowTheWorkingStateAfterEveryCommand) {
    History h;
    Program& p = h.p();
    // Flattens the window state into one list, so that two moments compare with a single equality
    // check.
    const auto shown = [&] {
        std::vector<int> states;
        // Menu entries count from 1. Enabled weighs 2 and checked 1, so the four combinations give
        // distinct values 0 to 3: enabled but unchecked is 2, for instance.
        for (int i = 1; i <= kMenuCount; ++i)
            states.push_back(h.t.ui.menuEnabled(i) * 2 + h.t.ui.menuChecked(i));
        for (int b = 1; b <= paletteButtonCount(); ++b) states.push_back(h.t.ui.paletteEnabled(b));
        states.push_back(static_cast<int>(h.t.ui.form(FormId::Palette).pointer));
        return states;
    };
    // These run in order on one program, each from the state the last one left: the second
    // Annulla, for example, comes right after Originale, and a picture is opened again after the
    // zoom view closes.
    const std::vector<std::function<void()>> commands = {
        [&] { test::runMenuEntry(p, menuIndex("Specchio")); },
        [&] { test::runMenuEntry(p, menuIndex("Capov")); },
        [&] { Undo_Click(p, kMenuUndo); },
        [&] { Redo_Click(p, kMenuRedo); },
        [&] { Orig_Click(p, kMenuOrig); },
        [&] { Undo_Click(p, kMenuUndo); },
        [&] { p.paletteClicked(test::paletteButtonOf("Specchio_Click")); },
        [&] {
            h.t.ui.dialogAnswers.push_back(h.path(QStringLiteral("saved.bmp")));
            SalvaFile(p);
        },
        [&] { h.open(h.file); },
        // Closing the picture and opening it again: the entries that follow
        // from having a picture open.
        [&] { p.closeRequested(FormId::ZoomView); },
        [&] { h.open(h.file); },
        [&] { p.closeRequested(FormId::CanvasWindow); },
    };
    for (std::size_t n = 0; n < commands.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "command " << n);
        commands[n]();
        const std::vector<int> before = shown();
        // Must change nothing: it redraws the window state from the working state, so any
        // difference means the command had set a window directly.
        updateActions(p);
        EXPECT_EQ(shown(), before);
    }
}

}  // namespace
}  // namespace zolvik
