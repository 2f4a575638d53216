// Distorsione 1 and 2 against the loops as the effects state them, one
// point or one block at a time on one thread, drawing from the random
// source as they go: pixels, the random state left behind, the clock's
// readings and the progress of every outer pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "effects/EffectsTable.h"
#include "picture/StoredValues.h"
#include "pipeline/RunFrame.h"
#include "platform/PixelView.h"
#include "platform/Random.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::TestProgram;

// A clock that moves on by a millisecond at every reading, so a reading
// taken out of turn changes the draws.
class TickingClock final : public Clock {
  public:
    explicit TickingClock(double start) : next_(start) {}
    double secondsSinceMidnight() const override {
        const double t = next_;
        next_ += 0.001;
        return t;
    }

  private:
    mutable double next_;
};

std::vector<Color> randomPixels(int w, int h, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<Color> colour(0, 0xFFFFFF);
    std::vector<Color> out(static_cast<std::size_t>(w) * h);
    for (Color& c : out) c = colour(gen);
    return out;
}

// The canvas of the plain loops: w x h pixels with the Read and Set rules.
struct PlainCanvas {
    int w, h;
    std::vector<Color> px;
    Color read(int x, int y) const {
        if (x < 0 || x >= w || y < 0 || y >= h) return kNoPixel;
        return px[static_cast<std::size_t>(y) * w + x];
    }
    void set(int x, int y, Color c) {
        if (x < 0 || x >= w || y < 0 || y >= h) return;
        px[static_cast<std::size_t>(y) * w + x] = paintable(c);
    }
};

// The bar positions Avanza(row) takes for the given rows, in order, each
// change once (the headless side reports changes only).
std::vector<int> barPositions(const std::vector<int>& rows, int H) {
    std::vector<int> out;
    int last = 0;
    for (int row : rows) {
        const int v = std::clamp(static_cast<int>(std::floor(row * 400.0 / H)), 0, 400);
        if (v != last) out.push_back(v);
        last = v;
    }
    return out;
}

struct Outcome {
    std::vector<Color> pixels;
    std::uint64_t state;
    std::vector<int> bar;
};

// Runs the effect through the frame on a w x h picture with W x H as the
// working size (it may differ from the canvas's), from random state `state`.
Outcome runEffectOn(const char* procedure, Clock& clock, std::uint64_t state,
                    const std::vector<Color>& in, int w, int h, int W, int H) {
    TestProgram t(&clock);
    t.loadPixels(w, h, in);
    t.p().m.ImgWidth = static_cast<std::int16_t>(W);
    t.p().m.ImgHeight = static_cast<std::int16_t>(H);
    t.p().m.Valori.assign(kValoriSize, 0.0);
    t.p().rnd.setState(state);
    Outcome out;
    t.ui.onProgress = [&](int v) { out.bar.push_back(v); };
    runProcedure(t.p(), procedure);
    out.pixels = t.pixels();
    out.state = t.p().rnd.state();
    return out;
}

// --- Distorsione 1 ---------------------------------------------------------------

// The loops: even rows y up to H - 6, columns x up to W - 6; the point read
// from the live canvas, then dx and dy drawn, then painted at (x + dx,
// y + dy). The frame re-seeds first.
Outcome plainDisUno(const Clock& clock, std::uint64_t state, const std::vector<Color>& in, int w,
                    int h, int W, int H) {
    RandomSource rnd(state);
    rnd.reseed(clock.secondsSinceMidnight());
    PlainCanvas c{w, h, in};
    std::vector<int> rows;
    for (int y = 0; y <= H - 6; y += 2) {
        rows.push_back(y);
        for (int x = 0; x <= W - 6; ++x) {
            const Color colour = c.read(x, y);
            const int dx = static_cast<int>(rnd.next() * 5) + 1;
            const int dy = static_cast<int>(rnd.next() * 5) + 1;
            c.set(x + dx, y + dy, colour);
        }
    }
    return {c.px, rnd.state(), barPositions(rows, H)};
}

TEST(DisUno, EqualsThePlainLoops) {
    struct Case {
        int w, h;  // the canvas
        int W, H;  // the working size
    };
    const Case cases[] = {
        {7, 6, 7, 6},              // one row of two points
        {6, 9, 6, 9},              // one column
        {5, 40, 5, 40},            // no column: progress only
        {40, 5, 40, 5},            // no row
        {37, 29, 37, 29},          // odd sides
        {1001, 203, 1001, 203},    // helpers working the moves out
        {64, 50, 61, 47},          // working size inside a bigger canvas
        {30, 20, 33, 22},          // working size beyond the canvas: Read gives -1 there
        {2001, 1401, 2001, 1401},  // helpers, more chunks of moves than the ring holds
    };
    for (const Case& c : cases) {
        const auto in = randomPixels(c.w, c.h, static_cast<unsigned>(c.w * 31 + c.h));
        const bool big = c.w > 1000;
        for (std::uint64_t state :
             {std::uint64_t{1}, std::uint64_t{0xDEADBEEF12345678}, std::uint64_t{99}}) {
            if (big && state == 99) continue;
            SCOPED_TRACE(testing::Message()
                         << c.w << "x" << c.h << " as " << c.W << "x" << c.H << " state " << state);
            FixedClock clock(1234.5 + static_cast<double>(state % 7));
            const Outcome got = runEffectOn("DisUno_Click", clock, state, in, c.w, c.h, c.W, c.H);
            const Outcome want = plainDisUno(clock, state, in, c.w, c.h, c.W, c.H);
            EXPECT_TRUE(got.pixels == want.pixels);
            EXPECT_EQ(got.state, want.state);
            EXPECT_EQ(got.bar, want.bar);
        }
    }
}

// --- Distorsione 2 ---------------------------------------------------------------

// The loops: a capture of the picture, R drawn, then for every block (rows
// i, columns j in steps of R) a re-seeding, ox and oy drawn, and the cells
// of columns j..j+R and rows i..i+R (inside the picture) pasted column by
// column at the offset, clamped to the picture. The frame re-seeds first.
Outcome plainDisDue(const Clock& clock, std::uint64_t state, const std::vector<Color>& in, int w,
                    int h) {
    RandomSource rnd(state);
    rnd.reseed(clock.secondsSinceMidnight());
    const std::vector<Color> capture = in;
    PlainCanvas c{w, h, in};
    const int R = static_cast<int>(rnd.next() * 38) + 2;
    std::vector<int> rows;
    for (int i = 0; i <= (h - 1) - R / 2.0; i += R) {
        rows.push_back(i);
        for (int j = 0; j <= (w - 1) - R / 2.0; j += R) {
            rnd.reseed(clock.secondsSinceMidnight());
            const int ox = static_cast<int>(rnd.next() * 20) - 10;
            const int oy = static_cast<int>(rnd.next() * 20) - 10;
            for (int x = j; x <= j + R && x < w; ++x)
                for (int y = i; y <= i + R && y < h; ++y)
                    c.set(std::clamp(x + ox, 0, w - 1), std::clamp(y + oy, 0, h - 1),
                          capture[static_cast<std::size_t>(y) * w + x]);
        }
    }
    return {c.px, rnd.state(), barPositions(rows, h)};
}

// A random state from which, with the clock's first reading t, the block
// size drawn is R.
std::uint64_t stateForBlockSize(int R, double t) {
    for (std::uint64_t s = 1;; ++s) {
        RandomSource probe(s);
        probe.reseed(t);
        if (static_cast<int>(probe.next() * 38) + 2 == R) return s;
    }
}

TEST(DisDue, EqualsThePlainBlockByBlockPaste) {
    struct Case {
        int w, h, R;
    };
    const Case cases[] =
        {
            {1, 1, 2},      {2, 2, 2},       {3, 50, 2},    {50, 3, 5},
            {41, 41, 39},   {41, 41, 20},    {300, 211, 2}, {300, 211, 7},
            {211, 300, 13}, {1501, 1401, 2},  // more offsets than one chunk holds
        };
    for (const Case& c : cases) {
        const auto in = randomPixels(c.w, c.h, static_cast<unsigned>(c.w * 7 + c.h + c.R));
        for (double start : {100.25, 50000.5}) {
            if (c.w > 1000 && start > 1000) continue;
            SCOPED_TRACE(testing::Message()
                         << c.w << "x" << c.h << " R " << c.R << " from " << start);
            const std::uint64_t state = stateForBlockSize(c.R, start);
            TickingClock effectClock(start), plainClock(start);
            const Outcome got =
                runEffectOn("DisDue_Click", effectClock, state, in, c.w, c.h, c.w, c.h);
            const Outcome want = plainDisDue(plainClock, state, in, c.w, c.h);
            EXPECT_TRUE(got.pixels == want.pixels);
            EXPECT_EQ(got.state, want.state);
            EXPECT_EQ(got.bar, want.bar);
        }
    }
}

}  // namespace
}  // namespace zolvik
