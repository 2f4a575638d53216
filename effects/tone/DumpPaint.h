#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "pipeline/EffectRun.h"
#include "platform/PixelView.h"

namespace zolvik::effects {

// Rows of `perRow` values that make a part of at least `grain` values.
inline std::size_t rowsFor(std::size_t grain, std::size_t perRow) {
    return std::max<std::size_t>(1, grain / std::max<std::size_t>(perRow, 1));
}

// Values (pixels) a part of a painting loop takes at least: fewer cost less
// than handing them to a thread.
inline constexpr std::size_t kPaintGrain = std::size_t{1} << 14;

// Reads the full dump (X 0..W, Y 0..H) and paints every point with
// Round(f(value)), handed to the canvas as it is; `f` must be monotonic (it
// is a shift of the value or of its negative). The dump's extra column lies
// past the canvas and paints nothing. Each block of rows is painted on
// several threads while the next one is read; every pixel takes only its own
// value.
template <class F>
void paintFromDump(EffectRun& r, F f) {
    const int W = r.W(), H = r.H();
    PixelView canvas(r.canvas);
    const std::size_t perRow = W >= 0 ? static_cast<std::size_t>(W) + 1 : 0;
    const int inside = std::min(W + 1, canvas.width());
    const std::size_t grain = rowsFor(kPaintGrain, perRow);
    r.readDumpRows(H + 1, perRow, [&](int y0, int rows, const Color* values) {
        r.parallelFor(static_cast<std::size_t>(rows), grain, [&](std::size_t k0, std::size_t k1) {
            for (std::size_t k = k0; k < k1; ++k) {
                Color* const row = canvas.row(y0 + static_cast<int>(k));
                if (!row || inside <= 0) continue;
                const Color* const v = values + k * perRow;
                // f is monotonic: when it takes the row's smallest and
                // largest values into the 32-bit range, it takes every value
                // there, and the rounding needs no range test.
                Color lo = v[0], hi = v[0];
                for (int x = 1; x < inside; ++x) {
                    lo = std::min(lo, v[x]);
                    hi = std::max(hi, v[x]);
                }
                if (std::fabs(f(lo)) < 2147483647.0 && std::fabs(f(hi)) < 2147483647.0) {
                    for (int x = 0; x < inside; ++x) row[x] = paintable(roundInRange(f(v[x])));
                } else {
                    for (int x = 0; x < inside; ++x) row[x] = paintable(roundColour(f(v[x])));
                }
            }
        });
    });
}

}  // namespace zolvik::effects
