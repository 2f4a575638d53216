#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "app/MenuTable.h"
#include "effects/EffectsTable.h"
#include "palette/Palette.h"
#include "pipeline/RunFrame.h"
#include "support/PaletteButtons.h"
#include "support/PictureFiles.h"

namespace zolvik {
namespace {

using test::makePixels;
using test::PictureFiles;
using test::TestProgram;

// The palette opens at the top right of the screen: its left edge 3250 twips
// left of the screen's right edge, whatever the screen size.
TEST(Palette, OpensAtTheTopRightOfTheScreen) {
    for (double screenWidth : {1920 * 15.0, 1024 * 15.0}) {
        test::TestProgram t;
        t.ui.screenW = screenWidth;
        t.p().roster.refer(FormId::Palette);
        const TwipsRect r = t.ui.geometry(FormId::Palette);
        EXPECT_EQ(r.left, screenWidth - 3250);
        EXPECT_EQ(r.top, 0);
        EXPECT_GT(r.width, 0);
    }
}

int checkedEntries(const HeadlessWindowSide& ui) {
    int n = 0;
    for (int i = 1; i <= kMenuCount; ++i) n += ui.menuChecked(i) ? 1 : 0;
    return n;
}

constexpr int kArtistico1 = menuIndex("ArtUno");  // a menu effect that is not on the palette

// Each effect button runs its effect once, through the parameter window
// (confirmed) for the five parameterised ones. A button with a menu Index
// moves the check mark to that entry as the menu does; the others leave it
// where the last menu effect put it.
TEST(Palette, EachEffectButtonRunsItsEffect) {
    for (const EffectDef& e : effectsTable()) {
        if (paletteButtonOf(e) == 0) continue;
        SCOPED_TRACE(testing::Message() << "SSCommand" << paletteButtonOf(e));
        TestProgram t;
        t.loadPixels(8, 6, makePixels(8, 6, [](int x, int y) { return 0x102030 * (x + 1) + y; }));
        test::runMenuEntry(t.p(), kArtistico1);
        ASSERT_TRUE(t.ui.menuChecked(kArtistico1));

        QString caption;
        int slot = -1;
        t.ui.onShowModal = [&](FormId id) {
            ASSERT_EQ(id, FormId::ParamWindow);
            caption = t.ui.caption(id);
            slot = t.p().m.ParamIndex;
            t.p().okClicked(FormId::ParamWindow);
        };
        t.p().paletteClicked(paletteButtonOf(e));

        EXPECT_EQ(t.p().m.EffectCount, 2);
        EXPECT_EQ(t.p().m.EffectName, QString::fromUtf8(e.displayName));
        EXPECT_EQ(t.p().m.Modified, 1);
        const int checked = e.menu ? menuIndexOf(e) : kArtistico1;
        EXPECT_TRUE(t.ui.menuChecked(checked));
        EXPECT_EQ(checkedEntries(t.ui), 1);
        EXPECT_EQ(t.p().m.LastMenuId, checked - 1);
        if (e.paramSlot != 0) {
            EXPECT_EQ(t.ui.modalShows, std::vector<FormId>{FormId::ParamWindow});
            EXPECT_EQ(caption, QString::fromUtf8(e.displayName));
            EXPECT_EQ(slot, e.paramSlot);
        } else {
            EXPECT_TRUE(t.ui.modalShows.empty());
        }
        EXPECT_EQ(t.p().m.ParamOk, 0);
        EXPECT_FALSE(t.ui.isLoaded(FormId::ParamWindow));
        EXPECT_TRUE(t.ui.messages.empty());
    }
}

// The buttons add no checks of their own: before any picture, an effect
// button runs on the empty canvas as its menu entry would.
TEST(Palette, EffectButtonWithoutPictureRunsOnTheEmptyCanvas) {
    TestProgram t;
    t.p().paletteClicked(test::paletteButtonOf("Specchio_Click"));
    EXPECT_EQ(t.p().m.EffectCount, 1);
    EXPECT_EQ(t.p().m.EffectName, "Specchio");
}

// The Specchio button puts the check mark on "Specchio" as the menu entry
// does; MultiFoto Step's button has no menu entry and leaves the mark there.
TEST(Palette, CheckMarkAfterSpecchioThenMultiFotoStep) {
    TestProgram t;
    t.loadPixels(8, 8, makePixels(8, 8, [](int x, int y) { return 1000 * x + y; }));
    t.p().paletteClicked(test::paletteButtonOf("Specchio_Click"));
    EXPECT_TRUE(t.ui.menuChecked(menuIndex("Specchio")));
    EXPECT_EQ(t.p().m.LastMenuId, menuIndex("Specchio") - 1);
    t.p().paletteClicked(test::paletteButtonOf("MultiFotoStep"));
    EXPECT_EQ(t.p().m.EffectName, "MultiFoto Step");
    EXPECT_TRUE(t.ui.menuChecked(menuIndex("Specchio")));
    EXPECT_EQ(checkedEntries(t.ui), 1);
    EXPECT_EQ(t.p().m.LastMenuId, menuIndex("Specchio") - 1);
}

struct Colorazione : ::testing::Test {
    TestProgram t;
    static constexpr Color kGrey = 0x808080;
    QString file() { return t.p().paths.valuesFile(); }
    void SetUp() override {
        t.loadPixels(2, 2, std::vector<Color>(4, kGrey));
        // Only slot 2 holds 5; any other slot would give another colour.
        ASSERT_TRUE(test::writeFile(file(), "3\r\n5\r\n7\r\n9\r\n11\r\n"));
    }
};

// OK runs Colorazione with slot 2's value: V = 5 turns mid grey into
// red 248, green 108, blue 128.
TEST_F(Colorazione, OkRunsItWithSlotTwo) {
    t.ui.onShowModal = [this](FormId) { t.p().okClicked(FormId::ParamWindow); };
    t.p().paletteClicked(test::paletteButtonOf("Colorazione"));
    EXPECT_EQ(t.p().m.EffectName, "Colorazione");
    EXPECT_EQ(t.pixels(), std::vector<Color>(4, packColor(248, 108, 128)));
    EXPECT_EQ(t.p().m.ParamOk, 0);
    EXPECT_EQ(test::readFile(file()), "3\r\n5\r\n7\r\n9\r\n11\r\n");
}

TEST_F(Colorazione, CancelRunsNothing) {
    const std::function<void(Program&)> ways[] = {
        [](Program& p) { p.cancelClicked(FormId::ParamWindow); },
        [](Program& p) { p.closeRequested(FormId::ParamWindow); },
    };
    for (const auto& way : ways) {
        t.ui.onShowModal = [&](FormId) {
            t.p().sliderChanged(9000);
            way(t.p());
        };
        t.p().paletteClicked(test::paletteButtonOf("Colorazione"));
        EXPECT_EQ(t.p().m.EffectCount, 0);
        EXPECT_EQ(t.pixels(), std::vector<Color>(4, kGrey));
        EXPECT_EQ(t.p().m.ParamOk, 0);
        EXPECT_EQ(test::readFile(file()), "3\r\n5\r\n7\r\n9\r\n11\r\n");
    }
    EXPECT_EQ(t.ui.modalShows.size(), 2u);
}

// The "Funzioni " buttons are the history steps. P0 is the picture opened,
// P1 = Specchio of P0 (SSCommand13), P2 = Capovolgi of P1 (SSCommand14).
using test::historyPicture;
constexpr int W = test::kHistoryW, H = test::kHistoryH;

struct HistoryPress {
    int button;
    int canvas;             // which picture the canvas shows afterwards
    bool undo, orig, redo;  // the three buttons afterwards
};

struct PaletteHistory : PictureFiles {
    PaletteHistory() {
        const QString file = path(QStringLiteral("p0.bmp"));
        test::imageFromPixels(W, H, historyPicture(0)).save(file, "BMP");
        open(file);
    }
};

TEST(Palette, FunzioniButtonsAreTheHistorySteps) {
    const std::vector<std::vector<HistoryPress>> sequences = {
        {{13, 1, false, true, false},
         {14, 2, true, true, false},
         {15, 1, false, true, true},
         {17, 2, true, true, false}},
        {{13, 1, false, true, false},
         {14, 2, true, true, false},
         {16, 0, true, false, true},
         {15, 1, false, true, true},
         {17, 2, true, true, false}},
    };
    for (std::size_t n = 0; n < sequences.size(); ++n) {
        PaletteHistory h;
        Program& p = h.p();
        int step = 0;
        for (const HistoryPress& press : sequences[n]) {
            SCOPED_TRACE(testing::Message() << "sequence " << n << " step " << step++);
            p.paletteClicked(press.button);
            EXPECT_EQ(h.t.pixels(), historyPicture(press.canvas));
            // The menu entries follow, as they do from the menu.
            h.expectHistorySteps(press.undo, press.orig, press.redo);
            EXPECT_TRUE(h.t.ui.messages.empty());
        }
    }
}

// Right after opening the three buttons are disabled, and a press on them
// does nothing: no Annulla (which would mark the picture modified), no
// Ripristina (which would miss its redo picture and say so).
TEST(Palette, DisabledButtonsDoNothing) {
    PaletteHistory h;
    Program& p = h.p();
    for (int button : {15, 16, 17}) {
        ASSERT_FALSE(h.t.ui.paletteEnabled(button));
        p.paletteClicked(button);
    }
    EXPECT_EQ(p.m.Modified, 0);
    EXPECT_FALSE(h.t.ui.menuEnabled(kMenuSalva));
    EXPECT_EQ(h.t.pixels(), historyPicture(0));
    EXPECT_TRUE(h.t.ui.messages.empty());
    // Numbers that name no button are ignored as well.
    for (int button : {0, 27, -1}) p.paletteClicked(button);
    EXPECT_EQ(p.m.EffectCount, 0);
}

struct ZoomPress {
    bool zoomIn;
    double factor;
    const char* percent;
};

// The zoom buttons step ZoomFactor by 0.3 in double precision and refresh
// the zoom view; going down stops at 0.4, which Mostra enforces.
TEST(Palette, ZoomButtons) {
    const std::vector<std::vector<ZoomPress>> sequences = {
        {{false, 1.0 - 0.3, "70"}, {false, 0.4, "40"}, {false, 0.4, "40"}, {true, 0.4 + 0.3, "70"}},
        {{true, 1.0 + 0.3, "130"},
         {true, 1.0 + 0.3 + 0.3, "160"},
         {true, 1.0 + 0.3 + 0.3 + 0.3, "190"}},
    };
    for (const auto& presses : sequences) {
        PictureFiles f;
        f.open(f.picture(QStringLiteral("open_300x200.jpg"), QStringLiteral("mare.jpg")));
        Program& p = f.p();
        ASSERT_EQ(p.m.ZoomFactor, 1);
        int step = 0;
        for (const ZoomPress& z : presses) {
            SCOPED_TRACE(testing::Message() << "press " << step++);
            p.zoomClicked(z.zoomIn);
            EXPECT_EQ(p.m.ZoomFactor, z.factor);
            EXPECT_EQ(f.t.ui.caption(FormId::ZoomView), QStringLiteral("mare.jpg  (300 x 200) - ") +
                                                            QString::fromUtf8(z.percent) +
                                                            QStringLiteral("%"));
            EXPECT_DOUBLE_EQ(f.t.ui.geometry(FormId::ZoomView).width, z.factor * 300 * 15.2);
            EXPECT_TRUE(f.t.ui.isVisible(FormId::ZoomView));
        }
        // The refresh shows the canvas as it is now.
        p.canvas.setPixel(3, 4, 0x0000FF);
        p.zoomClicked(true);
        EXPECT_EQ(f.t.ui.zoomImage.pixel(3, 4), qRgb(255, 0, 0));
    }
}

}  // namespace
}  // namespace zolvik
