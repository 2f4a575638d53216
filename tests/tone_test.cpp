#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <random>
#include <string_view>

#include "effects/EffectsTable.h"
#include "effects/tone/GlassPoints.h"
#include "effects/tone/Tone.h"
#include "picture/StoredValues.h"
#include "pipeline/EffectRun.h"
#include "pipeline/RunFrame.h"
#include "platform/PixelView.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::makePixels;
using test::TestProgram;

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kGrey = 0x808080;

// Runs an effect through the frame as the palette or the menu would, with
// V in its slot.
void runWithValue(TestProgram& t, const char* procedure, double V = 0) {
    const EffectDef* e = effectByProcedure(procedure);
    ASSERT_NE(e, nullptr) << procedure;
    t.p().m.Valori.assign(kValoriSize, 0.0);
    t.p().m.ParamIndex = static_cast<std::int16_t>(e->paramSlot);
    if (e->paramSlot) t.p().m.Valori[static_cast<std::size_t>(e->paramSlot)] = V;
    runProcedure(t.p(), procedure);
}

std::vector<Color> randomPixels(int w, int h, unsigned seed, int blackEvery = 0) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<Color> colour(1, kWhite);
    return makePixels(w, h, [&](int, int) {
        const Color c = colour(gen);
        return blackEvery && c % blackEvery == 0 ? 0 : c;
    });
}

// --- the colour numbers of the documented examples ---------------------------

struct ColourCase {
    const char* procedure;
    double V;
    int w, h;
    std::vector<Color> in, out;
};

TEST(ToneEffects, ColourNumbers) {
    const ColourCase cases[] = {
        // Negativo: 16800000 + 20 V - c, painted as its low 24 bits.
        {"Negativo", 0, 2, 1, {kWhite, 0}, {packColor(1, 89, 0), 0x005900}},
        {"Negativo", 100, 1, 1, {kGrey}, {packColor(80, 224, 127)}},
        {"Negativo", 10000, 1, 1, {0}, {(16800000 + 20 * 10000) & 0xFFFFFF}},
        // Colorazione: c - 1000 V.
        {"Colorazione", 0, 2, 1, {kWhite, kGrey}, {kWhite, kGrey}},
        {"Colorazione", 1, 1, 1, {kWhite}, {packColor(23, 252, 255)}},
        {"Colorazione", 5, 1, 1, {kGrey}, {packColor(248, 108, 128)}},
        // Empireo 2: c / 1.002.
        {"EmpDue_Click",
         0,
         3,
         1,
         {kWhite, kGrey, 0},
         {packColor(48, 125, 255), packColor(215, 62, 128), 0}},
        // Fantastic: the distance from K where a point differs from the one before.
        {"FantUno_Click", 0, 3, 1, {kWhite, kWhite, 0}, {packColor(207, 138, 255), kWhite, 30000}},
        {"FantDue_Click", 0, 3, 1, {0, kWhite, 0}, {0, packColor(223, 177, 255), 20000}},
        // Artistico with the left-right mirror on the row 100, 40, 7.
        {"ArtCinq_Click", 0, 3, 1, {100, 40, 7}, {93, 0, 86}},
        {"ArTre_Click", 0, 3, 1, {100, 40, 7}, {7, 0, 93}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.procedure << " V=" << c.V);
        TestProgram t;
        t.loadPixels(c.w, c.h, c.in);
        runWithValue(t, c.procedure, c.V);
        EXPECT_EQ(t.pixels(), c.out);
    }
}

TEST(ToneEffects, BigPicturesEqualThePlainLoop) {
    // Negativo and Colorazione paint blocks of rows on several threads, with
    // a rounding that skips the range test where a row's values allow it. On
    // a picture of several blocks with an odd width: whole and fractional V,
    // and hand-edited ones whose numbers leave the 32-bit range for some
    // values of a row or for all of them (clamped before the low 24 bits).
    struct Case {
        const char* procedure;
        double V;
    };
    const Case cases[] = {{"Negativo", 0},
                          {"Negativo", 5000},
                          {"Negativo", 1234.567},
                          {"Negativo", 106934182.35},
                          {"Negativo", -2e8},
                          {"Colorazione", 0},
                          {"Colorazione", 7777.7777},
                          {"Colorazione", 2155000.5},
                          {"Colorazione", -3e6}};
    const int w = 1101, h = 1300;
    const auto in = randomPixels(w, h, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.procedure << " V=" << c.V);
        const bool negativo = std::string_view(c.procedure) == "Negativo";
        std::vector<Color> expected(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double n = negativo ? 16800000.0 + 20.0 * c.V - in[i] : in[i] - 1000.0 * c.V;
            expected[i] = roundHalfEven(n) & 0xFFFFFF;
        }
        TestProgram t;
        t.loadPixels(w, h, in);
        runWithValue(t, c.procedure, c.V);
        ASSERT_TRUE(t.ui.messages.empty());
        EXPECT_TRUE(t.pixels() == expected);
    }
}

// --- Vetro ----------------------------------------------------------------------

TEST(Vetro, NeverMovesBlack) {
    for (double V : {0.0, 5000.0, 10000.0}) {
        SCOPED_TRACE(V);
        TestProgram t;
        const auto before = randomPixels(40, 30, 11, 3);
        t.loadPixels(40, 30, before);
        runWithValue(t, "Vetro", V);
        const auto after = t.pixels();
        EXPECT_NE(after, before);
        for (std::size_t i = 0; i < before.size(); ++i)
            if (before[i] == 0) {
                EXPECT_EQ(after[i], 0) << "pixel " << i;
            }
    }
}

TEST(Vetro, ShiftsAlongTheDiagonal) {
    // With V = 0, F = 4804: the colour number 1000 F moves exactly one pixel
    // right and one down; its old place keeps its colour (no clearing). White
    // moves by 3.49: only (0, 0) lands inside, on (3, 3).
    TestProgram t;
    auto in = std::vector<Color>(16, kWhite);
    in[1 * 4 + 1] = 4804000;
    t.loadPixels(4, 4, in);
    runWithValue(t, "Vetro", 0);
    auto expected = in;
    expected[2 * 4 + 2] = 4804000;
    EXPECT_EQ(t.pixels(), expected);
}

TEST(Vetro, HandEditedValueIsLimited) {
    // V = 15000 is taken as 12000 (F = 4): 4000 moves by exactly one pixel.
    // Unlimited, the shift would point up and to the left, off the picture.
    // White moves off the picture either way.
    TestProgram t;
    auto in = std::vector<Color>(9, kWhite);
    in[0] = 4000;
    t.loadPixels(3, 3, in);
    runWithValue(t, "Vetro", 15000);
    auto expected = in;
    expected[1 * 3 + 1] = 4000;
    EXPECT_EQ(t.pixels(), expected);
}

TEST(Vetro, ExtraColumnAndRowPaintNothing) {
    // At V = 12000 the dump's -1 values shift by -0.00025, which would pull
    // the extra column and row into the last column and row as white dots.
    TestProgram t;
    t.loadPixels(3, 3, std::vector<Color>(9, 0));
    runWithValue(t, "Vetro", 12000);
    EXPECT_EQ(t.pixels(), std::vector<Color>(9, 0));
}

TEST(Vetro, BigPictureEqualsThePlainLoop) {
    // Pictures big enough to be painted in blocks and bands on several
    // threads, with shifts from under one pixel to hundreds (many pixels
    // landing on one point, across bands and blocks): the result must be the
    // one of the plain loop, every point painted in loop order.
    const int w = 1100, h = 1300;
    for (double V : {0.0, 5000.0, 11990.0}) {
        SCOPED_TRACE(V);
        const auto in = randomPixels(w, h, 5, 7);
        Canvas plain;
        plain.loadPicture(test::imageFromPixels(w, h, in));
        const double F = 0.4 * (12010.0 - V);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color c = in[static_cast<std::size_t>(y) * w + x];
                const double d = (c / F) / 1000.0;
                plain.setPixelAt(static_cast<float>(x + d), static_cast<float>(y + d), c);
            }
        TestProgram t;
        t.loadPixels(w, h, in);
        runWithValue(t, "Vetro", V);
        ASSERT_TRUE(t.ui.messages.empty());
        EXPECT_TRUE(t.pixels() == plain.pixels());
    }
}

TEST(Vetro, WideAndBaselinePointsAgree) {
    // The AVX2 build of the points loop against the baseline one, on rows
    // whose points fall inside, on the edges and outside of an odd-sized
    // canvas, for shifts from under a pixel to thousands.
    if (!effects::glassPointsWide()) GTEST_SKIP() << "no AVX2 on this processor";
    const int w = 1001, h = 777, n = 1003;
    std::vector<Color> pixels(static_cast<std::size_t>(w) * h);
    const PixelView canvas(pixels.data(), w, h);
    std::mt19937 gen(3);
    std::uniform_int_distribution<Color> colour(0, kWhite);
    std::vector<Color> v(n);
    for (double V : {0.0, 5000.0, 11990.0, 12000.0}) {
        const double F = 0.4 * (12010.0 - V);
        for (int y : {0, 1, 400, h - 2, h - 1, h, -3}) {
            SCOPED_TRACE(testing::Message() << "V=" << V << " y=" << y);
            for (Color& c : v) c = colour(gen);
            v[0] = 0;
            v[1] = kWhite;
            v[2] = -1;
            v[3] = 2147483647;
            v[4] = -2147483647 - 1;
            std::vector<std::int16_t> column(n), row(n), column2(n), row2(n);
            effects::glassPoints(canvas, v.data(), n, y, F, column.data(), row.data(), true);
            effects::glassPoints(canvas, v.data(), n, y, F, column2.data(), row2.data(), false);
            EXPECT_EQ(row, row2);
            EXPECT_EQ(column, column2);
            // Both are the Set rule's pixel.
            for (int x = 0; x < n; ++x) {
                const double d = (v[static_cast<std::size_t>(x)] / F) / 1000.0;
                int ix = 0, iy = -1;  // as pointAt gives a point that paints nothing
                pixelContaining(static_cast<float>(x + d), static_cast<float>(y + d), w, h, ix, iy);
                ASSERT_EQ(row[static_cast<std::size_t>(x)], iy) << x;
                ASSERT_EQ(column[static_cast<std::size_t>(x)], ix) << x;
            }
        }
    }
}

// --- Artistico and Empireo on pictures of one colour ---------------------------

struct Partnered {
    const char* procedure;
    int mirror;  // 0 half turn, 1 left-right, 2 top-bottom
    bool partnerReceives;
};

TEST(Artistico, OneColourPictures) {
    const Partnered cases[] = {{"ArtUno_Click", 0, false},  {"ArtDue_Click", 0, true},
                               {"ArTre_Click", 1, true},    {"ArtQuat_Click", 2, false},
                               {"ArtCinq_Click", 1, false}, {"ArtSei_Click", 2, true}};
    constexpr Color c = 0x3A7F12;
    for (const Partnered& k : cases) {
        SCOPED_TRACE(k.procedure);
        for (auto [W, H] : {std::pair{5, 3}, std::pair{4, 6}, std::pair{1, 1}}) {
            SCOPED_TRACE(testing::Message() << W << "x" << H);
            TestProgram t;
            t.loadPixels(W, H, std::vector<Color>(static_cast<std::size_t>(W * H), c));
            test::runMenuEntry(t.p(), menuIndexOf(*effectByProcedure(k.procedure)));
            const auto out = t.pixels();
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const int px = k.mirror == 2 ? x : W - 1 - x;
                    const int py = k.mirror == 1 ? y : H - 1 - y;
                    const bool self = px == x && py == y;
                    const bool early = y < py || (y == py && x < px);
                    // The point that receives the difference first turns black.
                    const bool black = self || (early != k.partnerReceives);
                    EXPECT_EQ(out[static_cast<std::size_t>(y * W + x)], black ? 0 : c)
                        << x << "," << y;
                }
        }
    }
}

TEST(Empireo, OneColourAndFarApartPairs) {
    constexpr Color c = 0x3A7F12;
    {
        // 5 x 3: the two upper rows' pairs, and the middle row left of centre,
        // are scanned first; the centre is its own partner.
        TestProgram t;
        t.loadPixels(5, 3, std::vector<Color>(15, c));
        test::runMenuEntry(t.p(), menuIndex("EmpUno"));
        const auto out = t.pixels();
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(out[static_cast<std::size_t>(i)], i <= 7 ? 0 : c) << i;
    }
    {
        // White left half, black right half: every pair differs by 16777215,
        // above 10200000, so nothing changes.
        TestProgram t;
        const auto in = makePixels(6, 4, [](int x, int) { return x < 3 ? kWhite : 0; });
        t.loadPixels(6, 4, in);
        test::runMenuEntry(t.p(), menuIndex("EmpUno"));
        EXPECT_EQ(t.pixels(), in);
    }
}

TEST(Fantastic, OneColourChangesOnlyTheFirstPixel) {
    for (Color c : {Color{0}, Color{0x123456}}) {
        TestProgram t;
        t.loadPixels(4, 3, std::vector<Color>(12, c));
        test::runMenuEntry(t.p(), menuIndex("FantUno"));
        auto expected = std::vector<Color>(12, c);
        expected[0] = c == 0 ? 0 : std::abs(c - 30000);
        EXPECT_EQ(t.pixels(), expected) << c;
    }
}

// --- the random ones ----------------------------------------------------------

std::vector<Color> runRandom(const char* procedure, double V, std::uint64_t state, double time,
                             const std::vector<Color>& in, int w, int h) {
    TestProgram t;
    t.loadPixels(w, h, in);
    t.p().rnd.setState(state);
    t.clock.set(time);
    runWithValue(t, procedure, V);
    return t.pixels();
}

TEST(RandomEffects, AFixedRandomStateReproducesThem) {
    const auto in = randomPixels(48, 40, 5);
    struct Case {
        const char* procedure;
        double V;
        bool reseeds;  // the clock takes part in the result
    };
    for (const Case& c : {Case{"ColorRnd", 10000, true}, Case{"Forbici", 0, false},
                          Case{"DisUno_Click", 0, true}, Case{"DisDue_Click", 0, true}}) {
        SCOPED_TRACE(c.procedure);
        const auto first = runRandom(c.procedure, c.V, 42, 100.5, in, 48, 40);
        EXPECT_NE(first, in);
        EXPECT_EQ(runRandom(c.procedure, c.V, 42, 100.5, in, 48, 40), first);
        EXPECT_NE(runRandom(c.procedure, c.V, 43, 100.5, in, 48, 40), first);
        const auto otherTime = runRandom(c.procedure, c.V, 42, 200.25, in, 48, 40);
        if (c.reseeds)
            EXPECT_NE(otherTime, first);
        else
            EXPECT_EQ(otherTime, first);
    }
}

TEST(DisUno, NeverChangesRowZeroOrColumnZero) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const auto in = randomPixels(30, 20, seed);
        const auto out = runRandom("DisUno_Click", 0, seed, 0.0, in, 30, 20);
        EXPECT_NE(out, in);
        for (int x = 0; x < 30; ++x)
            EXPECT_EQ(out[static_cast<std::size_t>(x)], in[static_cast<std::size_t>(x)]);
        for (int y = 0; y < 20; ++y)
            EXPECT_EQ(out[static_cast<std::size_t>(y * 30)], in[static_cast<std::size_t>(y * 30)]);
    }
}

TEST(DisUno, TooSmallPictureStaysAsItWas) {
    const auto in = randomPixels(5, 40, 9);
    EXPECT_EQ(runRandom("DisUno_Click", 0, 1, 0.0, in, 5, 40), in);
}

TEST(DisDue, OneColourStaysOneColourWhateverThePixelArrayHeld) {
    TestProgram t;
    // An earlier capture of a bigger white picture leaves white in the cells
    // of column W and row H of the next, smaller one.
    t.loadPixels(30, 30, std::vector<Color>(900, kWhite));
    runWithValue(t, "Forbici", 0);
    for (std::uint64_t state = 1; state <= 8; ++state) {
        t.loadPixels(17, 13, std::vector<Color>(17 * 13, 0x204060));
        t.p().rnd.setState(state);
        test::runMenuEntry(t.p(), menuIndex("DisDue"));
        EXPECT_EQ(t.pixels(), std::vector<Color>(17 * 13, 0x204060)) << state;
    }
}

TEST(DisDue, EqualsThePlainColumnByColumnPaste) {
    // The loops as the effect states them, block by block and column by
    // column, on a random picture; the clamping and the random draws (a
    // re-seeding at the start and one per block, at the clock's 0.0) are
    // the effect's.
    const int w = 300, h = 211;
    const auto in = randomPixels(w, h, 3);
    for (std::uint64_t state : {1u, 7u, 12345u}) {
        SCOPED_TRACE(state);
        RandomSource rnd(state);
        rnd.reseed(0.0);  // the effect re-seeds at its start
        std::vector<Color> out = in;
        const int R = static_cast<int>(rnd.next() * 38) + 2;
        for (int y = 0; y <= (h - 1) - R / 2.0; y += R)
            for (int x = 0; x <= (w - 1) - R / 2.0; x += R) {
                rnd.reseed(0.0);
                const int ox = static_cast<int>(rnd.next() * 20) - 10;
                const int oy = static_cast<int>(rnd.next() * 20) - 10;
                for (int i = x; i <= x + R && i < w; ++i)
                    for (int j = y; j <= y + R && j < h; ++j) {
                        const int px = std::clamp(i + ox, 0, w - 1);
                        const int py = std::clamp(j + oy, 0, h - 1);
                        out[static_cast<std::size_t>(py) * w + px] =
                            in[static_cast<std::size_t>(j) * w + i];
                    }
            }
        EXPECT_EQ(runRandom("DisDue_Click", 0, state, 0.0, in, w, h), out);
    }
}

TEST(DisDue, SpostaPilesOntoTheEdge) {
    // Find a random state whose first draw after re-seeding gives ox = -10.
    std::uint64_t state = 0;
    for (;; ++state) {
        RandomSource probe(state);
        probe.reseed(0.0);
        if (std::floor(probe.next() * 20) - 10 == -10) break;
    }
    TestProgram t;
    const auto in = randomPixels(20, 20, 3);
    t.loadPixels(20, 20, in);
    EffectRun run(t.p(), *effectByProcedure("DisDue_Click"));
    PixelGrid& grid = run.pixelArray();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) grid.at(x, y) = in[static_cast<std::size_t>(y * 20 + x)];
    t.p().rnd.setState(state);
    RandomSource probe(state);
    probe.reseed(0.0);
    probe.next();
    const int oy = static_cast<int>(std::floor(probe.next() * 20)) - 10;
    effects::sposta(run, 0, 5, 4);
    // Columns 0..4 of the block all land on column 0: there the last one
    // painted (column 4) wins, and of the rows clamped together the last.
    std::map<int, Color> expected;
    for (int j = 5; j <= 9; ++j)
        expected[std::clamp(j + oy, 0, 19)] = in[static_cast<std::size_t>(j * 20 + 4)];
    for (const auto& [py, colour] : expected)
        EXPECT_EQ(t.pixels()[static_cast<std::size_t>(py * 20)], colour) << py;
    // Columns 1.. of the picture are untouched.
    for (int y = 0; y < 20; ++y)
        for (int x = 1; x < 20; ++x)
            EXPECT_EQ(t.pixels()[static_cast<std::size_t>(y * 20 + x)],
                      in[static_cast<std::size_t>(y * 20 + x)]);
}

TEST(ColorRnd, OneMiniatureTakesEveryThirdPixel) {
    // Find a random state for which, with the clock at 0 and V = 0 (M = 57),
    // the first of the 31 row passes makes a copy with S = 3 and no other
    // pass makes one. Each pass re-seeds, then draws k and S, and x0, y0 and
    // d when k = 2.
    const int W = 30, H = 30;
    struct Copy {
        int x0, y0;
        Color d;
    } copy{};
    std::uint64_t state = 0;
    for (;; ++state) {
        RandomSource probe(state);
        bool wanted = true;
        for (int pass = 0; pass <= H && wanted; ++pass) {
            probe.reseed(0.0);
            const int k = static_cast<int>(std::floor(57 * probe.next())) + 1;
            const int S = static_cast<int>(std::floor(probe.next() * 15)) + 3;
            if (pass == 0)
                wanted = k == 2 && S == 3;
            else
                wanted = k != 2;
            if (k == 2 && pass == 0) {
                copy.x0 = static_cast<int>(std::floor(probe.next() * W / 1.5)) + 1;
                copy.y0 = static_cast<int>(std::floor(probe.next() * H / 1.5)) + 1;
                copy.d = static_cast<Color>(std::floor(probe.next() * 2000000));
            }
        }
        if (wanted) break;
    }
    const auto in = randomPixels(W, H, 12);
    const auto out = runRandom("ColorRnd", 0, state, 0.0, in, W, H);
    // An 11 x 11 miniature at (x0 + 1, y0 + 1): I and J take 0, 3, ..., 30;
    // column and row 30 are the capture's extra ones (-1).
    auto expected = in;
    for (int b = 0; b <= 10; ++b)
        for (int a = 0; a <= 10; ++a) {
            const int x = copy.x0 + 1 + a, y = copy.y0 + 1 + b;
            if (x >= W || y >= H) continue;
            const Color source =
                a == 10 || b == 10 ? -1 : in[static_cast<std::size_t>(3 * b * W + 3 * a)];
            expected[static_cast<std::size_t>(y * W + x)] = (source - copy.d) & 0xFFFFFF;
        }
    EXPECT_NE(expected, in);
    EXPECT_EQ(out, expected);
}

TEST(ColorRnd, ValueFromAHandEditedFileMakesNoCopies) {
    // V >= 11200 gives M <= 1, so k is never 2.
    const auto in = randomPixels(30, 30, 4);
    EXPECT_EQ(runRandom("ColorRnd", 11200, 7, 0.0, in, 30, 30), in);
}

TEST(Forbici, GrowthZeroPaintsSymmetricStripes) {
    // V = 10200 (hand-edited) gives 51 - Int(P / 200) = 0: G = 0, so every
    // pass paints rows Y and H - Y with the captured colour of (0, Y).
    const int W = 6, H = 7;
    const auto in = randomPixels(W, H, 8);
    const auto out = runRandom("Forbici", 10200, 3, 0.0, in, W, H);
    for (int y = 0; y < H; ++y) {
        // The later of passes y and H - y wins; pass H reads the extra row.
        const int pass = std::max(y, H - y);
        const Color colour = pass == H ? kWhite : in[static_cast<std::size_t>(pass * W)];
        for (int x = 0; x < W; ++x)
            EXPECT_EQ(out[static_cast<std::size_t>(y * W + x)], colour) << x << "," << y;
    }
}

TEST(Forbici, NegativeGrowthFromAHandEditedValueReadsNoPixel) {
    // V = 20000 gives 51 - Int(P / 200) = -49: the sample point runs off the
    // capture's left edge, where there is no pixel (-1, painted white).
    const int W = 8, H = 6;
    const auto in = randomPixels(W, H, 10);
    const auto out = runRandom("Forbici", 20000, 5, 0.0, in, W, H);
    EXPECT_NE(out, in);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Color c = out[static_cast<std::size_t>(y * W + x)];
            const bool firstColumnOfAPassRow = c == in[static_cast<std::size_t>(y * W)] ||
                                               c == in[static_cast<std::size_t>((H - y) % H * W)];
            EXPECT_TRUE(c == kWhite || firstColumnOfAPassRow) << x << "," << y;
        }
}

TEST(Forbici, ValuesBelow200BehaveLikeValuePlus200) {
    const auto in = randomPixels(40, 30, 6);
    EXPECT_EQ(runRandom("Forbici", 50, 9, 0.0, in, 40, 30),
              runRandom("Forbici", 250, 9, 0.0, in, 40, 30));
}

// --- the bodies against today's plain one-thread loops ------------------------
//
// Artistico, Empireo 1 and ColorRnd paint pair by pair or on several
// threads; each is compared with the plain loop it replaces, on pictures of
// odd and even sides (odd heights have a middle row that is its own mirror)
// and on pictures that fill only part of the canvas (W and H lowered, as the
// double photos' even-size step leaves them).

struct BodySetup {
    int w, h;  // the canvas
    int W, H;  // the picture the effect works on (ImgWidth, ImgHeight)
    double V = 0;
    std::uint64_t state = 0;
    double time = 0;
};

// Random colours mixed with colours whose differences land on either side
// of Empireo 1's limit (10200000) and on 0.
std::vector<Color> mixedPixels(int w, int h, unsigned seed) {
    static constexpr Color kNear[] = {0,        1,        2,         10199999, 10200000,
                                      10200001, 10200002, 16777214,  16777215, 6577214,
                                      6577215,  6577216,  kWhite / 2};
    std::mt19937 gen(seed);
    std::uniform_int_distribution<Color> colour(0, kWhite);
    std::uniform_int_distribution<std::size_t> near(0, std::size(kNear) - 1);
    return makePixels(w, h, [&](int, int) { return gen() % 2 ? colour(gen) : kNear[near(gen)]; });
}

void prepareBody(TestProgram& t, const char* procedure, const std::vector<Color>& in,
                 const BodySetup& s) {
    t.loadPixels(s.w, s.h, in);
    t.p().m.ImgWidth = s.W;
    t.p().m.ImgHeight = s.H;
    const EffectDef& def = *effectByProcedure(procedure);
    t.p().m.Valori.assign(kValoriSize, 0.0);
    t.p().m.ParamIndex = static_cast<std::int16_t>(def.paramSlot);
    if (def.paramSlot) t.p().m.Valori[static_cast<std::size_t>(def.paramSlot)] = s.V;
    t.p().rnd.setState(s.state);
    t.clock.set(s.time);
}

// The effect's copy and body as the frame runs them.
void runBodyOf(TestProgram& t, const char* procedure) {
    EffectRun run(t.p(), *effectByProcedure(procedure));
    takeCopy(run);
    runBody(run);
}

struct MirrorScan {
    const char* procedure;
    int mirror;  // 0 half turn, 1 left-right, 2 top-bottom
    enum { Scanned, Partner, Empireo } paint;
};

// Today's scan over the live canvas, point by point through the canvas's
// Read and Set rules.
void plainMirrorScan(Canvas& canvas, int W, int H, const MirrorScan& k) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int px = k.mirror == 2 ? x : W - 1 - x;
            const int py = k.mirror == 1 ? y : H - 1 - y;
            const Color self = canvas.readPixel(x, y);
            const Color partner = canvas.readPixel(px, py);
            const Color d = std::abs(self - partner);
            if (k.paint == MirrorScan::Empireo)
                canvas.setPixel(x, y, d <= 10200000 ? d : self);
            else if (k.paint == MirrorScan::Scanned)
                canvas.setPixel(x, y, d);
            else
                canvas.setPixel(px, py, d);
        }
}

TEST(MirrorEffects, PairByPairEqualsThePlainScan) {
    const MirrorScan effects[] = {
        {"ArtUno_Click", 0, MirrorScan::Scanned},  {"ArtDue_Click", 0, MirrorScan::Partner},
        {"ArTre_Click", 1, MirrorScan::Partner},   {"ArtQuat_Click", 2, MirrorScan::Scanned},
        {"ArtCinq_Click", 1, MirrorScan::Scanned}, {"ArtSei_Click", 2, MirrorScan::Partner},
        {"EmpUno_Click", 0, MirrorScan::Empireo}};
    // Small sides for the centre points and middle rows; big ones are shared
    // out between threads.
    const BodySetup sizes[] = {{1, 1, 1, 1},         {2, 1, 2, 1},         {1, 2, 1, 2},
                               {3, 3, 3, 3},         {5, 3, 5, 3},         {4, 6, 4, 6},
                               {6, 5, 6, 5},         {301, 203, 301, 203}, {300, 202, 300, 202},
                               {257, 300, 257, 300}, {64, 40, 61, 37},     {300, 202, 299, 201},
                               {40, 41, 38, 40}};
    TestProgram t;  // one program for all the cases: its grids are big to make
    for (const MirrorScan& k : effects) {
        SCOPED_TRACE(k.procedure);
        for (const BodySetup& s : sizes) {
            SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " as " << s.W << "x" << s.H);
            const auto in = mixedPixels(s.w, s.h, static_cast<unsigned>(s.w * 7 + s.h));
            Canvas plain;
            plain.loadPicture(test::imageFromPixels(s.w, s.h, in));
            plainMirrorScan(plain, s.W, s.H, k);
            prepareBody(t, k.procedure, in, s);
            runBodyOf(t, k.procedure);
            EXPECT_TRUE(t.pixels() == plain.pixels());
        }
    }
}

// Today's ColorRnd loop over the pixel array and the canvas, as one thread
// with the passes' draws and the miniatures' painting interleaved.
void plainColorRnd(EffectRun& r) {
    const int W = r.W(), H = r.H();
    PixelGrid& grid = r.pixelArray();
    const double M = 57.0 - std::floor(r.value() / 200.0);
    for (int y = 0; y <= H; ++y) {
        r.reseed();
        r.avanza(y);
        const double k = std::floor(M * r.rnd()) + 1.0;
        const int S = static_cast<int>(std::floor(r.rnd() * 15.0)) + 3;
        if (k != 2.0) continue;
        const int x0 = static_cast<int>(std::floor(r.rnd() * W / 1.5)) + 1;
        const int y0 = static_cast<int>(std::floor(r.rnd() * H / 1.5)) + 1;
        const double d = std::floor(r.rnd() * 2000000.0);
        int yy = y0;
        for (int j = 0; j <= H; j += S) {
            ++yy;
            int xx = x0;
            for (int i = 0; i <= W; i += S) {
                ++xx;
                r.canvas.setPixel(xx, yy, roundColour(grid.at(i, j) - d));
            }
        }
    }
}

TEST(ColorRnd, BandsOnThreadsEqualThePlainLoop) {
    // From a few copies (V = 0) to one pass in two (V = 11000), on pictures
    // big enough for the painting to be shared out, odd and even sides, and
    // a picture smaller than the canvas.
    const BodySetup sizes[] = {
        {31, 30, 31, 30}, {600, 401, 600, 401}, {401, 600, 401, 600}, {600, 401, 597, 398}};
    // Two programs for all the cases (their grids are big to make); each
    // run captures its own picture into PixelArray first.
    TestProgram plain, t;
    for (const BodySetup& size : sizes)
        for (double V : {0.0, 5000.0, 10000.0, 11000.0})
            for (std::uint64_t state : {1u, 42u, 12345u}) {
                BodySetup s = size;
                s.V = V;
                s.state = state;
                s.time = 3000.25 * static_cast<double>(state % 3);
                SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " as " << s.W << "x" << s.H
                                                << " V=" << V << " state=" << state);
                const auto in = randomPixels(s.w, s.h, static_cast<unsigned>(state));
                prepareBody(plain, "ColorRnd", in, s);
                {
                    EffectRun run(plain.p(), *effectByProcedure("ColorRnd"));
                    takeCopy(run);
                    run.showProgress();
                    plainColorRnd(run);
                }
                prepareBody(t, "ColorRnd", in, s);
                runBodyOf(t, "ColorRnd");
                EXPECT_TRUE(t.pixels() == plain.pixels());
                EXPECT_EQ(t.p().rnd.state(), plain.p().rnd.state());
                EXPECT_EQ(t.ui.progressValue(), plain.ui.progressValue());
                if (V >= 10000) {
                    EXPECT_NE(t.pixels(), in);
                }
            }
}

}  // namespace
}  // namespace zolvik
