#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "effects/mosaic/Mosaic.h"
#include "pipeline/RunFrame.h"
#include "platform/Random.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::makePixels;
using test::TestProgram;
using test::xy;
using namespace effects;

// The random source as the frame leaves it for the body: state s, then
// re-seeded with the test clock's time 0.
RandomSource atBodyStart(std::uint64_t s) {
    RandomSource r(s);
    r.reseed(0.0);
    return r;
}

// The first start state whose draws (as the body sees them) satisfy `want`.
std::uint64_t findState(const std::function<bool(RandomSource&)>& want) {
    for (std::uint64_t s = 1;; ++s) {
        RandomSource r = atBodyStart(s);
        if (want(r)) return s;
    }
}

int draw(RandomSource& r, double scale) {
    return static_cast<int>(std::floor(r.next() * scale));
}

// --- Mini Foto Rnd --------------------------------------------------------------

TEST(MiniRnd, Reductions) {
    EXPECT_EQ(miniRndSamples(10, 2), (std::vector<int>{0, 2, 4, 6, 8}));
    EXPECT_EQ(miniRndSamples(10, 5), (std::vector<int>{0, 5}));
    EXPECT_EQ(miniRndSamples(10, 3), (std::vector<int>{0, 3, 6}));
    EXPECT_TRUE(miniRndSamples(1, 2).empty());

    // Through the frame: the reduced picture lands in PixelArray from (0, 0).
    struct Case {
        int sx, sy;
        std::vector<int> columns, rows;
    };
    for (const Case& c :
         {Case{2, 2, {0, 2, 4, 6, 8}, {0, 2, 4, 6, 8}}, Case{5, 3, {0, 5}, {0, 3, 6}}}) {
        const std::uint64_t s = findState([&](RandomSource& r) {
            const int sx = draw(r, 4) + 2;
            return sx == c.sx && draw(r, 4) + 2 == c.sy;
        });
        TestProgram t;
        t.p().rnd.setState(s);
        const auto pic = makePixels(10, 10, xy);
        t.loadPixels(10, 10, pic);
        test::runMenuEntry(t.p(), menuIndex("MiniRnd"));
        const PixelGrid& grid = t.p().m.PixelArray;
        for (std::size_t j = 0; j < c.rows.size(); ++j)
            for (std::size_t i = 0; i < c.columns.size(); ++i)
                EXPECT_EQ(grid.at(static_cast<int>(i), static_cast<int>(j)),
                          xy(c.columns[i], c.rows[j]));
        // Every changed pixel shows a sampled pixel.
        const auto px = t.pixels();
        for (std::size_t k = 0; k < px.size(); ++k) {
            if (px[k] == pic[k]) continue;
            const int x = px[k] & 0xFF, y = (px[k] >> 8) & 0xFF;
            EXPECT_TRUE(x % c.sx == 0 && x <= 8 && y % c.sy == 0 && y <= 8) << x << "," << y;
        }
    }
}

TEST(MiniRnd, CornerIsSinglePrecision) {
    EXPECT_EQ(miniRndCorner(640, 0.0f), 0);
    EXPECT_EQ(miniRndCorner(640, std::nextafter(1.0f, 0.0f)), 639);
    // 1500 x r is just below 100; in single precision the sum with 40 rounds
    // up to 140, so the corner is 100 where double precision gives 99.
    const float r = std::nextafter(100.0f / 1500.0f, 0.0f);
    ASSERT_EQ(static_cast<int>(std::floor(1500.0 * r + 40.0)) - 40, 99);
    EXPECT_EQ(miniRndCorner(1500, r), 100);
}

// The whole effect against a plain model of its draws: SX, SY, N, then a
// corner pair per copy, painted in order and cut at the edges. The random
// state afterwards shows that nothing else was drawn.
TEST(MiniRnd, FollowsItsDraws) {
    struct Case {
        int w, h;
        std::uint64_t state;
    };
    for (const Case& c :
         {Case{23, 17, 1}, Case{40, 9, 99}, Case{12, 30, 0xDEADBEEF}, Case{7, 7, 5}}) {
        TestProgram t;
        const auto pic = makePixels(c.w, c.h, xy);
        t.loadPixels(c.w, c.h, pic);
        t.p().rnd.setState(c.state);
        test::runMenuEntry(t.p(), menuIndex("MiniRnd"));

        RandomSource ref = atBodyStart(c.state);
        const int sx = draw(ref, 4) + 2, sy = draw(ref, 4) + 2;
        const int a = (c.w - 2) / sx + 1, b = (c.h - 2) / sy + 1;
        const int n = draw(ref, 25) + 15 + sx + sy;
        std::vector<Color> want = pic;
        for (int k = 0; k < n; ++k) {
            const float rx = static_cast<float>(ref.next());
            const float ry = static_cast<float>(ref.next());
            const int x0 = static_cast<int>(std::floor(static_cast<float>(c.w) * rx + 40.0f)) - 40;
            const int y0 = static_cast<int>(std::floor(static_cast<float>(c.h) * ry + 40.0f)) - 40;
            for (int j = 0; j < b && y0 + j < c.h; ++j)
                for (int i = 0; i < a && x0 + i < c.w; ++i)
                    want[static_cast<std::size_t>(y0 + j) * c.w + x0 + i] =
                        pic[static_cast<std::size_t>(j * sy) * c.w + i * sx];
        }
        EXPECT_EQ(t.pixels(), want) << c.w << "x" << c.h;
        EXPECT_EQ(t.p().rnd.state(), ref.state());
    }
}

TEST(MiniRnd, KeepsThePreviousCaption) {
    TestProgram t;
    t.loadPixels(20, 20, makePixels(20, 20, xy));
    test::runMenuEntry(t.p(), menuIndex("Specchio"));
    test::runMenuEntry(t.p(), menuIndex("MiniRnd"));
    EXPECT_EQ(t.ui.caption(FormId::CanvasWindow), QStringLiteral("Specchio   20x20"));
    EXPECT_EQ(t.p().m.EffectName, QStringLiteral("Mini Foto Rnd"));
    EXPECT_TRUE(t.ui.menuChecked(menuIndex("MiniRnd")));
    EXPECT_FALSE(t.ui.menuChecked(menuIndex("Specchio")));
    EXPECT_EQ(t.p().m.Modified, 1);
}

TEST(MiniRnd, OnePixelWidePaintsNothing) {
    TestProgram t;
    const auto pic = makePixels(1, 12, xy);
    t.loadPixels(1, 12, pic);
    test::runMenuEntry(t.p(), menuIndex("MiniRnd"));
    EXPECT_EQ(t.pixels(), pic);
    EXPECT_EQ(t.p().m.EffectCount, 1);
}

// --- Deformazione Casuale -----------------------------------------------------

// The W = 100 row: sampled columns for QX = 2 and 3 (PX = 15), and the
// sample every painted point reads, Nearest(X x (99 / GX) / 4.7), which for
// QX = 2 is Nearest(30 X / 47) and for QX = 3 Nearest(990 X / 2209).
const std::vector<int>& columnsQX2() {
    static const std::vector<int> v = [] {
        std::vector<int> out;
        for (int x = 0; x <= 14; ++x) out.push_back(x);
        for (int x = 16; x <= 44; x += 2) out.push_back(x);
        out.push_back(47);
        for (int x = 48; x <= 61; ++x) out.push_back(x);
        for (int x = 63; x <= 91; x += 2) out.push_back(x);
        for (int x = 94; x <= 99; ++x) out.push_back(x);
        return out;
    }();
    return v;
}
const std::vector<int>& columnsQX3() {
    static const std::vector<int> v = [] {
        std::vector<int> out;
        for (int x = 0; x <= 14; ++x) out.push_back(x);
        for (int x = 16; x <= 44; x += 2) out.push_back(x);
        for (int x = 47; x <= 89; x += 3) out.push_back(x);
        for (int x = 93; x <= 99; ++x) out.push_back(x);
        return out;
    }();
    return v;
}
// Round-half-even of p / q for positive integers (no exact halves occur here).
int nearestRatio(long p, long q) {
    return static_cast<int>((2 * p + q) / (2 * q));
}

TEST(Deformazione, RowOfOneHundred) {
    EXPECT_EQ(deformSamples(100, 15, 2), columnsQX2());
    EXPECT_EQ(columnsQX2().size(), 66u);
    EXPECT_EQ(deformSamples(100, 15, 3), columnsQX3());
    EXPECT_EQ(columnsQX3().size(), 52u);

    const auto q2 = deformReadIndices(100, (99.0 / 33) / 4.7, 66);
    const auto q3 = deformReadIndices(100, (99.0 / 47) / 4.7, 52);
    ASSERT_EQ(q2.size(), 100u);
    ASSERT_EQ(q3.size(), 100u);
    for (int x = 0; x < 100; ++x) {
        EXPECT_EQ(q2[static_cast<std::size_t>(x)], nearestRatio(30L * x, 47)) << x;
        EXPECT_EQ(q3[static_cast<std::size_t>(x)], nearestRatio(990L * x, 2209)) << x;
    }
    EXPECT_EQ(q2.back(), 63);
}

TEST(Deformazione, ReadIndicesEnd) {
    // Halves go to the even neighbour: 0, 0.5, 1, 1.5, 2, 2.5, 3.
    EXPECT_EQ(deformReadIndices(7, 0.5, 10), (std::vector<int>{0, 0, 1, 2, 2, 2, 3}));
    // u passes the count after the point painted at u = 3.9: the row ends
    // there, and u = 3.9 would read the unfilled sample 4, so it reads 3.
    EXPECT_EQ(deformReadIndices(10, 1.3, 4), (std::vector<int>{0, 1, 3, 3}));
}

// Row 0 of a 100-wide picture through the frame, with draws chosen to give
// PX = 15 and QX = 2 or 3.
TEST(Deformazione, RowThroughTheFrame) {
    for (const int qx : {2, 3}) {
        const std::uint64_t s = findState([&](RandomSource& r) {
            const int px = draw(r, 20) + 15;
            draw(r, 20);
            return px == 15 && static_cast<int>(std::floor(2 * r.next())) + 2 == qx;
        });
        TestProgram t;
        t.loadPixels(100, 40, makePixels(100, 40, xy));
        t.p().rnd.setState(s);
        test::runMenuEntry(t.p(), menuIndex("MulStepRnd"));
        const auto& columns = qx == 2 ? columnsQX2() : columnsQX3();
        const auto px = t.pixels();
        for (int x = 0; x < 100; ++x) {
            const int sample = qx == 2 ? nearestRatio(30L * x, 47) : nearestRatio(990L * x, 2209);
            EXPECT_EQ(px[static_cast<std::size_t>(x)],
                      xy(columns[static_cast<std::size_t>(sample)], 0))
                << "QX " << qx << " X " << x;
        }
        EXPECT_EQ(t.ui.caption(FormId::CanvasWindow),
                  QStringLiteral("Deformazione Casuale   100x40"));
        EXPECT_TRUE(t.ui.menuChecked(menuIndex("MulStepRnd")));
    }
}

// A picture narrower than the shortest column period keeps all its columns,
// so GX is negative: the four draws happen, the picture stays, the frame runs.
TEST(Deformazione, TooSmallLeavesThePicture) {
    TestProgram t;
    const auto pic = makePixels(12, 50, xy);
    t.loadPixels(12, 50, pic);
    t.p().rnd.setState(42);
    test::runMenuEntry(t.p(), menuIndex("MulStepRnd"));
    EXPECT_EQ(t.pixels(), pic);
    RandomSource ref = atBodyStart(42);
    for (int i = 0; i < 4; ++i) ref.next();
    EXPECT_EQ(t.p().rnd.state(), ref.state());
    EXPECT_EQ(t.ui.caption(FormId::CanvasWindow), QStringLiteral("Deformazione Casuale   12x50"));
    EXPECT_EQ(t.p().m.Modified, 1);
    EXPECT_FALSE(t.ui.isLoaded(FormId::ProgressWindow));
    EXPECT_TRUE(t.ui.messages.empty());
}

// --- Both -----------------------------------------------------------------------

TEST(RandomLayouts, FixedStateReproduces) {
    for (const int index : {menuIndex("MiniRnd"), menuIndex("MulStepRnd")}) {
        std::vector<Color> results[2];
        for (auto& result : results) {
            TestProgram t;
            t.loadPixels(90, 70, makePixels(90, 70, xy));
            t.p().rnd.setState(2024);
            test::runMenuEntry(t.p(), index);
            result = t.pixels();
        }
        EXPECT_EQ(results[0], results[1]) << index;
        EXPECT_NE(results[0], makePixels(90, 70, xy)) << index;
    }
}

}  // namespace
}  // namespace zolvik
