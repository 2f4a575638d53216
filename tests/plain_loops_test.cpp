#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "effects/EffectsTable.h"
#include "effects/mosaic/Mosaic.h"
#include "pipeline/EffectRun.h"
#include "pipeline/RunFrame.h"
#include "support/TestProgram.h"

// The in-memory geometric and mosaic bodies split their rows over several
// threads. Each is compared here with its plain loops: one thread, pixel by
// pixel through the canvas's Read and Set rules and the grids' cells, with
// the progress updates and random draws where the loops make them. Both run
// through the same frame, on the same picture and random state.

namespace zolvik {
namespace {

using test::TestProgram;

int intOf(double v) {
    return static_cast<int>(std::floor(v));
}

// --- the plain loops ------------------------------------------------------------

void plainSinvert(EffectRun& r) {
    const int W = r.W(), H = r.H(), lower = H / 2;
    Canvas& cv = r.canvas;
    for (int Y = 0; Y <= H / 2.0; ++Y) {
        r.avanza(2 * Y);
        for (int X = 0; X <= W / 2.0 - 1; ++X) {
            const Color a = cv.readPixel(X, Y);
            const Color b = cv.readPixel(X, lower + Y);
            cv.setPixel(W - 1 - X, Y, a);
            cv.setPixel(W - 1 - X, lower + Y, b);
        }
    }
}

void plainDesvert(EffectRun& r) {
    const int W = r.W(), H = r.H(), lower = H / 2;
    Canvas& cv = r.canvas;
    for (int Y = 0; Y <= H / 2.0; ++Y) {
        r.avanza(2 * Y);
        for (int X = W / 2; X <= W - 1; ++X) {
            cv.setPixel(W - 1 - X, Y, cv.readPixel(X, Y));
            cv.setPixel(W - 1 - X, lower + Y, cv.readPixel(X, lower + Y));
        }
    }
}

// Super and Infer: outer loop Y from `first` to `last`, progress 2 Y - shift.
void plainHorizontal(EffectRun& r, int first, int last, int shift) {
    const int W = r.W(), H = r.H(), right = W / 2;
    Canvas& cv = r.canvas;
    for (int Y = first; Y <= last; ++Y) {
        r.avanza(2 * Y - shift);
        for (int X = 0; X <= W / 2; ++X) {
            cv.setPixel(X, H - 1 - Y, cv.readPixel(X, Y));
            cv.setPixel(right + X, H - 1 - Y, cv.readPixel(right + X, Y));
        }
    }
}
void plainSuper(EffectRun& r) {
    plainHorizontal(r, 0, r.H() / 2, 0);
}
void plainInfer(EffectRun& r) {
    plainHorizontal(r, r.H() / 2, r.H(), r.H() - 1);
}

// Multi step. Row pass: grid row B takes canvas row A.
void plainRowPass(EffectRun& r, PixelGrid& target, int K) {
    const int W = r.W(), H = r.H();
    int A = 0, B = 0, C = 1, D = 0, E = 1;
    for (;;) {
        for (int i = 0; i < W; ++i) target.at(i, B) = r.canvas.readPixel(i, A);
        if (++B > H) B = H;
        if (++D == K) {
            D = 0;
            C += E;
        }
        A += C;
        if (A < 0) break;
        if (A > H - 1) {
            D = 0;
            E = -1;
            A = 0;
        }
    }
}

// Column pass over rows 0 .. H - 1: cell Q of a target row takes cell P of
// the same source row, read by `source(P, row)`.
template <class Source>
void plainColumnPass(EffectRun& r, PixelGrid& target, int K, Source source) {
    const int W = r.W(), H = r.H();
    for (int row = 0; row < H; ++row) {
        int P = 0, Q = 0, C = 1, D = 0, E = 1;
        for (;;) {
            const Color v = source(P, row);
            if (Q > W) Q = W;
            target.at(Q, row) = v;
            ++Q;
            if (++D == K) {
                D = 0;
                C += E;
            }
            P += C;
            if (P < 0) break;
            if (P > W - 1) {
                D = 0;
                E = -1;
                P = 0;
            }
        }
    }
}

void plainPaintPass(EffectRun& r, const PixelGrid& grid) {
    for (int Y = 0; Y < r.H(); ++Y) {
        r.avanza(Y);
        for (int X = 0; X < r.W(); ++X) r.canvas.setPixel(X, Y, grid.at(X, Y));
    }
}

void plainOrizstep(EffectRun& r) {
    const int K = intOf(r.H() / 5.8);
    if (K < 1) return;
    PixelGrid& grid = r.pixelArray();
    plainRowPass(r, grid, K);
    r.showProgress();
    plainPaintPass(r, grid);
}

void plainVertstep(EffectRun& r) {
    const int K = intOf(r.W() / 5.9);
    if (K < 1) return;
    PixelGrid& grid = r.pixelArray();
    plainColumnPass(r, grid, K, [&](int x, int y) { return r.canvas.readPixel(x, y); });
    r.showProgress();
    plainPaintPass(r, grid);
}

void plainMultiFotoStep(EffectRun& r) {
    const int K = intOf(r.H() / 5.8), K2 = intOf(r.W() / 5.9);
    if (K < 1 || K2 < 1) return;
    PixelGrid& first = r.pixelArray();
    PixelGrid& second = r.pixelArray2();
    plainRowPass(r, first, K);
    plainColumnPass(r, second, K2, [&](int x, int y) { return first.at(x, y); });
    r.showProgress();
    plainPaintPass(r, second);
}

// Mixes: PixelArray holds the CattuVett copy.
void plainMix(EffectRun& r, bool columns, bool rows) {
    const int W = r.W(), H = r.H();
    const PixelGrid& grid = r.pixelArray();
    for (int Y = 0; Y <= H; ++Y) {
        r.avanza(Y);
        for (int X = 0; X <= W; ++X) {
            if (columns && X % 2 != 0) r.canvas.setPixel(X, Y, grid.at(W - X, Y));
            if (rows && Y % 2 != 0) r.canvas.setPixel(X, Y, grid.at(X, H - Y));
        }
    }
}
void plainMixVert(EffectRun& r) {
    plainMix(r, true, false);
}
void plainMixOriz(EffectRun& r) {
    plainMix(r, false, true);
}
void plainMixMultif(EffectRun& r) {
    plainMix(r, true, true);
}

void plainMiniRnd(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const int SX = intOf(r.rnd() * 4) + 2;
    const int SY = intOf(r.rnd() * 4) + 2;
    PixelGrid& grid = r.pixelArray();
    int a = 0, b = 0;
    for (int Y = 0; Y <= H - 2; Y += SY) {
        r.avanza(Y);
        a = 0;
        for (int X = 0; X <= W - 2; X += SX) grid.at(a++, b) = r.canvas.readPixel(X, Y);
        ++b;
    }
    const int N = intOf(r.rnd() * 25) + 15 + SX + SY;
    for (int k = 1; k <= N; ++k) {
        const int X0 = effects::miniRndCorner(W, r.rndFloat());
        const int Y0 = effects::miniRndCorner(H, r.rndFloat());
        for (int j = 0; j < b && Y0 + j <= H - 1; ++j)
            for (int i = 0; i < a && X0 + i <= W - 1; ++i)
                r.canvas.setPixel(X0 + i, Y0 + j, grid.at(i, j));
    }
}

void plainMulStepRnd(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const int PX = intOf(r.rnd() * 20) + 15;
    const int PY = intOf(r.rnd() * 20) + 10;
    const int QX = intOf(2 * r.rnd()) + 2;
    const int QY = intOf(2 * r.rnd()) + 2;
    PixelGrid& grid = r.pixelArray();
    int srcY = 0, dstY = 0, stepY = 1, cntY = 0, dstX = 0;
    for (;;) {
        int srcX = 0, stepX = 1, cntX = 0;
        dstX = 0;
        for (;;) {
            grid.at(dstX++, dstY) = r.canvas.readPixel(srcX, srcY);
            if (++cntX == PX) {
                cntX = 0;
                ++stepX;
            }
            srcX += stepX;
            if (srcX > W - 1) break;
            if (stepX > QX) {
                cntX = 0;
                stepX = 1;
            }
        }
        ++dstY;
        if (++cntY == PY) {
            cntY = 0;
            ++stepY;
        }
        srcY += stepY;
        if (srcY > H - 1) break;
        if (stepY > QY) {
            cntY = 0;
            stepY = 1;
        }
    }
    const int NX = dstX, NY = dstY;
    const double GX = (W - 1) - NX, GY = (H - 1) - NY;
    if (GX <= 0 || GY <= 0) return;
    const double FX = ((W - 1) / GX) / 4.7, FY = ((H - 1) / GY) / 4.5;
    r.showProgress();
    // Column NX and row NY were not filled by this run: their neighbours
    // stand in.
    const auto nearest = [](double v, int count) {
        const int n = static_cast<int>(std::nearbyint(v));
        return n == count ? count - 1 : n;
    };
    double v = 0;
    for (int Y = 0; Y < H; ++Y) {
        r.avanza(Y);
        double u = 0;
        for (int X = 0; X < W; ++X) {
            r.canvas.setPixel(X, Y, grid.at(nearest(u, NX), nearest(v, NY)));
            u += FX;
            if (u > NX) break;
        }
        v += FY;
        if (v > NY) break;
    }
}

struct PlainBody {
    const char* procedure;
    void (*plain)(EffectRun&);
};

void PrintTo(const PlainBody& b, std::ostream* os) {
    *os << b.procedure;
}

const PlainBody kBodies[] = {
    {"Sinvert_Click", plainSinvert},
    {"Desvert_Click", plainDesvert},
    {"Super_Click", plainSuper},
    {"Infer_Click", plainInfer},
    {"Orizstep_Click", plainOrizstep},
    {"Vertstep_Click", plainVertstep},
    {"MultiFotoStep", plainMultiFotoStep},
    {"MixVert", plainMixVert},
    {"MixOriz", plainMixOriz},
    {"MixMultif", plainMixMultif},
    {"MiniRnd_Click", plainMiniRnd},
    {"MulStepRnd_Click", plainMulStepRnd},
};

// --- the comparison ---------------------------------------------------------------

// What a run leaves behind that the body decides.
struct Outcome {
    std::vector<Color> pixels, grid, grid2;
    std::uint64_t random = 0;
    std::vector<std::pair<int, bool>> progress;  // bar value, window visible
};

// The cells a body over a w x h canvas can reach: columns 0 .. w, rows
// 0 .. h (none when the grid was never used).
std::vector<Color> cellsOf(const PixelGrid& g, int w, int h) {
    std::vector<Color> out;
    for (int y = 0; y < std::min(g.rows(), h + 1); ++y)
        out.insert(out.end(), g.row(y), g.row(y) + std::min(g.columns(), w + 1));
    return out;
}

// Runs `def` on t with a w x h picture made from `seed` and the random
// state `seed`. With `smaller` > 0 the current image differs from the
// opened picture and ImgWidth / ImgHeight stand that much below the canvas
// (as after the double photos' even-size step), so the canvas has columns
// and rows the loops reach only at their ends or not at all; some of its
// colours then carry bits above the low 24, which painting drops.
Outcome runOnce(TestProgram& t, const EffectDef& def, int w, int h, int smaller, unsigned seed) {
    std::mt19937 gen(seed);
    t.loadPixels(w, h, test::makePixels(w, h, [&](int, int) {
                     return static_cast<Color>(gen() & 0xFFFFFF);
                 }));
    if (smaller > 0) {
        std::size_t n = 0;
        for (Color& c : t.p().canvas.pixels()) c ^= (n++ % 3 == 0) ? 0x5A030303 : 0x030303;
        t.p().m.ImgWidth = static_cast<std::int16_t>(w - smaller);
        t.p().m.ImgHeight = static_cast<std::int16_t>(h - smaller);
    }
    t.p().rnd.setState(seed * 0x9E3779B9ULL + 1);
    Outcome out;
    t.ui.setProgressValue(-1);
    t.ui.onProgress = [&](int v) {
        out.progress.emplace_back(v, t.ui.isVisible(FormId::ProgressWindow));
    };
    runEffect(t.p(), def);
    t.ui.onProgress = nullptr;
    EXPECT_TRUE(t.ui.messages.empty()) << def.procedure;
    out.pixels = t.pixels();
    out.grid = cellsOf(t.p().m.PixelArray, w, h);
    out.grid2 = cellsOf(t.p().m.PixelArray2, w, h);
    out.random = t.p().rnd.state();
    return out;
}

// The index of the first difference, or -1.
long firstDifference(const std::vector<Color>& a, const std::vector<Color>& b) {
    if (a.size() != b.size()) return 0;
    for (std::size_t n = 0; n < a.size(); ++n)
        if (a[n] != b[n]) return static_cast<long>(n);
    return -1;
}

// Two programs, one running the effect's body and one its plain loops,
// given the same runs in the same order: the grids, never cleared, hold the
// same leftovers from the runs before.
struct Pair {
    TestProgram implemented, plain;

    void expectSame(const PlainBody& body, int w, int h, int smaller, unsigned seed) {
        const EffectDef& def = *effectByProcedure(body.procedure);
        EffectDef plainDef = def;
        plainDef.body = body.plain;
        const Outcome got = runOnce(implemented, def, w, h, smaller, seed);
        const Outcome want = runOnce(plain, plainDef, w, h, smaller, seed);
        const std::string where = std::string(body.procedure) + " on " + std::to_string(w) + "x" +
                                  std::to_string(h) + ", " + std::to_string(smaller) +
                                  " below, seed " + std::to_string(seed);
        const long pixel = firstDifference(got.pixels, want.pixels);
        EXPECT_EQ(pixel, -1) << where << ": first wrong pixel (" << pixel % w << ", " << pixel / w
                             << ")";
        EXPECT_EQ(firstDifference(got.grid, want.grid), -1) << where << ": PixelArray";
        EXPECT_EQ(firstDifference(got.grid2, want.grid2), -1) << where << ": PixelArray2";
        EXPECT_EQ(got.random, want.random) << where;
        EXPECT_EQ(got.progress, want.progress) << where;
    }
};

class ParallelBodies : public ::testing::TestWithParam<PlainBody> {};

// Odd, even, square, narrow and tall sizes, from one pixel up; the larger
// ones are split over several threads in bands that do not divide them
// evenly, two of them past the grids' first 1501 cells.
TEST_P(ParallelBodies, MatchThePlainLoops) {
    const std::pair<int, int> sizes[] = {{1, 1},     {2, 3},     {6, 6},    {7, 13},
                                         {13, 7},    {37, 41},   {64, 65},  {301, 257},
                                         {257, 301}, {1601, 37}, {37, 1601}};
    Pair pair;
    for (const auto& [w, h] : sizes)
        for (const int smaller : {0, 1, 2}) {
            if (w <= smaller || h <= smaller) continue;
            for (const unsigned seed : {1u, 2u, 3u})
                pair.expectSame(GetParam(), w, h, smaller, seed);
        }
}

// A picture large enough that every thread gets many rows.
TEST_P(ParallelBodies, MatchThePlainLoopsOnABigPicture) {
    Pair pair;
    pair.expectSame(GetParam(), 1283, 1001, 0, 7);
    pair.expectSame(GetParam(), 1001, 1283, 1, 8);
}

INSTANTIATE_TEST_SUITE_P(Bodies, ParallelBodies, ::testing::ValuesIn(kBodies),
                         [](const auto& test) { return std::string(test.param.procedure); });

}  // namespace
}  // namespace zolvik
