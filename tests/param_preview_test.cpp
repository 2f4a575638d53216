#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "effects/EffectsTable.h"
#include "palette/ParamPreview.h"
#include "palette/ParamWindow.h"
#include "picture/StoredValues.h"
#include "support/ParamNames.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::TestProgram;

constexpr auto kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// The parameterised effects, as the table holds them.
std::vector<const EffectDef*> parameterised() {
    std::vector<const EffectDef*> out;
    for (const EffectDef& e : effectsTable())
        if (e.paramSlot != 0) out.push_back(&e);
    return out;
}

// A picture with every channel varying, so that the effects' shifts and
// samplings all show.
std::vector<Color> testPicture(int w, int h) {
    return test::makePixels(w, h, [](int x, int y) {
        return packColor((x * 37 + y * 11) & 0xFF, (x * 5 + y * 29) & 0xFF, (x * y + 3 * x) & 0xFF);
    });
}

std::vector<Color> pixelsOf(const QImage& image) {
    std::vector<Color> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            out.push_back(packColor(qRed(c), qGreen(c), qBlue(c)));
        }
    return out;
}

// The effect at `value` through the normal path (the stored value in
// Valori, the run frame) on a program holding `picture`, its random source
// at `state`.
std::vector<Color> normalRun(const EffectDef& effect, const HeldPicture& picture, double value,
                             std::uint64_t state) {
    TestProgram t;
    t.loadPixels(picture.width, picture.height, test::pixelsOf(picture));
    t.p().m.Valori.assign(kValoriSize, 0.0);
    t.p().m.ParamIndex = static_cast<std::int16_t>(effect.paramSlot);
    t.p().m.Valori[static_cast<std::size_t>(effect.paramSlot)] = value;
    t.p().rnd.setState(state);
    runEffect(t.p(), effect);
    EXPECT_TRUE(t.ui.messages.empty());
    return t.pixels();
}

TEST(ReducePicture, KeepsTheProportionsAndAveragesEachBlock) {
    struct Case {
        int w, h, longSide, rw, rh;
    };
    const Case cases[] = {
        {4000, 3000, 320, 320, 240},
        {3000, 4000, 320, 240, 320},
        {200, 100, 320, 200, 100},
        {1000, 3, 320, 320, 1},
        {7, 5, 3, 3, 2},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        ASSERT_TRUE(canvas.loadPicture(
            test::imageFromPixels(c.w, c.h, std::vector<Color>(std::size_t(c.w) * c.h, 0x102030))));
        const HeldPicture r = reducePicture(canvas, c.longSide);
        EXPECT_EQ(r.width, c.rw) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.rh) << c.w << "x" << c.h;
        // A plain picture stays plain: every block's mean is its colour.
        EXPECT_EQ(test::pixelsOf(r), std::vector<Color>(std::size_t(c.rw) * c.rh, 0x102030));
    }
    // 4 x 2 to 2 x 1: each pixel is the rounded mean of a 2 x 2 block, per
    // channel (red 0, 1, 2, 3 -> 1.5 -> 2; green 10, 10, 10, 11 -> 10.25 -> 10;
    // blue 255 x 3 and 0 -> 191.25 -> 191).
    Canvas canvas;
    ASSERT_TRUE(canvas.loadPicture(test::imageFromPixels(
        4, 2,
        {packColor(0, 10, 255), packColor(1, 10, 255), packColor(9, 0, 0), packColor(9, 0, 0),
         packColor(2, 10, 255), packColor(3, 11, 0), packColor(9, 0, 0), packColor(8, 1, 1)})));
    const HeldPicture r = reducePicture(canvas, 2);
    ASSERT_EQ(r.width, 2);
    ASSERT_EQ(r.height, 1);
    EXPECT_EQ(test::pixelsOf(r), (std::vector<Color>{packColor(2, 10, 191), packColor(9, 0, 0)}));
    EXPECT_FALSE(reducePicture(Canvas{}).isHeld());
}

TEST(ParamHint, EveryParameterisedEffectSaysWhatItsValueDoes) {
    std::vector<QString> seen;
    for (const EffectDef& e : effectsTable()) {
        const QString hint = paramHint(e);
        if (e.paramSlot == 0) {
            EXPECT_TRUE(hint.isEmpty()) << e.procedure;
            continue;
        }
        EXPECT_FALSE(hint.isEmpty()) << e.procedure;
        EXPECT_TRUE(hint.endsWith('.')) << e.procedure;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), hint), 0) << e.procedure;
        seen.push_back(hint);
    }
    EXPECT_EQ(seen.size(), std::size_t(kValueSlots));
}

struct PreviewCase {
    const char* procedure;
    double value;
};
void PrintTo(const PreviewCase& c, std::ostream* os) {
    *os << c.procedure << "_" << static_cast<int>(c.value);
}

struct Preview : ::testing::TestWithParam<PreviewCase> {};

// The preview is the effect run on the reduced copy through the normal
// path, random effects included (their draws start where the program's
// source stands), and rendering leaves the program as it was.
TEST_P(Preview, EqualsTheNormalRunOnTheReducedCopy) {
    const EffectDef& effect = *effectByProcedure(GetParam().procedure);
    TestProgram t;
    t.loadPixels(120, 80, testPicture(120, 80));
    t.p().rnd.setState(0x1234567890ABCDEFULL);
    const std::vector<Color> before = t.pixels();
    const QStringList runFolder = QDir(t.p().paths.runFolder()).entryList(kEverything);

    PreviewRenderer renderer(t.p(), effect, 40);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.reduced().width, 40);
    EXPECT_EQ(renderer.reduced().height, 27);
    EXPECT_EQ(test::pixelsOf(renderer.reduced()), test::pixelsOf(reducePicture(t.p().canvas, 40)));
    const std::vector<Color> expected =
        normalRun(effect, renderer.reduced(), GetParam().value, 0x1234567890ABCDEFULL);
    EXPECT_NE(expected, test::pixelsOf(renderer.reduced())) << "the effect changes nothing here";
    // Twice: every render starts from the same copy and the same draws.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(pixelsOf(renderer.render(GetParam().value)), expected);

    EXPECT_EQ(t.pixels(), before);
    EXPECT_EQ(t.p().rnd.state(), 0x1234567890ABCDEFULL);
    EXPECT_EQ(t.p().m.EffectCount, 0);
    EXPECT_FALSE(t.p().history.backup.isHeld());
    EXPECT_FALSE(QFile::exists(t.p().dumpFile()));
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_FALSE(t.ui.isLoaded(FormId::ProgressWindow));
    // Its own folder is inside the run folder while it lives, and goes with it.
    EXPECT_GT(QDir(t.p().paths.runFolder()).entryList(kEverything).size(), runFolder.size());
}

INSTANTIATE_TEST_SUITE_P(Effects, Preview,
                         ::testing::Values(PreviewCase{"Negativo", 7000},
                                           PreviewCase{"Colorazione", 3000},
                                           PreviewCase{"Vetro", 9000},
                                           PreviewCase{"ColorRnd", 10000},
                                           PreviewCase{"Forbici", 2500}),
                         test::PrintedName());

TEST(Preview, ItsFolderGoesWithIt) {
    TestProgram t;
    t.loadPixels(10, 10, testPicture(10, 10));
    const QStringList before = QDir(t.p().paths.runFolder()).entryList(kEverything);
    {
        PreviewRenderer renderer(t.p(), *effectByProcedure("Vetro"));
        renderer.render(5000);
    }
    EXPECT_EQ(QDir(t.p().paths.runFolder()).entryList(kEverything), before);
}

// The window as the user meets it: the previews while the slider moves
// change nothing of the program, and OK then gives exactly what the effect
// gives at that value without any preview.
struct PreviewWindow : ::testing::Test {
    static constexpr std::uint64_t kState = 0xFEEDFACE12345678ULL;
    static constexpr int kW = 64, kH = 48;

    void load(TestProgram& t) {
        t.loadPixels(kW, kH, testPicture(kW, kH));
        t.p().rnd.setState(kState);
        ASSERT_TRUE(test::writeFile(t.p().paths.valuesFile(), "10\r\n20\r\n30\r\n40\r\n50\r\n"));
    }
};

TEST_F(PreviewWindow, PreviewsTouchNothingAndOkGivesTodaysResult) {
    for (const EffectDef* effect : parameterised()) {
        for (const bool ok : {false, true}) {
            TestProgram t;
            load(t);
            const std::vector<Color> before = t.pixels();
            t.ui.onShowModal = [&](FormId) {
                EXPECT_EQ(t.ui.paramHint(), paramHint(*effect));
                for (int v = 0; v <= 10000; v += 250) t.p().sliderChanged(v);
                t.p().sliderChanged(8000);
                // The preview at 8000 is the effect at 8000 on this picture
                // (small enough to be its own reduced copy).
                EXPECT_EQ(pixelsOf(t.ui.paramPreview()),
                          normalRun(*effect, reducePicture(t.p().canvas), 8000, kState))
                    << effect->procedure;
                EXPECT_EQ(t.pixels(), before);
                EXPECT_EQ(t.p().rnd.state(), kState);
                EXPECT_EQ(t.p().m.EffectCount, 0);
                EXPECT_FALSE(QFile::exists(t.p().dumpFile()));
                EXPECT_EQ(test::readFile(t.p().paths.valuesFile()),
                          "10\r\n20\r\n30\r\n40\r\n50\r\n");
                if (ok)
                    t.p().okClicked(FormId::ParamWindow);
                else
                    t.p().cancelClicked(FormId::ParamWindow);
            };
            runWithParameter(t.p(), *effect);
            // One render at the opening, one per value (none was running).
            EXPECT_EQ(t.ui.backgroundRuns, 1 + 41 + 1) << effect->procedure;
            EXPECT_TRUE(t.ui.messages.empty());
            if (!ok) {
                EXPECT_EQ(t.pixels(), before);
                EXPECT_EQ(t.p().rnd.state(), kState);
                EXPECT_EQ(t.p().m.EffectCount, 0);
                EXPECT_FALSE(t.p().history.backup.isHeld());
                continue;
            }
            // Today's OK: the value stored, the effect run on the program.
            TestProgram today;
            load(today);
            today.p().m.Valori.assign(kValoriSize, 0.0);
            today.p().m.ParamIndex = static_cast<std::int16_t>(effect->paramSlot);
            today.p().m.Valori[static_cast<std::size_t>(effect->paramSlot)] = 8000;
            runEffect(today.p(), *effect);
            EXPECT_EQ(t.pixels(), today.pixels()) << effect->procedure;
            EXPECT_EQ(t.p().rnd.state(), today.p().rnd.state()) << effect->procedure;
            EXPECT_EQ(t.p().m.EffectCount, 1);
        }
    }
}

// While one render runs, the values the slider passes wait as one: the
// newest replaces any other, so the next render is the newest value.
TEST_F(PreviewWindow, ValuesAskedForWhileOneRendersCoalesce) {
    TestProgram t;
    load(t);
    t.ui.holdBackground = true;
    const EffectDef& vetro = *effectByProcedure("Vetro");
    PreviewRenderer reference(t.p(), vetro);
    t.ui.onShowModal = [&](FormId) {
        // Opening asks for the stored value (30); its render is held.
        ASSERT_EQ(t.ui.heldBackground.size(), 1u);
        EXPECT_EQ(pixelsOf(t.ui.paramPreview()), test::pixelsOf(reference.reduced()));
        for (int v : {1000, 2000, 9000}) t.p().sliderChanged(v);
        EXPECT_EQ(t.ui.heldBackground.size(), 1u);
        ASSERT_TRUE(t.ui.finishBackground());
        EXPECT_EQ(t.ui.paramPreview(), reference.render(30));
        // The newest value follows at once; 1000 and 2000 are never drawn.
        ASSERT_EQ(t.ui.heldBackground.size(), 1u);
        ASSERT_TRUE(t.ui.finishBackground());
        EXPECT_EQ(t.ui.paramPreview(), reference.render(9000));
        EXPECT_TRUE(t.ui.heldBackground.empty());
        EXPECT_EQ(t.ui.backgroundRuns, 2);
        // A value asked for when nothing renders starts at once.
        t.p().sliderChanged(500);
        EXPECT_EQ(t.ui.heldBackground.size(), 1u);
        t.p().cancelClicked(FormId::ParamWindow);
    };
    runWithParameter(t.p(), vetro);
    // The window has gone: the render it asked for never runs nor shows.
    const QImage last = t.ui.paramPreview();
    ASSERT_TRUE(t.ui.finishBackground());
    EXPECT_EQ(t.ui.paramPreview(), last);
    EXPECT_EQ(t.ui.backgroundRuns, 3);
}

TEST(PreviewWindowWithoutPicture, ShowsNoPreviewAndStillWorks) {
    TestProgram t;
    ASSERT_TRUE(test::writeFile(t.p().paths.valuesFile(), "10\r\n20\r\n30\r\n40\r\n50\r\n"));
    t.ui.onShowModal = [&](FormId) {
        t.p().sliderChanged(4000);
        EXPECT_TRUE(t.ui.paramPreview().isNull());
        EXPECT_EQ(t.ui.paramLabel(), "4000");
        t.p().cancelClicked(FormId::ParamWindow);
    };
    runWithParameter(t.p(), *effectByProcedure("Colorazione"));
    EXPECT_EQ(t.ui.backgroundRuns, 0);
}

}  // namespace
}  // namespace zolvik
