/*
 * These tests drive the parameter window without a real screen, by hooking the moment it is shown
 * modally and acting as the user from inside that hook. The fixture loads a tiny picture and
 * writes a file of five values. A helper then opens the window for one effect and returns what it
 * showed. Results are read back from the values file, the effect name and count, and the pixels.
 * The last tests use no fixture and cover a failing save and the text format of the values.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "effects/EffectsTable.h"
#include "palette/ParamWindow.h"
#include "picture/StoredValues.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::TestProgram;

constexpr Color kWhite = 0xFFFFFF;

// What the user saw while the window was open.
struct Seen {
    QString caption, label;
    // Stays at -1 when the window was never shown, which a real slider value of 0 could not tell
    // apart.
    int slider = -1;
    TwipsRect geometry;
};

// Opens the parameter window as the palette does and lets `user` act while
// it is shown.
Seen openWindow(TestProgram& t, const QString& caption, int slot, const char* procedure,
                const std::function<void(Program&)>& user) {
    Seen seen;
    t.ui.onShowModal = [&](FormId id) {
        // A failure here leaves just the lambda: openWindow carries on and returns the default
        // Seen.
        ASSERT_EQ(id, FormId::ParamWindow);
        // Copied before the user acts, so Seen holds the opening state and not later slider moves.
        // With a null user nothing is clicked, and the window ends as if closed without OK.
        seen = {t.ui.caption(id), t.ui.paramLabel(), t.ui.paramSlider(), t.ui.geometry(id)};
        if (user) user(t.p());
    };
    const EffectDef* effect = effectByProcedure(procedure);
    EXPECT_EQ(QString::fromUtf8(effect->displayName), caption);
    EXPECT_EQ(effect->paramSlot, slot);
    runWithParameter(t.p(), *effect);
    // The hook refers to locals of this call by reference, so it must not outlive it.
    t.ui.onShowModal = nullptr;
    EXPECT_FALSE(t.ui.isLoaded(FormId::ParamWindow));
    EXPECT_EQ(t.p().m.ParamOk, 0);
    return seen;
}

struct ParamWindow : ::testing::Test {
    TestProgram t;
    QString file() { return t.p().paths.valuesFile(); }
    void SetUp() override {
        // A 3 x 3 white picture whose top-left pixel moves by exactly one
        // pixel under Vetro when V = 7300 (F = 1884), and stays at V = 30.
        std::vector<Color> pixels(9, kWhite);
        pixels[0] = 1884000;
        t.loadPixels(3, 3, pixels);
        // Line n belongs to slot n, and the five values differ, so reading the wrong slot shows up
        // at once.
        ASSERT_TRUE(test::writeFile(file(), "10\r\n20\r\n30\r\n40\r\n50\r\n"));
    }
};

TEST_F(ParamWindow, ShowsTheStoredValueOfItsSlot) {
    const Seen seen = openWindow(t, "Foto Color Rnd", 4, "ColorRnd",
                                 [](Program& p) { p.cancelClicked(FormId::ParamWindow); });
    EXPECT_EQ(seen.caption, "Foto Color Rnd");
    EXPECT_EQ(seen.label, "40");
    EXPECT_EQ(seen.slider, 40);
    EXPECT_EQ(t.p().m.EffectCount, 0);
}

TEST_F(ParamWindow, IsPlacedRelativeToThePalette) {
    t.p().roster.setGeometry(FormId::Palette, {12345, 210, 3105, 6795});
    const Seen seen = openWindow(t, "Vetro", 3, "Vetro", nullptr);
    EXPECT_EQ(seen.geometry.left, 12345 + 140);
    EXPECT_EQ(seen.geometry.top, 210 + 600);
}

TEST_F(ParamWindow, OkStoresAllFiveAndRunsTheEffectWithTheNewValue) {
    openWindow(t, "Vetro", 3, "Vetro", [](Program& p) {
        p.sliderChanged(7300);
        EXPECT_EQ(p.ui.paramLabel(), "7300");
        EXPECT_EQ(p.ui.paramSlider(), 7300);
        p.okClicked(FormId::ParamWindow);
    });
    EXPECT_EQ(test::readFile(file()), "10\r\n20\r\n7300\r\n40\r\n50\r\n");
    EXPECT_EQ(t.p().m.EffectName, "Vetro");
    EXPECT_EQ(t.p().m.EffectCount, 1);
    // Index 4 in a 3 x 3 picture is the centre (1, 1), one right and one down from index 0.
    EXPECT_EQ(t.pixels()[4], 1884000);  // moved one pixel: the effect saw 7300
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(ParamWindow, AnnullaAndClosingStoreNothingAndRunNothing) {
    const std::function<void(Program&)> ways[] = {
        [](Program& p) {
            p.sliderChanged(7300);
            p.cancelClicked(FormId::ParamWindow);
        },
        [](Program& p) {
            p.sliderChanged(7300);
            p.closeRequested(FormId::ParamWindow);
        },
        [](Program& p) { p.sliderChanged(7300); },  // the window is closed by its close button
    };
    // All ways share one fixture, so anything a previous way stored would show in the next.
    for (const auto& way : ways) {
        openWindow(t, "Vetro", 3, "Vetro", way);
        EXPECT_EQ(test::readFile(file()), "10\r\n20\r\n30\r\n40\r\n50\r\n");
        EXPECT_EQ(t.p().m.EffectCount, 0);
        // Reopening shows the stored value again, not the abandoned one.
        const Seen again = openWindow(t, "Vetro", 3, "Vetro", nullptr);
        EXPECT_EQ(again.label, "30");
        EXPECT_EQ(again.slider, 30);
    }
}

TEST_F(ParamWindow, FractionRoundTrips) {
    ASSERT_TRUE(test::writeFile(file(), "12.5\r\n20\r\n30\r\n40\r\n50\r\n"));
    // OK is pressed without moving the slider: the file must keep 12.5, so the value cannot be
    // taken back from the slider, which shows 12.
    const Seen seen = openWindow(t, "Negativo Artistico", 1, "Negativo",
                                 [](Program& p) { p.okClicked(FormId::ParamWindow); });
    EXPECT_EQ(seen.label, "12.5");
    EXPECT_EQ(seen.slider, 12);  // halves to even
    EXPECT_EQ(test::readFile(file()), "12.5\r\n20\r\n30\r\n40\r\n50\r\n");
    EXPECT_EQ(t.p().m.EffectName, "Negativo Artistico");
}

TEST_F(ParamWindow, MissingOrShortFileReadsZeroAndIsCreatedAtConfirm) {
    QFile::remove(file());
    Seen seen = openWindow(t, "Colorazione", 2, "Colorazione",
                           [](Program& p) { p.cancelClicked(FormId::ParamWindow); });
    EXPECT_EQ(seen.label, "0");
    EXPECT_EQ(seen.slider, 0);
    EXPECT_FALSE(QFile::exists(file()));
    openWindow(t, "Colorazione", 2, "Colorazione", [](Program& p) {
        p.sliderChanged(4);
        p.okClicked(FormId::ParamWindow);
    });
    EXPECT_EQ(test::readFile(file()), "0\r\n4\r\n0\r\n0\r\n0\r\n");

    // Two lines, the second without a line end: 20 still counts, and slots 3 to 5 read as 0.
    ASSERT_TRUE(test::writeFile(file(), "10\r\n20"));
    seen = openWindow(t, "Forbici", 5, "Forbici", [](Program& p) {
        // Index 0 belongs to no slot, so the first line lands at index 1.
        EXPECT_EQ(p.m.Valori, (std::vector<double>{0, 10, 20, 0, 0, 0}));
        p.okClicked(FormId::ParamWindow);
    });
    EXPECT_EQ(seen.label, "0");
    EXPECT_EQ(test::readFile(file()), "10\r\n20\r\n0\r\n0\r\n0\r\n");
}

TEST(StoredValues, FailedWriteIsReportedAndTheEffectStillRuns) {
    // The data folder cannot be made: its parent is a regular file.
    QTemporaryDir dir;
    ASSERT_TRUE(test::writeFile(dir.filePath("plain"), "x"));
    FixedClock clock;
    HeadlessWindowSide ui;
    Program p(ui, clock, Paths::create(dir.filePath("plain/zolvik")));
    // The program needs the window side to be built, so the link back is made afterwards.
    ui.setEvents(&p);
    p.workingDir = p.paths.runFolder();
    p.canvas.loadPicture(test::imageFromPixels(2, 1, {kWhite, 0}));
    p.m.ImgWidth = 2;
    p.m.ImgHeight = 1;
    ui.onShowModal = [&](FormId) {
        p.sliderChanged(1);
        p.okClicked(FormId::ParamWindow);
    };
    runWithParameter(p, *effectByProcedure("Colorazione"));
    // Exactly one message: the failed save is reported, and the effect adds none of its own.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Attenzione!");
    EXPECT_TRUE(ui.messages[0].text.contains("valori.tip"));
    EXPECT_EQ(p.m.EffectName, "Colorazione");
    EXPECT_EQ(p.m.ParamOk, 0);
}

TEST(StoredValues, WritesPlainDecimalsAndReadsNumericPrefixes) {
    TestProgram t;
    // Six entries give five lines, because index 0 is not written.
    t.p().m.Valori = {0, 37, 12.5, 0, 10000, 0.25};
    ASSERT_TRUE(SalvaValori(t.p()));
    EXPECT_EQ(test::readFile(t.p().paths.valuesFile()), "37\r\n12.5\r\n0\r\n10000\r\n0.25\r\n");

    ASSERT_TRUE(test::writeFile(t.p().paths.valuesFile(), "  37\r\n\r\n\"5000\"\r\n4x\r\nabc\r\n"));
    // Filling with 99 shows which entries the read sets: index 0 keeps 99, while the blank line
    // and "abc" become 0 instead of leaving the old value. Quotes are skipped, and "4x" gives 4.
    t.p().m.Valori.assign(kValoriSize, 99.0);
    LeggiValori(t.p());
    EXPECT_EQ(t.p().m.Valori, (std::vector<double>{99, 37, 0, 5000, 4, 0}));
}

}  // namespace
}  // namespace zolvik
