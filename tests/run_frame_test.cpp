#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <random>

#include "effects/EffectsTable.h"
#include "pipeline/EffectRun.h"
#include "pipeline/RunFrame.h"
#include "platform/Codec.h"
#include "session/MenuStates.h"
#include "support/ParamNames.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::makePixels;
using test::TestProgram;

// A picture as after opening: the history menus as Apri leaves them.
void openPicture(TestProgram& t, int w, int h) {
    t.loadPixels(w, h,
                 makePixels(w, h, [](int x, int y) { return 0x010203 * (x + 1) + 0x100 * y; }));
    // The states of a picture just opened, set as the logic sets them (in
    // the working state and on the window side).
    for (int i : {kMenuSalva, kMenuUndo, kMenuOrig, kMenuRedo}) setMenuState(t.p(), i, false);
    for (int b : {kPaletteUndo, kPaletteOrig, kPaletteRedo}) setPaletteState(t.p(), b, false);
}

TEST(RunFrame, FirstAndSecondEffectSetMenusPaletteAndState) {
    TestProgram t;
    openPicture(t, 3, 2);
    Program& p = t.p();
    p.m.AfterOriginal = 1;
    p.m.AfterUndo = 1;

    test::runMenuEntry(p, menuIndex("Specchio"));
    EXPECT_EQ(p.m.EffectCount, 1);
    EXPECT_EQ(p.m.SavedEffectCount, 1);
    EXPECT_EQ(p.m.AfterOriginal, 0);
    EXPECT_EQ(p.m.AfterUndo, 0);
    EXPECT_EQ(p.m.Modified, 1);
    EXPECT_EQ(p.m.EffectName, QStringLiteral("Specchio"));
    EXPECT_EQ(p.m.BackupPath, p.paths.backupFile());
    EXPECT_TRUE(t.ui.menuEnabled(kMenuSalva));
    EXPECT_FALSE(t.ui.menuEnabled(kMenuUndo));  // only Originale takes the first effect back
    EXPECT_TRUE(t.ui.menuEnabled(kMenuOrig));
    EXPECT_FALSE(t.ui.menuEnabled(kMenuRedo));
    EXPECT_FALSE(t.ui.paletteEnabled(kPaletteUndo));
    EXPECT_TRUE(t.ui.paletteEnabled(kPaletteOrig));
    EXPECT_FALSE(t.ui.paletteEnabled(kPaletteRedo));
    EXPECT_EQ(t.ui.form(FormId::Palette).pointer, MousePointer::Default);
    EXPECT_FALSE(t.ui.isLoaded(FormId::ProgressWindow));
    EXPECT_EQ(t.ui.caption(FormId::CanvasWindow), QStringLiteral("Specchio   3x2"));

    t.ui.setMenuEnabled(kMenuRedo, true);  // as after an Annulla
    t.ui.setPaletteEnabled(kPaletteRedo, true);
    test::runMenuEntry(p, menuIndex("Capov"));  // Capovolgi
    EXPECT_EQ(p.m.EffectCount, 2);
    EXPECT_EQ(p.m.SavedEffectCount, 2);
    EXPECT_TRUE(t.ui.menuEnabled(kMenuUndo));
    EXPECT_TRUE(t.ui.paletteEnabled(kPaletteUndo));
    EXPECT_FALSE(t.ui.menuEnabled(kMenuRedo));
    EXPECT_FALSE(t.ui.paletteEnabled(kPaletteRedo));
    EXPECT_EQ(t.ui.caption(FormId::CanvasWindow), QStringLiteral("Capovolgi   3x2"));
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST(RunFrame, CheckMarkFollowsMenuEffectsOnly) {
    TestProgram t;
    openPicture(t, 3, 2);
    Program& p = t.p();
    // LastMenuId 0 at start: the first effect unchecks nothing, not even
    // the entry at position 0.
    t.ui.setMenuChecked(menuIndex("File"), true);
    test::runMenuEntry(p, menuIndex("Specchio"));
    EXPECT_TRUE(t.ui.menuChecked(menuIndex("File")));
    EXPECT_TRUE(t.ui.menuChecked(menuIndex("Specchio")));
    EXPECT_EQ(p.m.LastMenuId, menuIndex("Specchio") - 1);

    test::runMenuEntry(p, menuIndex("Capov"));
    EXPECT_FALSE(t.ui.menuChecked(menuIndex("Specchio")));
    EXPECT_TRUE(t.ui.menuChecked(menuIndex("Capov")));
    EXPECT_EQ(p.m.LastMenuId, menuIndex("Capov") - 1);

    // A palette-only effect leaves the mark where it was.
    runProcedure(p, "CapovSpec");
    EXPECT_TRUE(t.ui.menuChecked(menuIndex("Capov")));
    EXPECT_EQ(p.m.LastMenuId, menuIndex("Capov") - 1);
    EXPECT_EQ(p.m.EffectName, QStringLiteral("Capovolgi a Specchio"));

    // The palette's Specchio passes the menu Index too.
    runProcedure(p, "Specchio_Click");
    EXPECT_FALSE(t.ui.menuChecked(menuIndex("Capov")));
    EXPECT_TRUE(t.ui.menuChecked(menuIndex("Specchio")));
}

TEST(RunFrame, BackupHoldsThePictureBeforeAndTheDumpIsGone) {
    TestProgram t;
    openPicture(t, 5, 4);
    Program& p = t.p();
    for (const char* procedure : {"Specchio_Click", "Capov_Click", "CapovSpec"}) {
        const std::vector<Color> before = t.pixels();
        runProcedure(p, procedure);
        EXPECT_EQ(test::pixelsOf(p.history.backup), before) << procedure;
        EXPECT_FALSE(QFile::exists(p.paths.backupFile())) << procedure;
        EXPECT_NE(t.pixels(), before) << procedure;
        EXPECT_FALSE(QFile::exists(p.dumpFile())) << procedure;
        EXPECT_FALSE(QFile::exists(p.paths.backupFile() + QStringLiteral(".new"))) << procedure;
    }
}

TEST(RunFrame, EffectCountStopsAt32767) {
    TestProgram t;
    openPicture(t, 2, 2);
    t.p().m.EffectCount = 32767;
    test::runMenuEntry(t.p(), menuIndex("Specchio"));
    EXPECT_EQ(t.p().m.EffectCount, 32767);
    EXPECT_EQ(t.p().m.SavedEffectCount, 32767);
}

TEST(RunFrame, ProgressCaptionAndRepaintsWhileRunning) {
    TestProgram t;
    openPicture(t, 2, 1000);
    Program& p = t.p();
    std::vector<QString> captions;
    t.ui.onProgress = [&](int) { captions.push_back(t.ui.caption(FormId::ProgressWindow)); };
    test::runMenuEntry(p, menuIndex("Specchio"));
    // Rows 0..1000 give bar positions 0..400: 400 moves from the new bar's
    // 0, one repaint each.
    EXPECT_EQ(captions.size(), 400u);
    EXPECT_EQ(t.ui.repaints, 400);
    ASSERT_FALSE(captions.empty());
    EXPECT_TRUE(captions.front().startsWith(QStringLiteral("Elab. Specchio")));

    // The second effect's caption names it: the unload cleared
    // ProgressCaptured.
    captions.clear();
    test::runMenuEntry(p, menuIndex("Capov"));
    ASSERT_FALSE(captions.empty());
    EXPECT_TRUE(captions.back().startsWith(QStringLiteral("Elab. Capovolgi  (")));
    EXPECT_EQ(p.m.ProgressCaptured, 0);
}

struct AvanzaCase {
    int height;
    double row;
    int bar;
    const char* suffix;
};

void PrintTo(const AvanzaCase& x, std::ostream* os) {
    *os << "height " << x.height << " row " << x.row;
}

class AvanzaTest : public ::testing::TestWithParam<AvanzaCase> {};

TEST_P(AvanzaTest, BarAndCaption) {
    const AvanzaCase& c = GetParam();
    TestProgram t;
    Program& p = t.p();
    p.m.ImgHeight = static_cast<std::int16_t>(c.height);
    p.roster.show(FormId::ProgressWindow);
    p.roster.setCaption(FormId::ProgressWindow, QStringLiteral("Elab. Specchio"));
    Avanza(p, c.row);
    EXPECT_EQ(t.ui.progressValue(), c.bar);
    EXPECT_EQ(t.ui.caption(FormId::ProgressWindow),
              QStringLiteral("Elab. Specchio") + QLatin1String(c.suffix));
    EXPECT_EQ(p.m.ProgressCaptured, 1);
    // Later calls keep the base caption.
    Avanza(p, c.row);
    EXPECT_EQ(t.ui.caption(FormId::ProgressWindow),
              QStringLiteral("Elab. Specchio") + QLatin1String(c.suffix));
}

INSTANTIATE_TEST_SUITE_P(Rows, AvanzaTest,
                         ::testing::Values(AvanzaCase{480, 0, 0, "  (0%)"},
                                           AvanzaCase{480, 480, 400, "  (100%)"},
                                           AvanzaCase{480, 37, 30, "  (7%)"},
                                           // An outer loop over columns twice as wide as high.
                                           AvanzaCase{480, 700, 400, "  (100%)"},
                                           AvanzaCase{480, -3, 0, "  (0%)"},
                                           AvanzaCase{3, 1, 133, "  (33%)"}),
                         test::PrintedName());

// --- failures ----------------------------------------------------------------

struct Before {
    WorkingVariables state;
    std::vector<Color> pixels;
    bool menus[4];
    bool checkedSpecchio, checkedCapov;
    bool palette[3];
    QString caption;
    std::vector<Color> backup;
};

Before capture(TestProgram& t) {
    Before b{t.p().m,
             t.pixels(),
             {},
             t.ui.menuChecked(menuIndex("Specchio")),
             t.ui.menuChecked(menuIndex("Capov")),
             {},
             t.ui.caption(FormId::CanvasWindow),
             test::pixelsOf(t.p().history.backup)};
    const int menus[4] = {kMenuSalva, kMenuUndo, kMenuOrig, kMenuRedo};
    for (int i = 0; i < 4; ++i) b.menus[i] = t.ui.menuEnabled(menus[i]);
    const int buttons[3] = {kPaletteUndo, kPaletteOrig, kPaletteRedo};
    for (int i = 0; i < 3; ++i) b.palette[i] = t.ui.paletteEnabled(buttons[i]);
    return b;
}

// A failed effect: one message box, and everything as it was.
void expectUnchanged(TestProgram& t, const Before& b) {
    Program& p = t.p();
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(t.ui.messages[0].text.contains(QStringLiteral("l'immagine è rimasta com'era")))
        << t.ui.messages[0].text.toStdString();
    EXPECT_EQ(t.pixels(), b.pixels);
    EXPECT_EQ(p.m.EffectCount, b.state.EffectCount);
    EXPECT_EQ(p.m.SavedEffectCount, b.state.SavedEffectCount);
    EXPECT_EQ(p.m.Modified, b.state.Modified);
    EXPECT_EQ(p.m.EffectName, b.state.EffectName);
    EXPECT_EQ(p.m.LastMenuId, b.state.LastMenuId);
    EXPECT_EQ(p.m.ProgressCaptured, 0);
    const int menus[4] = {kMenuSalva, kMenuUndo, kMenuOrig, kMenuRedo};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.ui.menuEnabled(menus[i]), b.menus[i]) << menus[i];
    EXPECT_EQ(t.ui.menuChecked(menuIndex("Specchio")), b.checkedSpecchio);
    EXPECT_EQ(t.ui.menuChecked(menuIndex("Capov")), b.checkedCapov);
    const int buttons[3] = {kPaletteUndo, kPaletteOrig, kPaletteRedo};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.ui.paletteEnabled(buttons[i]), b.palette[i]);
    EXPECT_EQ(t.ui.form(FormId::Palette).pointer, MousePointer::Default);
    EXPECT_EQ(t.ui.caption(FormId::CanvasWindow), b.caption);
    EXPECT_FALSE(t.ui.isLoaded(FormId::ProgressWindow));
    EXPECT_EQ(test::pixelsOf(p.history.backup), b.backup);
    EXPECT_FALSE(QFile::exists(p.dumpFile()));
    EXPECT_FALSE(QFile::exists(p.paths.backupFile() + QStringLiteral(".new")));
}

// One effect done, so that there is a backup, a check mark and a caption
// to keep.
void afterOneEffect(TestProgram& t) {
    openPicture(t, 40, 30);
    test::runMenuEntry(t.p(), menuIndex("Capov"));
    ASSERT_TRUE(t.ui.messages.empty());
}

TEST(RunFrameFailure, DumpCannotBeCreated) {
    TestProgram t;
    afterOneEffect(t);
    const Before b = capture(t);
    t.p().workingDir = t.p().paths.runFile(QStringLiteral("gone"));  // no such folder
    test::runMenuEntry(t.p(), menuIndex("Specchio"));
    expectUnchanged(t, b);
}

// An effect whose own dump is short: it fails while painting.
void shortDumpBody(EffectRun& r) {
    DumpWriter& out = r.beginDump();
    for (int i = 0; i < 10; ++i) out.write(0x00FF00);
    r.endDump();
    r.showProgress();
    for (int y = 0; y <= r.H(); ++y) {
        r.avanza(y);
        for (int x = 0; x <= r.W(); ++x) r.canvas.setPixel(x, y, r.readDump());
    }
}

TEST(RunFrameFailure, UnreadableDumpWhilePainting) {
    TestProgram t;
    afterOneEffect(t);
    const Before b = capture(t);
    const EffectDef shortDump{"Prova", "Prova", "Specchio",   0, Copy::Own, true,
                              false,   true,    shortDumpBody};
    EXPECT_EQ(runEffect(t.p(), shortDump).kind, EffectOutcome::Kind::Failed);  // while painting
    expectUnchanged(t, b);
}

// A body that writes its own dump of 0, 1, 2 ... and reads it back through
// readDumpRows in blocks of three rows of W + 1 values; the dump is
// `missing` values short, or the work fails at row `failAt`.
struct DumpRowsCase {
    int missing = 0;
    int failAt = -1;
    std::vector<std::pair<int, int>> blocks;  // (first row, rows) as handed over
    std::vector<Color> seen;                  // the values, in the order handed over
};
DumpRowsCase* dumpRowsCase = nullptr;

void dumpRowsBody(EffectRun& r) {
    DumpRowsCase& c = *dumpRowsCase;
    const int perRow = r.W() + 1;
    const int values = perRow * (r.H() + 1) - c.missing;
    DumpWriter& out = r.beginDump();
    for (int i = 0; i < values; ++i) out.write(i);
    r.endDump();
    r.showProgress();
    r.readDumpRows(
        r.H() + 1, static_cast<std::size_t>(perRow),
        [&](int y0, int rows, const Color* v) {
            c.blocks.emplace_back(y0, rows);
            c.seen.insert(c.seen.end(), v, v + rows * perRow);
            if (c.failAt >= y0 && c.failAt < y0 + rows)
                throw EffectFailure(dumpFailureMessage(r.dumpFile()).toStdString());
        },
        static_cast<std::size_t>(3 * perRow));
}

TEST(RunFrame, DumpRowsInBlocksInOrder) {
    TestProgram t;
    openPicture(t, 5, 7);
    DumpRowsCase c;
    dumpRowsCase = &c;
    const EffectDef def{"Prova", "Prova", "Specchio", 0,           Copy::Own,
                        true,    false,   true,       dumpRowsBody};
    runEffect(t.p(), def);
    ASSERT_TRUE(t.ui.messages.empty());
    EXPECT_EQ(c.blocks, (std::vector<std::pair<int, int>>{{0, 3}, {3, 3}, {6, 2}}));
    std::vector<Color> all(6 * 8);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<Color>(i);
    EXPECT_EQ(c.seen, all);
}

TEST(RunFrameFailure, DumpRowsShortDumpOrFailingWork) {
    // On the 40 x 30 picture: 11 blocks of three rows of 41 values, the last
    // of one row. The failure comes out of readDumpRows once the block under
    // way has been worked, and the frame puts everything back.
    struct Case {
        int missing, failAt;
        std::size_t worked;  // blocks handed over
    };
    const Case cases[] = {{1, -1, 10},          // the last block is short
                          {3 * 41 + 1, -1, 9},  // so is the one before
                          {0, 4, 2}};           // the second block's work fails
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.missing << " missing, failing at " << k.failAt);
        TestProgram t;
        afterOneEffect(t);
        const Before b = capture(t);
        DumpRowsCase c;
        c.missing = k.missing;
        c.failAt = k.failAt;
        dumpRowsCase = &c;
        const EffectDef def{"Prova", "Prova", "Specchio", 0,           Copy::Own,
                            true,    false,   true,       dumpRowsBody};
        runEffect(t.p(), def);
        expectUnchanged(t, b);
        ASSERT_EQ(c.blocks.size(), k.worked);
        for (std::size_t i = 0; i < k.worked; ++i)
            EXPECT_EQ(c.blocks[i], std::make_pair(3 * static_cast<int>(i), 3));
    }
}

TEST(RunFrameFailure, BatchDumpCannotBeCreated) {
    // zolvik-batch's frame (a workspace, no window side): the failure comes
    // back as the outcome, with everything as it was.
    QTemporaryDir data;
    FixedClock clock{0.0};
    Workspace w(clock, Paths::create(data.path()));
    w.workingDir = w.paths.runFile(QStringLiteral("gone"));
    w.canvas.loadPicture(test::imageFromPixels(3, 2, {1, 2, 3, 4, 5, 6}));
    w.m.ImgWidth = 3;
    w.m.ImgHeight = 2;
    const std::uint64_t random = w.rnd.state();
    RunProgress quiet;
    const EffectOutcome outcome = runFrame(w, *effectByProcedure("Specchio_Click"), quiet);
    ASSERT_FALSE(outcome.done());
    EXPECT_EQ(outcome.kind, EffectOutcome::Kind::Refused);  // before the body started
    // zolvik-batch's messages are English, with the system's reason.
    EXPECT_EQ(outcome.english,
              QStringLiteral("cannot use the temporary file elab.ser: No such file or directory"));
    EXPECT_EQ(w.canvas.pixels(), (std::vector<Color>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(w.m.EffectCount, 0);
    EXPECT_EQ(w.m.Modified, 0);
    EXPECT_EQ(w.rnd.state(), random);
}

TEST(RunFrameFailure, BatchBackgroundPictureCannotBeMade) {
    // zolvik-batch's canvas makes the background picture only for an effect
    // that reads it: when that fails, so does the effect, with the reason,
    // and nothing is painted. Rotazione +90° reads it; Specchio does not.
    QTemporaryDir data;
    FixedClock clock{0.0};
    Workspace w(clock, Paths::create(data.path()));
    w.workingDir = w.paths.runFolder();
    const std::vector<Color> pixels{1, 2, 3, 4, 5, 6};
    int asked = 0;
    w.canvas.loadPicture(HeldPicture{3, 2, PixelBuffer(pixels.begin(), pixels.end())},
                         [&asked](HeldPicture&, CanvasProblem& why) {
                             ++asked;
                             why = {QStringLiteral("niente"), QStringLiteral("no bytes held")};
                             return false;
                         });
    w.m.ImgWidth = 3;
    w.m.ImgHeight = 2;
    RunProgress quiet;
    ASSERT_TRUE(runFrame(w, *effectByProcedure("Specchio_Click"), quiet).done());
    EXPECT_EQ(asked, 0);
    const std::vector<Color> mirrored = w.canvas.pixels();
    const EffectOutcome outcome = runFrame(w, *effectByProcedure("RotazPiu"), quiet);
    ASSERT_FALSE(outcome.done());
    EXPECT_EQ(outcome.kind, EffectOutcome::Kind::Failed);
    EXPECT_EQ(outcome.english, QStringLiteral("no bytes held"));
    EXPECT_EQ(outcome.italian, QStringLiteral("niente"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.canvas.pixels(), mirrored);
    EXPECT_EQ(w.m.EffectCount, 1);
}

// --- the three mirrors on random pictures ----------------------------------------

std::vector<Color> run(TestProgram& t, const char* procedure) {
    runProcedure(t.p(), procedure);
    EXPECT_TRUE(t.ui.messages.empty());
    return t.pixels();
}

class MirrorProperties : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(MirrorProperties, InvolutionsCompositionAndNoLostPixel) {
    const auto [w, h] = GetParam();
    std::mt19937 gen(static_cast<unsigned>(w * 31 + h));
    const std::vector<Color> original =
        makePixels(w, h, [&](int, int) { return static_cast<Color>(gen() & 0xFFFFFF); });
    TestProgram t;
    for (const char* procedure : {"Specchio_Click", "Capov_Click", "CapovSpec"}) {
        t.loadPixels(w, h, original);
        std::vector<Color> once = run(t, procedure);
        // Every pixel receives exactly one real colour: the same colours.
        std::vector<Color> a = once, b = original;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << procedure;
        EXPECT_EQ(run(t, procedure), original) << procedure << " twice";
    }
    // The half turn is the mirror followed by the upside-down mirror.
    t.loadPixels(w, h, original);
    const std::vector<Color> halfTurn = run(t, "Capov_Click");
    t.loadPixels(w, h, original);
    run(t, "Specchio_Click");
    EXPECT_EQ(run(t, "CapovSpec"), halfTurn);
    // The mirror maps (k, r) to (W - 1 - k, r).
    t.loadPixels(w, h, original);
    const std::vector<Color> mirrored = run(t, "Specchio_Click");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(mirrored[static_cast<std::size_t>(y * w + x)],
                      original[static_cast<std::size_t>(y * w + (w - 1 - x))]);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MirrorProperties,
                         ::testing::Values(std::pair{1, 1}, std::pair{1, 7}, std::pair{9, 1},
                                           std::pair{7, 5}, std::pair{64, 33}, std::pair{900, 700}),
                         [](const auto& test) {
                             return std::to_string(test.param.first) + "x" +
                                    std::to_string(test.param.second);
                         });

}  // namespace
}  // namespace zolvik
