#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/tone/DumpPaint.h"
#include "effects/tone/GlassPoints.h"
#include "effects/tone/Tone.h"
#include "pipeline/EffectRun.h"
#include "platform/PixelView.h"

namespace zolvik::effects {

namespace {

// Values a part of Vetro's points loop takes at least: its points cost two
// divisions each, so parts are smaller than painting parts.
constexpr std::size_t kPointGrain = std::size_t{1} << 13;

// A block of Vetro's dump rows: the pixel each value paints, and the
// canvas rows each dump row paints into.
struct GlassBlock {
    std::size_t perRow = 0;
    std::vector<std::int16_t> column, row;  // per value; row -1: paints nothing
    std::vector<int> low, high;             // per dump row; high < low: none

    void resize(std::size_t rows) {
        column.resize(rows * perRow);
        row.resize(rows * perRow);
        low.resize(rows);
        high.resize(rows);
    }

    // Block row k, dump row y with values v: the first W are pixels, the
    // extra column (-1) is none, and its tiny negative shift must not pull
    // it into the picture. `pixels` is false for the dump's extra row.
    void points(const PixelView& canvas, std::size_t k, const Color* v, int W, int y, double F,
                bool pixels) {
        std::int16_t* const c = column.data() + k * perRow;
        std::int16_t* const t = row.data() + k * perRow;
        const int n = pixels ? W : 0;
        glassPoints(canvas, v, n, y, F, c, t);
        std::fill(t + std::max(n, 0), t + perRow, std::int16_t{-1});
        // Rows taken as unsigned: -1 (none) is above every row.
        unsigned first = 0xFFFFu;
        int last = -1;
        for (int x = 0; x < n; ++x) {
            first = std::min(first, static_cast<unsigned>(static_cast<std::uint16_t>(t[x])));
            last = std::max(last, static_cast<int>(t[x]));
        }
        low[k] = first == 0xFFFFu ? INT_MAX : static_cast<int>(first);
        high[k] = last;
    }

    // Paints the values of the block's `rows` rows that land in canvas rows
    // t0 .. t1 - 1, in the loops' order.
    void paint(PixelView& canvas, const Color* values, std::size_t rows, int t0, int t1) const {
        // Local copies: the stores into the canvas could otherwise alias them.
        Color* const band = canvas.rowInside(t0);
        const auto w = static_cast<std::size_t>(canvas.width());
        const auto bandRows = static_cast<unsigned>(t1 - t0);
        const std::int16_t* const rowOf = row.data();
        const std::int16_t* const columnOf = column.data();
        for (std::size_t k = 0; k < rows; ++k) {
            if (high[k] < t0 || low[k] >= t1) continue;
            for (std::size_t i = k * perRow; i < (k + 1) * perRow; ++i) {
                // Row -1 (none) is far beyond the band as unsigned.
                const auto r = static_cast<unsigned>(rowOf[i] - t0);
                if (r < bandRows)
                    band[r * w + static_cast<std::size_t>(columnOf[i])] = paintable(values[i]);
            }
        }
    }
};

}  // namespace

// Both read the full dump in file order (X 0..W, Y 0..H) and take their
// parameter V from Valori(ParamIndex).

// A negative of the whole packed colour number: the borrows between the
// channels shift the hues, and V shifts the result further. The painted
// number is handed to the canvas as it is, also above 16777215.
void Negativo(EffectRun& r) {
    const double base = 16800000.0 + 20.0 * r.value();
    paintFromDump(r, [base](double v) { return base - v; });
}

// Glass: every pixel moves down and to the right along the diagonal by a
// distance proportional to its own packed colour number. The canvas is not
// cleared; where several pixels land on one point the last one painted wins.
//
// The rows are taken in blocks: while the next block's dump values are
// read, the point of every value of a block is worked out on several
// threads, and the points are then painted on several threads, each owning
// a band of canvas rows and painting into it in the loops' order (so the
// last one still wins). Blocks are painted one after another, in order.
void Vetro(EffectRun& r) {
    const int W = r.W(), H = r.H();
    PixelView canvas(r.canvas);
    double V = r.value();
    // The slider stops at 10000; a hand-edited value at or beyond 12010
    // would divide by zero or shift the other way.
    if (V >= 12010.0) V = 12000.0;
    const double F = 0.4 * (12010.0 - V);
    const std::size_t perRow = W >= 0 ? static_cast<std::size_t>(W) + 1 : 0;
    GlassBlock block;
    block.perRow = perRow;
    const std::size_t pointRows = rowsFor(kPointGrain, perRow);
    r.readDumpRows(H + 1, perRow, [&](int y0, int rows, const Color* values) {
        const auto n = static_cast<std::size_t>(rows);
        block.resize(n);
        r.parallelFor(n, pointRows, [&](std::size_t k0, std::size_t k1) {
            for (std::size_t k = k0; k < k1; ++k) {
                const int y = y0 + static_cast<int>(k);
                block.points(canvas, k, values + k * perRow, W, y, F, y < H);
            }
        });
        const int first = *std::min_element(block.low.begin(), block.low.end());
        const int last = *std::max_element(block.high.begin(), block.high.end());
        if (last < first) return;
        r.parallelFor(static_cast<std::size_t>(last - first) + 1, 16,
                      [&](std::size_t b0, std::size_t b1) {
                          block.paint(canvas, values, n, first + static_cast<int>(b0),
                                      first + static_cast<int>(b1));
                      });
    });
}

}  // namespace zolvik::effects
