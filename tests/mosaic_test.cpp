/*
 * Checks the effects that rebuild a picture from rearranged copies of its own rows and columns:
 * double photo, Multifoto, multi step and the mixes. Most tests load a picture whose colours
 * encode their coordinates, run an effect by menu entry or procedure name, and compare each pixel
 * with the source position it should have come from. Worked examples fix small results, while
 * random sizes are checked against formulas. Some effects lower the working size to even numbers
 * but leave the canvas as large as it was, so the pixel lists keep the loaded width as their
 * stride.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <random>

#include "effects/EffectsTable.h"
#include "effects/mosaic/Mosaic.h"
#include "pipeline/RunFrame.h"
#include "support/ParamNames.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::makePixels;
using test::TestProgram;
using test::xy;
using namespace effects;

// Each colour names the pixel it started at, so a failing comparison tells which source was read
// instead.
std::vector<Color> coordinatePicture(int w, int h) {
    return makePixels(w, h, xy);
}

// Here w must be the canvas width, not the working width: after a 9 x 7 picture is reduced to 8 x
// 6, rows are still 9 pixels apart.
Color at(const std::vector<Color>& px, int w, int x, int y) {
    return px[static_cast<std::size_t>(y) * w + x];
}

QString canvasCaption(TestProgram& t) {
    return t.ui.caption(FormId::CanvasWindow);
}

// Index sequences written as runs: {first, last, step}.
struct Run {
    int first, last, step;
};
// The last value is included when the step lands on it, and the steps must be positive for the
// loop to end. {17, 47, 2} gives 17, 19 and so on up to 47; {99, 99, 4} gives 99 alone.
std::vector<int> runs(std::initializer_list<Run> list) {
    std::vector<int> out;
    for (const Run& r : list)
        for (int v = r.first; v <= r.last; v += r.step) out.push_back(v);
    return out;
}

// --- Double photo -------------------------------------------------------------

struct DoublePhotoCase {
    // Becomes the test's name, so it must be unique and hold only characters GoogleTest accepts
    // there.
    const char* name;
    int index;  // its menu entry
    int w, h;
    std::vector<Color> picture;
    // The working size after the effect. The expected pixels still cover the full w x h, including
    // what lies outside the new size.
    int newW, newH;
    std::vector<Color> expected;
};

std::vector<DoublePhotoCase> doublePhotoCases() {
    std::vector<DoublePhotoCase> cases;
    {
        // Columns a..j in every row of a 10 x 3 picture.
        const std::vector<Color> row{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // The odd source columns b d f h j are the values 1 to 5. Columns 2 to 8 take values 1 2 5
        // 4 5 2 1, so f appears nowhere, and columns 0, 1 and 9 keep their own pixels.
        const std::vector<Color> after{1, 2, 2, 4, 10, 8, 10, 4, 2, 10};  // a b b d j h j d b j
        std::vector<Color> pic, exp;
        for (int y = 0; y < 3; ++y) {
            pic.insert(pic.end(), row.begin(), row.end());
            // Row 0 is not painted, so it is expected as loaded; rows 1 and 2 get the new layout.
            exp.insert(exp.end(), y == 0 ? row.begin() : after.begin(),
                       y == 0 ? row.end() : after.end());
        }
        cases.push_back({"Vertdop10x3", menuIndex("Vertdop"), 10, 3, pic, 10, 2, exp});
    }
    {
        // Rows r0..r9 in every column of a 3 x 10 picture.
        const std::vector<int> after{0, 1, 1, 3, 5, 9, 9, 5, 3, 1};
        std::vector<Color> pic, exp;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 3; ++x) {
                pic.push_back(100 + y);
                // The same idea turned on its side: column 0 stays as loaded, and the other two
                // columns take the listed source rows. Row 9 is repeated at rows 5 and 6, the
                // middle of the picture.
                exp.push_back(x == 0 ? 100 + y : 100 + after[static_cast<std::size_t>(y)]);
            }
        cases.push_back({"Orizdop3x10", menuIndex("Orizdop"), 3, 10, pic, 2, 10, exp});
    }
    {
        // a b c / d e f: the width drops from 3 to 2, and column 2 (still a
        // real pixel) takes the first write of row 1's only value.
        const Color a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
        (void)d;
        (void)f;
        cases.push_back({"Vertdop3x2",
                         menuIndex("Vertdop"),
                         3,
                         2,
                         {a, b, c, d, e, f},
                         2,
                         2,
                         {a, b, c, e, e, e}});
    }
    return cases;
}

class DoublePhotoTest : public ::testing::TestWithParam<DoublePhotoCase> {};

TEST_P(DoublePhotoTest, WorkedExample) {
    const DoublePhotoCase& c = GetParam();
    TestProgram t;
    t.loadPixels(c.w, c.h, c.picture);
    test::runMenuEntry(t.p(), c.index);
    EXPECT_EQ(t.pixels(), c.expected);
    EXPECT_EQ(t.p().m.ImgWidth, c.newW);
    EXPECT_EQ(t.p().m.ImgHeight, c.newH);
    // The canvas keeps its loaded size; only the working size and the caption shrink.
    EXPECT_EQ(t.p().canvas.width(), c.w);
    EXPECT_EQ(t.p().canvas.height(), c.h);
    EXPECT_TRUE(canvasCaption(t).endsWith(QStringLiteral("   %1x%2").arg(c.newW).arg(c.newH)));
    EXPECT_TRUE(t.ui.menuChecked(c.index));
    EXPECT_FALSE(QFile::exists(t.p().dumpFile()));
    EXPECT_TRUE(t.ui.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DoublePhotoTest, ::testing::ValuesIn(doublePhotoCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// The layouts the two effects are designed to give, checked against any
// even width (height) of at least 6 reached from odd or even sizes.
TEST(DoublePhoto, LayoutOnRandomSizes) {
    // A fixed seed, so that a failing size turns up again on the next run.
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> side(6, 41);
    for (int round = 0; round < 30; ++round) {
        const int w = side(gen), h = side(gen);
        const std::vector<Color> pic = coordinatePicture(w, h);
        {
            TestProgram t;
            t.loadPixels(w, h, pic);
            test::runMenuEntry(t.p(), menuIndex("Vertdop"));
            // Clearing the lowest bit rounds down to an even number: 9 gives 8, and 8 stays 8.
            const int W = w & ~1, H = h & ~1;
            ASSERT_EQ(t.p().m.ImgWidth, W);
            const auto px = t.pixels();
            // Value k of a row is source column 2k - 1.
            const auto value = [&](int k, int y) { return xy(2 * k - 1, y); };
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Starts from the loaded pixel, so whatever no rule below touches is required
                    // to be unchanged.
                    Color want = at(pic, w, x, y);
                    // Row 0 is left out. With an odd height, row H is still a real row and is
                    // painted too: at h = 7, H is 6 and rows 1 to 6 change.
                    if (y >= 1 && y <= H && x < W) {
                        const int half = W / 2;
                        // For W = 10, half is 5: columns 2 and 3 take values 1 and 2, columns 4
                        // and 6 take 5, column 5 takes 4, and columns 7 and 8 take 2 and 1. From W
                        // = 6 up no column matches two of these rules, so their order doesn't
                        // matter.
                        if (x >= 2 && x <= half - 2) want = value(x - 1, y);
                        if (x == half - 1 || x == half + 1) want = value(half, y);
                        if (x == half) want = value(half - 1, y);
                        if (x >= half + 2 && x <= W - 2) want = value(W - x - 1, y);
                    }
                    ASSERT_EQ(at(px, w, x, y), want) << w << "x" << h << " at " << x << "," << y;
                }
        }
        {
            TestProgram t;
            t.loadPixels(w, h, pic);
            test::runMenuEntry(t.p(), menuIndex("Orizdop"));
            const int W = w & ~1, H = h & ~1;
            ASSERT_EQ(t.p().m.ImgHeight, H);
            const auto px = t.pixels();
            // Dump row j is source row 2j - 1.
            const auto dumpRow = [&](int x, int j) { return xy(x, 2 * j - 1); };
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Color want = at(pic, w, x, y);
                    // Columns and rows swap roles here: column 0 is left out, and with an odd
                    // width column W is painted as well.
                    if (x >= 1 && x <= W && y < H) {
                        const int half = H / 2;
                        // For H = 10, rows 2 to 4 take dump rows 1 to 3, rows 5 and 6 both take 5,
                        // and rows 7 to 9 take 3 to 1. Dump row 4 is not used.
                        if (y >= 2 && y <= half - 1) want = dumpRow(x, y - 1);
                        if (y == half || y == half + 1) want = dumpRow(x, half);
                        if (y >= half + 2 && y <= H - 1) want = dumpRow(x, H - y);
                    }
                    ASSERT_EQ(at(px, w, x, y), want) << w << "x" << h << " at " << x << "," << y;
                }
        }
    }
}

TEST(DoublePhoto, OnePixelWidePaintsNothing) {
    TestProgram t;
    const auto pic = coordinatePicture(1, 5);
    t.loadPixels(1, 5, pic);
    test::runMenuEntry(t.p(), menuIndex("Vertdop"));
    EXPECT_EQ(t.pixels(), pic);
    // Rounding 1 down to even leaves a working width of 0. The effect must cope with that, paint
    // nothing and still count as an effect.
    EXPECT_EQ(t.p().m.ImgWidth, 0);
    EXPECT_EQ(canvasCaption(t), QStringLiteral("Doppia Foto Verticale   0x4"));
    EXPECT_EQ(t.p().m.EffectCount, 1);
}

// The reduced size is the working size from then on: the next effect works
// on it, captions show it, and the old last column stays as it was.
TEST(DoublePhoto, ReducedSizeStaysForLaterEffects) {
    TestProgram t;
    t.loadPixels(9, 7, coordinatePicture(9, 7));
    test::runMenuEntry(t.p(), menuIndex("Vertdop"));
    const auto before = t.pixels();
    test::runMenuEntry(t.p(), menuIndex("Specchio"));
    EXPECT_EQ(t.p().m.ImgWidth, 8);
    EXPECT_EQ(t.p().m.ImgHeight, 6);
    EXPECT_EQ(canvasCaption(t), QStringLiteral("Specchio   8x6"));
    const auto px = t.pixels();
    // Mirroring uses the reduced width 8, so column x takes column 7 - x and column 8 stays put.
    // All 7 rows are mirrored, including row 6, which lies outside the working height of 6.
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(at(px, 9, x, y), at(before, 9, 7 - x, y));
        EXPECT_EQ(at(px, 9, 8, y), at(before, 9, 8, y));
    }
}

// The layout starts painting at column 2, and 16 is even already, so neither run may touch columns
// 0 and 1.
TEST(DoublePhoto, TwiceKeepsTheFirstTwoColumns) {
    TestProgram t;
    const auto pic = coordinatePicture(16, 5);
    t.loadPixels(16, 5, pic);
    test::runMenuEntry(t.p(), menuIndex("Vertdop"));
    test::runMenuEntry(t.p(), menuIndex("Vertdop"));
    const auto px = t.pixels();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(at(px, 16, x, y), at(pic, 16, x, y));
}

// --- Multifoto ----------------------------------------------------------------

// 8 x 6 pixel (X, Y) = xY, columns a..h: rows 1..5 as designed.
std::vector<Color> multifoto8x6(const std::vector<Color>& pic, int w) {
    const char* rows[5] = {"a1 b1 d1 f1 h1 f1 d1 b1", "a2 b3 d3 f3 h3 f3 d3 b3",
                           "a3 b5 d5 f5 h5 f5 d5 b5", "a4 b3 d3 f3 h3 f3 d3 b3",
                           "a5 b1 d1 f1 h1 f1 d1 b1"};
    // Starting from the loaded picture keeps row 0 and, for 9 x 7, the extra column and row as
    // they were.
    std::vector<Color> out = pic;
    for (int y = 1; y <= 5; ++y)
        for (int x = 0; x < 8; ++x) {
            // A cell takes three characters, letter, digit and space, so cell x starts at 3 * x.
            // The letter gives the source column and the digit the source row: "d3" is column 3,
            // row 3.
            const char* cell = rows[y - 1] + 3 * x;
            out[static_cast<std::size_t>(y) * w + x] = xy(cell[0] - 'a', cell[1] - '0');
        }
    return out;
}

TEST(Multifoto, WorkedExamples) {
    // The odd size must give the same 8 x 6 result, with its ninth column and seventh row left
    // over.
    for (const auto& [w, h] : {std::pair{8, 6}, std::pair{9, 7}}) {
        TestProgram t;
        const auto pic = coordinatePicture(w, h);
        t.loadPixels(w, h, pic);
        test::runMenuEntry(t.p(), menuIndex("Multifoto"));
        EXPECT_EQ(t.pixels(), multifoto8x6(pic, w)) << w << "x" << h;
        EXPECT_EQ(t.p().m.ImgWidth, 8);
        EXPECT_EQ(t.p().m.ImgHeight, 6);
        EXPECT_EQ(canvasCaption(t), QStringLiteral("Multifoto   8x6"));
        EXPECT_FALSE(QFile::exists(t.p().dumpFile()));
    }
}

TEST(Multifoto, FourfoldSymmetryOnRandomSizes) {
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> side(2, 45);
    for (int round = 0; round < 30; ++round) {
        const int w = side(gen), h = side(gen);
        TestProgram t;
        const auto pic = coordinatePicture(w, h);
        t.loadPixels(w, h, pic);
        test::runMenuEntry(t.p(), menuIndex("Multifoto"));
        const int W = w & ~1, H = h & ~1;
        const auto px = t.pixels();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color want = at(pic, w, x, y);
                // Distances are folded about the middle and then spread over the odd source
                // positions. With W = 8, column 5 folds to 3 and reads column 5, while column 6
                // folds to 2 and reads column 3. The largest source is W - 1, so reads stay inside
                // the picture.
                if (x >= 1 && x <= W - 1 && y >= 1 && y <= H - 1)
                    want = xy(2 * std::min(x, W - x) - 1, 2 * std::min(y, H - y) - 1);
                ASSERT_EQ(at(px, w, x, y), want) << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST(Multifoto, OnePixelHighPaintsNothing) {
    TestProgram t;
    const auto pic = coordinatePicture(7, 1);
    t.loadPixels(7, 1, pic);
    test::runMenuEntry(t.p(), menuIndex("Multifoto"));
    EXPECT_EQ(t.pixels(), pic);
    // The height of 1 rounds down to 0, and the caption shows the working size even so.
    EXPECT_EQ(canvasCaption(t), QStringLiteral("Multifoto   6x0"));
}

// --- Multi step ---------------------------------------------------------------

TEST(MultiStep, Sequences) {
    // The returned list can be longer than the picture, as the eight entries for 6 rows show. Only
    // the first n have a target, so the rest is cut off before comparing.
    const auto first = [](int n, double divisor) {
        auto s = multiStepSources(n, divisor);
        s.resize(static_cast<std::size_t>(n));
        return s;
    };
    // Entry i is the source of row i. The step grows from 1 to 3 until 17, then a new pass starts
    // at 0 with step 4 and slows down again.
    EXPECT_EQ(first(20, kRowDivisor), (std::vector<int>{0, 1, 2,  4,  6,  8,  11, 14, 17, 0,
                                                        4, 8, 11, 14, 17, 19, 0,  2,  4,  5}));
    EXPECT_EQ(first(20, kColumnDivisor), first(20, kRowDivisor));
    // At 100 the two divisors part: the row sequence climbs to step 3, the column sequence to step
    // 4.
    EXPECT_EQ(first(100, kRowDivisor),
              runs({{0, 16, 1}, {18, 50, 2}, {53, 98, 3}, {0, 48, 3}, {50, 82, 2}, {83, 98, 1}}));
    EXPECT_EQ(first(100, kColumnDivisor), runs({{0, 15, 1},
                                                {17, 47, 2},
                                                {50, 95, 3},
                                                {99, 99, 4},
                                                {0, 60, 4},
                                                {63, 99, 3},
                                                {0, 45, 3},
                                                {47, 57, 2}}));
    // Six rows: the step grows on every row; the pass then runs out.
    EXPECT_EQ(multiStepSources(6, kRowDivisor), (std::vector<int>{0, 2, 5, 0, 3, 5, 0, 0}));
    // Below 6 the list is empty, and the effects then leave the picture as it is.
    EXPECT_TRUE(multiStepSources(5, kRowDivisor).empty());
    EXPECT_TRUE(multiStepSources(5, kColumnDivisor).empty());
}

// Every target index below n is written and every source index is inside
// the picture, also for pictures far beyond 1500.
TEST(MultiStep, PassCoversEveryTarget) {
    std::vector<int> sizes;
    for (int n = 6; n <= 1600; ++n) sizes.push_back(n);
    for (int n : {2999, 3000, 4000, 4001, 8191, 20000, 32767}) sizes.push_back(n);
    for (const double divisor : {kRowDivisor, kColumnDivisor})
        for (const int n : sizes) {
            const auto s = multiStepSources(n, divisor);
            // A list shorter than n would leave targets without a source, so the length is checked
            // before the values.
            ASSERT_GE(static_cast<int>(s.size()), n) << n;
            for (const int v : s) ASSERT_TRUE(v >= 0 && v < n) << n;
        }
}

TEST(MultiStep, ThroughTheFrame) {
    // The sequence for 20, written out again so that the effects are compared with fixed numbers
    // and not with the function they may call.
    const std::vector<int> s20{0, 1, 2, 4, 6, 8, 11, 14, 17, 0, 4, 8, 11, 14, 17, 19, 0, 2, 4, 5};
    const auto s = [&](int i) { return s20[static_cast<std::size_t>(i)]; };
    {
        TestProgram t;
        t.loadPixels(7, 20, coordinatePicture(7, 20));
        test::runMenuEntry(t.p(), menuIndex("Orizstep"));
        // Orizstep moves whole rows: row y shows source row s(y), and columns keep their place.
        EXPECT_EQ(t.pixels(), makePixels(7, 20, [&](int x, int y) { return xy(x, s(y)); }));
        EXPECT_EQ(canvasCaption(t), QStringLiteral("Multi Step Orizzontale   7x20"));
    }
    {
        TestProgram t;
        t.loadPixels(20, 3, coordinatePicture(20, 3));
        test::runMenuEntry(t.p(), menuIndex("Vertstep"));
        // Vertstep moves columns only, so a height of 3 is enough for it.
        EXPECT_EQ(t.pixels(), makePixels(20, 3, [&](int x, int y) { return xy(s(x), y); }));
    }
    {
        TestProgram t;
        t.loadPixels(20, 20, coordinatePicture(20, 20));
        test::runMenuEntry(t.p(), menuIndex("Specchio"));  // to hold the check mark
        // Specchio has changed the picture, so it is loaded afresh; the check mark it set is what
        // the test needs to keep.
        t.loadPixels(20, 20, coordinatePicture(20, 20));
        runProcedure(t.p(), "MultiFotoStep");
        EXPECT_EQ(t.pixels(), makePixels(20, 20, [&](int x, int y) { return xy(s(x), s(y)); }));
        EXPECT_TRUE(t.ui.menuChecked(menuIndex("Specchio")));
        // LastMenuId is one below the menu index. A procedure run by name, without its own menu
        // entry, must move neither this nor the check mark.
        EXPECT_EQ(t.p().m.LastMenuId, menuIndex("Specchio") - 1);
    }
    {
        TestProgram t;
        t.loadPixels(3, 6, coordinatePicture(3, 6));
        test::runMenuEntry(t.p(), menuIndex("Orizstep"));
        // The list for 6 has eight entries; the last two have no row to go to and must not be
        // painted anywhere.
        const std::vector<int> rows{0, 2, 5, 0, 3, 5};
        EXPECT_EQ(t.pixels(), makePixels(3, 6, [&](int x, int y) {
                      return xy(x, rows[static_cast<std::size_t>(y)]);
                  }));
    }
}

// The grids grow with the picture: no effect refuses a side beyond 1500.
TEST(MultiStep, BeyondFifteenHundred) {
    {
        TestProgram t;
        t.loadPixels(1700, 2, coordinatePicture(1700, 2));
        test::runMenuEntry(t.p(), menuIndex("Vertstep"));
        const auto s = multiStepSources(1700, kColumnDivisor);
        EXPECT_EQ(t.pixels(), makePixels(1700, 2, [&](int x, int y) {
                      return xy(s[static_cast<std::size_t>(x)], y);
                  }));
        // The grid must have grown past the picture's 1700 columns.
        EXPECT_GE(t.p().m.PixelArray.columns(), 1701);
    }
    {
        TestProgram t;
        t.loadPixels(3, 1600, coordinatePicture(3, 1600));
        test::runMenuEntry(t.p(), menuIndex("Orizstep"));
        const auto s = multiStepSources(1600, kRowDivisor);
        EXPECT_EQ(t.pixels(), makePixels(3, 1600, [&](int x, int y) {
                      return xy(x, s[static_cast<std::size_t>(y)]);
                  }));
    }
}

// Below 6 rows (columns) the frame runs and no pixel changes.
TEST(MultiStep, TooSmallLeavesThePicture) {
    struct Case {
        const char* procedure;
        int w, h;
    };
    // MultiFotoStep appears twice because it needs both sides to be at least 6: 30 x 5 and 5 x 30
    // each fail on one of them.
    for (const Case c : {Case{"Orizstep_Click", 30, 5}, Case{"Vertstep_Click", 5, 30},
                         Case{"MultiFotoStep", 30, 5}, Case{"MultiFotoStep", 5, 30}}) {
        TestProgram t;
        const auto pic = coordinatePicture(c.w, c.h);
        t.loadPixels(c.w, c.h, pic);
        int progressShown = 0;
        t.ui.onProgress = [&](int) { ++progressShown; };
        runProcedure(t.p(), c.procedure);
        EXPECT_EQ(t.pixels(), pic) << c.procedure << " " << c.w << "x" << c.h;
        // Doing nothing to the pixels still counts as an effect and marks the picture as modified.
        EXPECT_EQ(t.p().m.EffectCount, 1);
        EXPECT_EQ(t.p().m.Modified, 1);
        EXPECT_TRUE(canvasCaption(t).endsWith(QStringLiteral("   %1x%2").arg(c.w).arg(c.h)));
        EXPECT_FALSE(t.ui.isLoaded(FormId::ProgressWindow));
    }
    // Wide enough but too low is fine for the column pass.
    TestProgram t;
    t.loadPixels(20, 3, coordinatePicture(20, 3));
    runProcedure(t.p(), "Orizstep_Click");
    EXPECT_EQ(t.pixels(), coordinatePicture(20, 3));
}

// --- Mixes --------------------------------------------------------------------

struct MixCase {
    const char* procedure;
    int w, h;
    // Rows of the result, as "xY" cells (columns a..).
    std::vector<const char*> rows;
};

void PrintTo(const MixCase& x, std::ostream* os) {
    *os << x.procedure << " " << x.w << "x" << x.h;
}

class MixTest : public ::testing::TestWithParam<MixCase> {};

TEST_P(MixTest, WorkedExample) {
    const MixCase& c = GetParam();
    TestProgram t;
    t.loadPixels(c.w, c.h, coordinatePicture(c.w, c.h));
    // Run only to set a check mark; the picture is loaded again afterwards, since Capov rearranges
    // it.
    test::runMenuEntry(t.p(), menuIndex("Capov"));  // to hold the check mark
    t.loadPixels(c.w, c.h, coordinatePicture(c.w, c.h));
    runProcedure(t.p(), c.procedure);
    std::vector<Color> want;
    // Cells are three characters wide, as in the Multifoto rows, so "d0" at position 3 means
    // source column 3, row 0.
    for (const char* row : c.rows)
        for (int x = 0; x < c.w; ++x) want.push_back(xy(row[3 * x] - 'a', row[3 * x + 1] - '0'));
    EXPECT_EQ(t.pixels(), want);
    EXPECT_TRUE(t.ui.menuChecked(menuIndex("Capov")));
    EXPECT_EQ(t.p().m.LastMenuId, menuIndex("Capov") - 1);
    EXPECT_TRUE(canvasCaption(t).endsWith(QStringLiteral("   %1x%2").arg(c.w).arg(c.h)));
}

// In MixVert an odd column x reads column w - x and even columns stay: at width 5, column 1 reads
// 4 and column 3 reads 2. MixOriz does the same with rows. MixMultif mirrors the odd columns on
// even rows, while an odd row is read whole from row h - y. A side of 1 has no odd position, so
// those pictures come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixTest,
    ::testing::Values(MixCase{"MixVert", 4, 3, {"a0 d0 c0 b0", "a1 d1 c1 b1", "a2 d2 c2 b2"}},
                      MixCase{"MixOriz", 4, 3, {"a0 b0 c0 d0", "a2 b2 c2 d2", "a2 b2 c2 d2"}},
                      MixCase{"MixMultif", 4, 3, {"a0 d0 c0 b0", "a2 b2 c2 d2", "a2 d2 c2 b2"}},
                      MixCase{"MixVert", 5, 2, {"a0 e0 c0 c0 e0", "a1 e1 c1 c1 e1"}},
                      MixCase{"MixVert", 1, 3, {"a0", "a1", "a2"}},
                      MixCase{"MixOriz", 3, 1, {"a0 b0 c0"}}),
    test::PrintedName());

// --- All of them ----------------------------------------------------------------

// On random pictures, sometimes after a size-lowering effect: every pixel of
// the result comes from the picture of this run. Each run's picture carries
// its own tag in the blue channel, so a -1 (painted white, blue 255) or a
// grid cell left over from an earlier run (another tag, or 0) shows up.
TEST(MosaicEffects, PaintOnlyPixelsOfTheirOwnPicture) {
    const char* procedures[] = {"Vertdop_Click",  "Orizdop_Click",   "Multifoto_Click",
                                "Orizstep_Click", "Vertstep_Click",  "MultiFotoStep",
                                "MixVert",        "MixOriz",         "MixMultif",
                                "MiniRnd_Click",  "MulStepRnd_Click"};
    const char* lowering[] = {"Vertdop_Click", "Orizdop_Click", "Multifoto_Click"};
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> side(1, 90), low(0, 0xFFFF), pick(0, 5);
    for (const char* procedure : procedures) {
        // One program serves the 25 runs of a procedure, so grids filled by an earlier picture are
        // still there to leak into a later one.
        TestProgram t;
        // Tags start at 1 so that a cell nobody wrote, holding 0, can't pass for a valid one, and
        // they end well below the 255 of white.
        for (int tag = 1; tag <= 25; ++tag) {
            const int w = side(gen), h = side(gen);
            // The tag fills the bits from 16 up and the random part stays within the lower 16, so
            // the two can't mix.
            t.loadPixels(w, h, makePixels(w, h, [&](int, int) { return (tag << 16) | low(gen); }));
            // The effects that draw random numbers get a new state each run, taken from the seeded
            // generator and so repeatable.
            t.p().rnd.setState(gen());
            const int before = pick(gen);
            // Values 0 to 2 out of 0 to 5 pick a lowering effect, so about half the runs start
            // with a working size below the canvas size.
            if (before < 3) runProcedure(t.p(), lowering[before]);
            runProcedure(t.p(), procedure);
            ASSERT_TRUE(t.ui.messages.empty());
            for (const Color c : t.pixels())
                ASSERT_EQ(c >> 16, tag) << procedure << " on " << w << "x" << h;
        }
    }
}

}  // namespace
}  // namespace zolvik
