#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <functional>
#include <random>

#include "effects/EffectsTable.h"
#include "pipeline/RunFrame.h"
#include "support/ParamNames.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::makePixels;
using test::TestProgram;

// -1 painted inside the picture shows as white (its low 24 bits).
constexpr Color W_ = 0xFFFFFF;

// Named colours for the worked examples.
constexpr Color a = 0x100001, b = 0x100002, c = 0x100003, d = 0x100004, e = 0x100005, f = 0x100006,
                g = 0x100007, h = 0x100008, i = 0x100009, j = 0x10000A, k = 0x10000B, l = 0x10000C;
// Pixel (x, y) of the block-zoom examples.
constexpr Color p(int x, int y) {
    return 0x200000 + x * 16 + y;
}

// A picture of random colours that holds no white, so any white in a result
// is a -1 painted inside the picture.
std::vector<Color> randomPicture(int w, int height, unsigned seed) {
    std::mt19937 gen(seed);
    return makePixels(w, height, [&](int, int) { return static_cast<Color>(gen() & 0x7F7F7F); });
}

// Runs one effect through the frame on a fresh program and checks the
// frame's end: no message, no dump left behind, the picture modified.
std::vector<Color> runOn(const char* procedure, int w, int height,
                         const std::vector<Color>& picture) {
    TestProgram t;
    t.loadPixels(w, height, picture);
    runProcedure(t.p(), procedure);
    EXPECT_TRUE(t.ui.messages.empty()) << procedure;
    EXPECT_FALSE(QFile::exists(t.p().dumpFile())) << procedure;
    EXPECT_EQ(t.p().m.Modified, 1);
    EXPECT_EQ(t.p().m.EffectName, QString::fromUtf8(effectByProcedure(procedure)->displayName));
    return t.pixels();
}

// --- worked examples -----------------------------------------------------

struct Example {
    const char* procedure;
    int w, h;
    std::vector<Color> input, expected;
};

void PrintTo(const Example& x, std::ostream* os) {
    *os << x.procedure << " " << x.w << "x" << x.h;
}

class WorkedExample : public ::testing::TestWithParam<Example> {};

TEST_P(WorkedExample, GivesTheExpectedPixels) {
    const Example& x = GetParam();
    EXPECT_EQ(runOn(x.procedure, x.w, x.h, x.input), x.expected);
}

const std::vector<Color> k3x3{a, b, c, d, e, f, g, h, i};
const std::vector<Color> k4x2{a, b, c, d, e, f, g, h};
const std::vector<Color> k2x4{a, b, c, d, e, f, g, h};

// Row 0 and column 0 keep the background picture; -1 from the extra column
// or row of the pixel array paints white.
INSTANTIATE_TEST_SUITE_P(
    QuarterTurns, WorkedExample,
    ::testing::Values(Example{"RotazMeno", 3, 3, k3x3, {a, b, c, d, f, i, g, e, h}},
                      Example{"RotazPiu", 3, 3, k3x3, {a, b, c, d, h, e, g, i, f}},
                      Example{"RotazMeno", 4, 2, k4x2, {a, b, c, d, e, d, h, W_}},
                      Example{"RotazPiu", 4, 2, k4x2, {a, b, c, d, e, g, c, c}},
                      Example{"RotazMeno", 2, 4, k2x4, {a, b, c, f, e, e, g, e}},
                      Example{"RotazPiu", 2, 4, k2x4, {a, b, c, g, e, h, g, W_}}),
    test::PrintedName());

const std::vector<Color> k4x3{a, b, c, d, e, f, g, h, i, j, k, l};

INSTANTIATE_TEST_SUITE_P(
    Reflections, WorkedExample,
    ::testing::Values(Example{"Sinvert_Click", 4, 3, k4x3, {a, b, b, a, e, f, f, e, i, j, j, i}},
                      Example{"Desvert_Click", 4, 3, k4x3, {d, c, c, d, h, g, g, h, l, k, k, l}},
                      Example{"Super_Click", 4, 3, k4x3, {a, b, c, d, e, f, g, h, a, b, c, d}},
                      Example{"Infer_Click", 4, 3, k4x3, {i, j, k, l, e, f, g, h, i, j, k, l}},
                      Example{"Sinvert_Click", 3, 1, {a, b, c}, {a, b, a}},
                      Example{"Desvert_Click", 3, 1, {a, b, c}, {c, b, c}},
                      Example{"Sinvert_Click", 4, 1, {a, b, c, d}, {a, b, b, a}},
                      Example{"Desvert_Click", 1, 3, {a, b, c}, {a, b, c}}),
    test::PrintedName());

// 3 x 4 with rows r0 = a b c, r1 = d e f, r2 = g h i, r3 = j k l.
const std::vector<Color> k3x4{a, b, c, d, e, f, g, h, i, j, k, l};

INSTANTIATE_TEST_SUITE_P(
    EdgeZooms, WorkedExample,
    ::testing::Values(Example{"Top_Click", 3, 4, k3x4, {a, b, c, a, b, c, d, e, f, d, e, f}},
                      Example{"Bottom_Click", 3, 4, k3x4, {g, h, i, g, h, i, j, k, l, j, k, l}},
                      Example{"Sini_Click", 4, 1, {a, b, c, d}, {a, a, b, b}},
                      Example{"Destro_Click", 4, 1, {a, b, c, d}, {c, c, d, d}},
                      Example{"Sini_Click", 3, 1, {a, b, c}, {a, a, b}}),
    test::PrintedName());

const std::vector<Color> k4x4 = makePixels(4, 4, p);
const std::vector<Color> k7x4 = makePixels(7, 4, p);

INSTANTIATE_TEST_SUITE_P(
    BlockZooms, WorkedExample,
    ::testing::Values(Example{"Sintop_Click",
                              4,
                              4,
                              k4x4,
                              {p(0, 0), p(0, 0), p(1, 0), p(1, 0),  //
                               p(0, 0), p(0, 0), p(1, 0), p(1, 0),  //
                               p(0, 1), p(0, 1), p(1, 1), p(1, 1),  //
                               p(0, 1), p(0, 1), p(1, 1), p(1, 1)}},
                      Example{"Desbot_Click",
                              4,
                              4,
                              k4x4,
                              {p(2, 2), p(2, 2), p(3, 2), p(3, 2),  //
                               p(2, 2), p(2, 2), p(3, 2), p(3, 2),  //
                               p(2, 3), p(2, 3), p(3, 3), p(3, 3),  //
                               p(2, 3), p(2, 3), p(3, 3), p(3, 3)}},
                      Example{"Incentro_Click",
                              4,
                              4,
                              k4x4,
                              {p(1, 1), p(1, 1), p(2, 1), p(2, 1),  //
                               p(1, 1), p(1, 1), p(2, 1), p(2, 1),  //
                               p(1, 2), p(1, 2), p(2, 2), p(2, 2),  //
                               p(1, 2), p(1, 2), p(2, 2), p(2, 2)}},
                      Example{"Incentro_Click",
                              7,
                              4,
                              k7x4,
                              {p(1, 1), p(1, 1), p(2, 1), p(2, 1), p(3, 1), p(3, 1), p(4, 1),  //
                               p(1, 1), p(1, 1), p(2, 1), p(2, 1), p(3, 1), p(3, 1), p(4, 1),  //
                               p(1, 2), p(1, 2), p(2, 2), p(2, 2), p(3, 2), p(3, 2), p(4, 2),  //
                               p(1, 2), p(1, 2), p(2, 2), p(2, 2), p(3, 2), p(3, 2), p(4, 2)}}),
    test::PrintedName());

// --- closed forms on random pictures ---------------------------------------

// Where pixel (x, y) of the result comes from in the picture before the
// effect, for a w x h picture. Integer division is the floor here; for odd
// sizes it is where the fractional positions W / 2 and H / 2 land under the
// canvas's floor rule.
using SourceOf = std::function<std::pair<int, int>(int w, int h, int x, int y)>;

struct ClosedForm {
    const char* procedure;
    SourceOf source;
};

void PrintTo(const ClosedForm& x, std::ostream* os) {
    *os << x.procedure;
}

class ClosedFormTest : public ::testing::TestWithParam<ClosedForm> {};

// Odd and even sizes, one-pixel sides and a 1 x 1 picture.
const std::pair<int, int> kSizes[] = {{1, 1}, {1, 4}, {4, 1}, {2, 3}, {3, 2}, {4, 4},  {5, 5},
                                      {6, 7}, {7, 6}, {7, 4}, {8, 9}, {9, 8}, {11, 3}, {3, 11}};

TEST_P(ClosedFormTest, MapsEveryPixelAndPaintsNoMinusOne) {
    const ClosedForm& cf = GetParam();
    for (auto [w, height] : kSizes) {
        const auto src = randomPicture(w, height, static_cast<unsigned>(w * 100 + height));
        const auto out = runOn(cf.procedure, w, height, src);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < w; ++x) {
                const auto [sx, sy] = cf.source(w, height, x, y);
                ASSERT_EQ(out[static_cast<std::size_t>(y) * w + x],
                          src[static_cast<std::size_t>(sy) * w + sx])
                    << w << "x" << height << " at (" << x << ", " << y << ")";
            }
    }
}

// Pictures big enough that the dumps are written and read on several
// threads.
TEST_P(ClosedFormTest, HoldsOnBigPictures) {
    const ClosedForm& cf = GetParam();
    for (const auto& [width, height] : {std::pair{1283, 1001}, std::pair{1000, 1302}}) {
        const auto src = randomPicture(width, height, static_cast<unsigned>(width + height));
        const auto out = runOn(cf.procedure, width, height, src);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto [sx, sy] = cf.source(width, height, x, y);
                ASSERT_EQ(out[static_cast<std::size_t>(y) * width + x],
                          src[static_cast<std::size_t>(sy) * width + sx])
                    << width << "x" << height << " at (" << x << ", " << y << ")";
            }
    }
}

// The kept half stays as it was; the other half is its mirror image.
INSTANTIATE_TEST_SUITE_P(
    Reflections, ClosedFormTest,
    ::testing::Values(ClosedForm{"Sinvert_Click",
                                 [](int w, int, int x, int y) {
                                     return std::pair{2 * x >= w ? w - 1 - x : x, y};
                                 }},
                      ClosedForm{"Desvert_Click",
                                 [](int w, int, int x, int y) {
                                     return std::pair{2 * x < w ? w - 1 - x : x, y};
                                 }},
                      ClosedForm{"Super_Click",
                                 [](int, int height, int x, int y) {
                                     return std::pair{x, 2 * y >= height ? height - 1 - y : y};
                                 }},
                      ClosedForm{"Infer_Click",
                                 [](int, int height, int x, int y) {
                                     return std::pair{x, 2 * y < height ? height - 1 - y : y};
                                 }}),
    test::PrintedName());

INSTANTIATE_TEST_SUITE_P(EdgeZooms, ClosedFormTest,
                         ::testing::Values(ClosedForm{"Top_Click",
                                                      [](int, int, int x, int y) {
                                                          return std::pair{x, y / 2};
                                                      }},
                                           ClosedForm{"Bottom_Click",
                                                      [](int, int height, int x, int y) {
                                                          return std::pair{x, height / 2 + y / 2};
                                                      }},
                                           ClosedForm{"Sini_Click",
                                                      [](int, int, int x, int y) {
                                                          return std::pair{x / 2, y};
                                                      }},
                                           ClosedForm{"Destro_Click",
                                                      [](int w, int, int x, int y) {
                                                          return std::pair{w / 2 + x / 2, y};
                                                      }}),
                         test::PrintedName());

INSTANTIATE_TEST_SUITE_P(
    BlockZooms, ClosedFormTest,
    ::testing::Values(ClosedForm{"Sintop_Click",
                                 [](int, int, int x, int y) {
                                     return std::pair{x / 2, y / 2};
                                 }},
                      ClosedForm{"Destop_Click",
                                 [](int w, int, int x, int y) {
                                     return std::pair{w / 2 + x / 2, y / 2};
                                 }},
                      ClosedForm{"Sinbot_Click",
                                 [](int, int height, int x, int y) {
                                     return std::pair{x / 2, height / 2 + y / 2};
                                 }},
                      ClosedForm{"Desbot_Click",
                                 [](int w, int height, int x, int y) {
                                     return std::pair{w / 2 + x / 2, height / 2 + y / 2};
                                 }},
                      ClosedForm{"Incentro_Click",
                                 [](int w, int height, int x, int y) {
                                     return std::pair{w / 4 + x / 2, height / 4 + y / 2};
                                 }}),
    test::PrintedName());

// --- reflections ------------------------------------------------------------

TEST(Reflections, AreIdempotentAndTheOppositeOneKeepsTheFirstResult) {
    for (auto [w, height] : kSizes) {
        for (const char* proc : {"Sinvert_Click", "Desvert_Click", "Super_Click", "Infer_Click"}) {
            TestProgram t;
            t.loadPixels(w, height, randomPicture(w, height, 7));
            runProcedure(t.p(), proc);
            const auto once = t.pixels();
            runProcedure(t.p(), proc);
            EXPECT_EQ(t.pixels(), once) << proc << " " << w << "x" << height;
        }
        TestProgram t;
        t.loadPixels(w, height, randomPicture(w, height, 8));
        runProcedure(t.p(), "Sinvert_Click");
        const auto left = t.pixels();
        runProcedure(t.p(), "Desvert_Click");
        EXPECT_EQ(t.pixels(), left) << w << "x" << height;
    }
}

// --- quarter turns ----------------------------------------------------------

// For a square picture of side N the turns are exact quarter turns moved by
// one pixel: RotazMeno puts source (N - Y, X) at (X, Y), RotazPiu source
// (Y, N - X); row 0 and column 0 keep the background picture.
TEST(QuarterTurns, SquarePicturesTurnExactlyAroundTheUnpaintedEdge) {
    for (int n : {1, 2, 3, 6, 7}) {
        const auto src = randomPicture(n, n, static_cast<unsigned>(n));
        const auto at = [&](int x, int y) { return src[static_cast<std::size_t>(y) * n + x]; };
        const auto meno = runOn("RotazMeno", n, n, src);
        const auto piu = runOn("RotazPiu", n, n, src);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const std::size_t cell = static_cast<std::size_t>(y) * n + x;
                const bool edge = x == 0 || y == 0;
                EXPECT_EQ(meno[cell], edge ? at(x, y) : at(n - y, x))
                    << n << " (" << x << ", " << y << ")";
                EXPECT_EQ(piu[cell], edge ? at(x, y) : at(y, n - x))
                    << n << " (" << x << ", " << y << ")";
            }
    }
}

// The two one-pixel moves cancel on a square picture and Clear restores row
// 0 and column 0, so the picture comes back exactly.
TEST(QuarterTurns, MenoThenPiuGivesASquarePictureBack) {
    for (int n : {4, 5}) {
        TestProgram t;
        const auto src = randomPicture(n, n, 11);
        t.loadPixels(n, n, src);
        runProcedure(t.p(), "RotazMeno");
        ASSERT_NE(t.pixels(), src);
        runProcedure(t.p(), "RotazPiu");
        EXPECT_EQ(t.pixels(), src) << n;
    }
}

// The turns rendered the plain way: Clear, then the two loops pixel by
// pixel with the running sums, reading the copy CattuVett makes of the
// current image (cells up to column W and row H; -1 outside the canvas and
// for a negative index) and painting through the canvas's bounds and its
// low-24-bit rule.
std::vector<Color> plainTurn(bool meno, int cw, int ch, int W, int H,
                             const std::vector<Color>& current,
                             const std::vector<Color>& background) {
    const auto cell = [&](int x, int y) -> Color {
        if (x < 0 || y < 0 || x > W || y > H || x >= cw || y >= ch) return -1;
        return current[static_cast<std::size_t>(y) * cw + x];
    };
    std::vector<Color> out = background;
    const auto paint = [&](int x, int y, double sx, double sy) {
        if (x >= cw || y >= ch) return;
        const Color colour =
            cell(static_cast<int>(std::nearbyint(sx)), static_cast<int>(std::nearbyint(sy)));
        out[static_cast<std::size_t>(y) * cw + x] = colour & 0xFFFFFF;
    };
    const double RW = static_cast<double>(W) / H, RH = static_cast<double>(H) / W;
    if (meno) {
        double SX = -1;
        for (int Y = H; Y >= 1; --Y) {
            SX += RW;
            double SY = 0;
            for (int X = 1; X <= W; ++X) paint(X, Y, SX, SY += RH);
        }
    } else {
        double SX = 0;
        for (int Y = 1; Y <= H; ++Y) {
            SX += RW;
            double SY = -1;
            for (int X = W; X >= 1; --X) paint(X, Y, SX, SY += RH);
        }
    }
    return out;
}

// Both turns against the plain rendering on random pictures of odd and even,
// square, wide and tall sizes (some past the 1501-cell grid, some spanning
// several of the painting's bands and tiles). Each size runs on a freshly
// opened picture, and on a current image that differs from the opened
// picture with ImgWidth and ImgHeight below the canvas size: one below, as
// the double photos' even-size step leaves them, so that column W and row H
// are real pixels that the loops paint and that the copy holds; and two
// below, so that the canvas also has a column and a row the loops never
// reach and Clear alone decides.
TEST(QuarterTurns, MatchThePlainLoopsOnManySizes) {
    const std::pair<int, int> sizes[] = {
        {1, 1},     {2, 2},     {2, 9},     {9, 2},     {7, 7},     {8, 8},
        {5, 12},    {12, 5},    {4, 17},    {17, 4},    {33, 70},   {70, 33},
        {300, 299}, {257, 129}, {129, 513}, {1601, 37}, {37, 1601}, {1600, 1502}};
    for (auto [w, height] : sizes)
        for (const char* proc : {"RotazMeno", "RotazPiu"})
            for (int smaller : {0, 1, 2}) {
                if (w <= smaller || height <= smaller) continue;
                const auto src = randomPicture(w, height, static_cast<unsigned>(w * 7919 + height));
                TestProgram t;
                t.loadPixels(w, height, src);
                if (smaller > 0) {
                    for (Color& colour : t.p().canvas.pixels()) colour ^= 0x030303;
                    t.p().m.ImgWidth = static_cast<std::int16_t>(w - smaller);
                    t.p().m.ImgHeight = static_cast<std::int16_t>(height - smaller);
                }
                const auto current = t.pixels();
                runProcedure(t.p(), proc);
                ASSERT_TRUE(t.ui.messages.empty()) << proc;
                const bool meno = std::string_view(proc) == "RotazMeno";
                const int W = t.p().m.ImgWidth, H = t.p().m.ImgHeight;
                const auto want = plainTurn(meno, w, height, W, H, current, src);
                const auto got = t.pixels();
                ASSERT_EQ(got.size(), want.size());
                std::size_t wrong = 0, first = 0;
                for (std::size_t n = 0; n < got.size(); ++n)
                    if (got[n] != want[n] && wrong++ == 0) first = n;
                EXPECT_EQ(wrong, 0u)
                    << proc << " " << w << "x" << height << " stored size " << W << "x" << H
                    << ", first at (" << first % w << ", " << first / w << ")";
            }
}

// The turns read the current image (the other effect's result) but Clear
// puts the opened picture back in row 0 and column 0.
TEST(QuarterTurns, LeaveRowAndColumnZeroToClearAfterAnotherEffect) {
    const int n = 5;
    const auto src = randomPicture(n, n, 3);
    const auto at = [&](int x, int y) { return src[static_cast<std::size_t>(y) * n + x]; };
    for (const char* proc : {"RotazMeno", "RotazPiu"}) {
        TestProgram t;
        t.loadPixels(n, n, src);
        runProcedure(t.p(), "Specchio_Click");  // (x, y) now holds source (n - 1 - x, y)
        runProcedure(t.p(), proc);
        const auto out = t.pixels();
        const bool meno = std::string_view(proc) == "RotazMeno";
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                Color want;
                if (x == 0 || y == 0)
                    want = at(x, y);
                else if (meno)
                    want = at(n - 1 - (n - y), x);
                else
                    want = at(n - 1 - y, n - x);
                EXPECT_EQ(out[static_cast<std::size_t>(y) * n + x], want)
                    << proc << " (" << x << ", " << y << ")";
            }
    }
}

// Inside the picture -1 appears only where the resampling reaches the extra
// column or row (a side ratio below 0.5) or a negative index (above 4).
struct WhiteCase {
    const char* procedure;
    int w, h;
    std::vector<std::pair<int, int>> white;  // the only white pixels
};

void PrintTo(const WhiteCase& x, std::ostream* os) {
    *os << x.procedure << " " << x.w << "x" << x.h;
}

class TurnWhite : public ::testing::TestWithParam<WhiteCase> {};

TEST_P(TurnWhite, PaintsMinusOneOnlyWhereTheIndexLeavesThePicture) {
    const WhiteCase& x = GetParam();
    const auto out = runOn(x.procedure, x.w, x.h, randomPicture(x.w, x.h, 5));
    std::vector<std::pair<int, int>> white;
    for (int y = 0; y < x.h; ++y)
        for (int xx = 0; xx < x.w; ++xx)
            if (out[static_cast<std::size_t>(y) * x.w + xx] == W_) white.emplace_back(xx, y);
    EXPECT_EQ(white, x.white);
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, TurnWhite,
    ::testing::Values(WhiteCase{"RotazMeno", 5, 4, {}}, WhiteCase{"RotazPiu", 5, 4, {}},
                      WhiteCase{"RotazMeno", 4, 5, {}}, WhiteCase{"RotazPiu", 4, 5, {}},
                      WhiteCase{"RotazMeno", 9, 5, {}}, WhiteCase{"RotazPiu", 5, 9, {}},
                      WhiteCase{"RotazMeno", 4, 16, {}}, WhiteCase{"RotazPiu", 16, 4, {}},
                      // H / W below 0.5: the last visible column reads the extra row.
                      WhiteCase{"RotazMeno", 9, 4, {{8, 1}, {8, 2}, {8, 3}}},
                      WhiteCase{"RotazPiu", 4, 9, {{1, 8}, {2, 8}, {3, 8}}},
                      // More than four times as tall (wide): negative indices.
                      WhiteCase{"RotazMeno", 2, 9, {{1, 8}}},
                      WhiteCase{"RotazPiu", 9, 2, {{8, 1}}}),
    test::PrintedName());

TEST(QuarterTurns, NegativeIndexNeighboursReadTheRoundedHalf) {
    const auto tall = randomPicture(2, 9, 5);
    // SX = -1 + 3 * 2/9 rounds to 0, SY = 4.5 rounds to the even 4.
    EXPECT_EQ(runOn("RotazMeno", 2, 9, tall)[7 * 2 + 1], tall[4 * 2 + 0]);
    const auto wide = randomPicture(9, 2, 5);
    // SX = 4.5 rounds to 4, SY = -1 + 3 * 2/9 rounds to 0.
    EXPECT_EQ(runOn("RotazPiu", 9, 2, wide)[1 * 9 + 7], wide[0 * 9 + 4]);
}

// --- progress ---------------------------------------------------------------

// With H = 400 the bar position equals the progress value (capped at 400).
struct ProgressCase {
    const char* procedure;
    int first, last, step;
    bool beforeWindow;  // every update comes before the progress window is shown
};

void PrintTo(const ProgressCase& x, std::ostream* os) {
    *os << x.procedure;
}

class Progress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, RunsThroughTheOuterLoopValues) {
    const ProgressCase& x = GetParam();
    TestProgram t;
    t.loadPixels(3, 400, randomPicture(3, 400, 1));
    t.ui.setProgressValue(-1);  // so that the first value is recorded too
    std::vector<int> seen;
    std::vector<bool> visible;
    t.ui.onProgress = [&](int v) {
        seen.push_back(v);
        visible.push_back(t.ui.isVisible(FormId::Form4));
    };
    runProcedure(t.p(), x.procedure);
    std::vector<int> want;
    for (int v = x.first; v <= x.last; v += x.step) want.push_back(std::min(v, 400));
    EXPECT_EQ(seen, want);
    for (bool v : visible) EXPECT_EQ(v, !x.beforeWindow);
}

INSTANTIATE_TEST_SUITE_P(Geometric, Progress,
                         ::testing::Values(ProgressCase{"RotazMeno", 0, 399, 1, false},
                                           ProgressCase{"RotazPiu", 1, 400, 1, false},
                                           ProgressCase{"Sinvert_Click", 0, 400, 2, false},
                                           ProgressCase{"Super_Click", 0, 400, 2, false},
                                           ProgressCase{"Infer_Click", 1, 401, 2, false},
                                           ProgressCase{"Top_Click", 0, 400, 2, false},
                                           ProgressCase{"Sini_Click", 0, 400, 1, true},
                                           ProgressCase{"Destro_Click", 0, 400, 1, false},
                                           ProgressCase{"Incentro_Click", 0, 400, 2, false}),
                         test::PrintedName());

}  // namespace
}  // namespace zolvik
