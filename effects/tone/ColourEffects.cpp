#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <vector>

#include "effects/tone/DumpPaint.h"
#include "effects/tone/Tone.h"
#include "pipeline/EffectRun.h"
#include "platform/Parallel.h"
#include "platform/PixelView.h"

namespace zolvik::effects {

// The three take their parameter V from Valori(ParamIndex).

// Lowers every packed colour number by 1000 x V; the borrows between the
// channels recolour the picture. Negative numbers go to the canvas as they
// are.
void Colorazione(EffectRun& r) {
    const double shift = 1000.0 * r.value();
    paintFromDump(r, [shift](double v) { return v - shift; });
}

// Scatters colour-shifted miniatures of the captured picture over it. Each
// row pass re-seeds the random source and makes a copy with a chance of 1 in
// M; a copy takes every S-th pixel of every S-th row (including the
// capture's extra column and row, where S divides the size) and lowers each
// packed number by d.
//
// The copies only read PixelArray, which the run does not change, and only
// write the canvas, later copies over earlier ones. So the passes (their
// re-seeding, Avanza and draws) run first, in order, and note the copies;
// then bands of canvas rows are painted on several threads, each band
// taking every copy's rows that fall in it, in pass order. The strided
// reads of the capture are the cost; the threads take the bands one after
// another from a shared counter, as the copies cover some bands much more
// than others.
void ColorRnd(EffectRun& r) {
    const int W = r.W(), H = r.H();
    PixelGrid& grid = r.pixelArray();
    const double M = 57.0 - std::floor(r.value() / 200.0);
    struct Miniature {
        int x0, y0, S;
        Color d;
    };
    std::vector<Miniature> copies;
    for (int y = 0; y <= H; ++y) {
        r.reseed();
        r.avanza(y);
        const double k = std::floor(M * r.rnd()) + 1.0;
        const int S = static_cast<int>(std::floor(r.rnd() * 15.0)) + 3;
        if (k != 2.0) continue;
        const int x0 = static_cast<int>(std::floor(r.rnd() * W / 1.5)) + 1;
        const int y0 = static_cast<int>(std::floor(r.rnd() * H / 1.5)) + 1;
        const Color d = static_cast<Color>(std::floor(r.rnd() * 2000000.0));
        copies.push_back({x0, y0, S, d});
    }
    if (copies.empty() || W < 0) return;

    PixelView canvas(r.canvas);
    const int cw = canvas.width(), ch = canvas.height();
    // Copy row J = 0, S, ... (up to H) lands on canvas row y0 + 1 + J / S, its
    // point I = 0, S, ... (up to W) on column x0 + 1 + I / S; x0 and y0 are at
    // least 1, and what lands beyond the canvas's right or bottom edge is not
    // painted.
    const auto rowsOf = [H](const Miniature& c) { return H / c.S + 1; };
    const auto pointsOf = [W, cw](const Miniature& c) {
        return std::min(W / c.S + 1, cw - 1 - c.x0);
    };
    constexpr int kBand = 16;
    const int bands = (ch + kBand - 1) / kBand;
    std::atomic<int> nextBand{0};
    const auto paintBands = [&](std::size_t, std::size_t) {
        for (int b = nextBand++; b < bands; b = nextBand++) {
            const int b0 = b * kBand, b1 = std::min(ch, b0 + kBand);
            for (const Miniature& c : copies) {
                const int points = pointsOf(c);
                if (points <= 0) continue;
                const int top = c.y0 + 1;
                const int t0 = std::max(0, b0 - top), t1 = std::min(rowsOf(c), b1 - top);
                const Color d = c.d;
                const int S = c.S;
                for (int t = t0; t < t1; ++t) {
                    Color* out = canvas.rowInside(top + t) + (c.x0 + 1);
                    const Color* source = &grid.at(0, t * S);
                    for (int i = 0; i < points; ++i) out[i] = paintable(source[i * S] - d);
                }
            }
        }
    };
    // Small jobs stay on one thread.
    std::size_t painted = 0;
    for (const Miniature& c : copies)
        painted += static_cast<std::size_t>(std::max(0, pointsOf(c))) *
                   static_cast<std::size_t>(std::max(0, std::min(rowsOf(c), ch - 1 - c.y0)));
    parallelFor(std::min<std::size_t>(8, painted / 65536 + 1), 1, paintBands);
}

// Re-samples every row with a step that grows from row to row, writing it
// into its own row and into the mirrored row H - Y. One draw, without
// re-seeding, sets the growth G.
void Forbici(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const PixelGrid& grid = r.pixelArray();
    const double V = r.value();
    double P = V;
    if (P < 200.0) P = V + 200.0;
    const double G = (51.0 - std::floor(P / 200.0)) * r.rnd() / 200.0;
    PixelView canvas(r.canvas);
    double step = 0.0;
    for (int y = 0; y <= H; ++y) {
        r.avanza(y);
        double xx = 0.0;
        step += G;
        for (int x = 0; x <= W; ++x) {
            xx += step;
            if (xx > W) break;
            // With a hand-edited V beyond 10399, G is negative and the
            // sample point leaves the capture on the left: no pixel there.
            const Color c = grid.get(roundColour(xx), y);
            canvas.set(x, y, c);
            canvas.set(x, H - y, c);
        }
    }
}

}  // namespace zolvik::effects
