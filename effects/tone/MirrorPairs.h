#pragma once

#include <algorithm>
#include <cstddef>

#include "pipeline/EffectRun.h"
#include "platform/Parallel.h"
#include "platform/PixelView.h"

namespace zolvik::effects {

// The live-canvas effects that combine a point with its mirror partner
// (Artistico 1-6, Empireo 1) scan the W x H picture row by row from the
// top, each row from the left, and at every point read the point and its
// partner and paint one of them. A mirror pairs the points off: each step
// touches only the two points of one pair, so pairs never see each other's
// paint. Each pair {u, v}, u the one scanned first, is stepped twice, at u
// and then at v, so its final colours are a function of its two colours
// before the run alone. `paintMirrorPairs` applies that function, given as
// `pair(u, v)` (both by reference, replaced by their final colours), to
// every pair at once: in whole rows that vectorise, the rows shared out
// between threads. A point that is its own partner is stepped once, reads
// itself twice and paints their difference, 0 (for every effect here).
enum class Mirror { HalfTurn, LeftRight, TopBottom };

namespace mirror_pairs {

// u[x] with v[x], or with v[n - 1 - x]: the partner segments of the
// mirrors. u and v never overlap.
template <class Pair>
void straight(Color* __restrict u, Color* __restrict v, int n, Pair pair) {
    for (int x = 0; x < n; ++x) pair(u[x], v[x]);
}
template <class Pair>
void reversed(Color* __restrict u, Color* __restrict v, int n, Pair pair) {
    for (int x = 0; x < n; ++x) pair(u[x], v[n - 1 - x]);
}

// Row y with its left-right partner points in the same row; the centre
// point of an odd row is its own partner.
template <class Pair>
void withinRow(Color* row, int W, Pair pair) {
    const int half = W / 2;
    reversed(row, row + (W - half), half, pair);
    if (W % 2 != 0) row[half] = 0;
}

}  // namespace mirror_pairs

// Avanza(y) for every pass y = 0 .. H - 1 in order, then the pairs painted.
// Returns false, having done nothing, when the picture is not wholly inside
// the canvas (reads outside give -1 and writes there paint nothing, which
// the pairing does not follow): the caller then runs its plain loop.
template <Mirror mirror, class Pair>
bool paintMirrorPairs(EffectRun& r, Pair pair) {
    const int W = r.W(), H = r.H();
    PixelView canvas(r.canvas);
    if (W > canvas.width() || H > canvas.height()) return false;
    for (int y = 0; y < H; ++y) r.avanza(y);
    if (W <= 0 || H <= 0) return true;
    using namespace mirror_pairs;
    // Work units: for the left-right mirror every row; for the others the
    // rows of the upper half (each with its partner row H - 1 - y) and the
    // middle row of an odd height.
    const int units = mirror == Mirror::LeftRight ? H : (H + 1) / 2;
    parallelFor(static_cast<std::size_t>(units), 32, [&](std::size_t begin, std::size_t end) {
        for (int y = static_cast<int>(begin); y < static_cast<int>(end); ++y) {
            Color* row = canvas.rowInside(y);
            const int py = H - 1 - y;
            if (mirror == Mirror::LeftRight) {
                withinRow(row, W, pair);
            } else if (y != py) {
                Color* partner = canvas.rowInside(py);
                if (mirror == Mirror::HalfTurn)
                    reversed(row, partner, W, pair);
                else
                    straight(row, partner, W, pair);
            } else if (mirror == Mirror::HalfTurn) {
                // The middle row's half turn is its left-right mirror.
                withinRow(row, W, pair);
            } else {
                std::fill(row, row + W, 0);  // every point is its own partner
            }
        }
    });
    return true;
}

}  // namespace zolvik::effects
