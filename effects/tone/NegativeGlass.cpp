#include <algorithm>
#include <climits>
#include <vector>

#include "effects/tone/Tone.h"
#include "pipeline/EffectRun.h"
#include "platform/Parallel.h"
#include "platform/PixelView.h"

namespace zolvik::effects {

// Both read the full dump in file order (X 0..W, Y 0..H) and take their
// parameter V from Valori(ParamIndex).

// A negative of the whole packed colour number: the borrows between the
// channels shift the hues, and V shifts the result further. The painted
// number is handed to the canvas as it is, also above 16777215.
void Negativo(EffectRun& r) {
    const int W = r.W(), H = r.H();
    PixelView canvas(r.canvas);
    const double base = 16800000.0 + 20.0 * r.value();
    // A row of the dump at a time, read after the row's progress update.
    std::vector<Color> values(W >= 0 ? static_cast<std::size_t>(W) + 1 : 0);
    for (int y = 0; y <= H; ++y) {
        r.avanza(y);
        r.readDump(values.data(), values.size());
        for (int x = 0; x <= W; ++x)
            canvas.set(x, y, roundColour(base - values[static_cast<std::size_t>(x)]));
    }
}

// Glass: every pixel moves down and to the right along the diagonal by a
// distance proportional to its own packed colour number. The canvas is not
// cleared; where several pixels land on one point the last one painted wins.
//
// The rows are taken in blocks: the block's dump values are read, the point
// of every value is worked out on several threads, and the points are then
// painted on several threads, each thread owning a band of canvas rows and
// painting into it in the loops' order (so the last one still wins).
void Vetro(EffectRun& r) {
    const int W = r.W(), H = r.H();
    PixelView canvas(r.canvas);
    double V = r.value();
    // The slider stops at 10000; a hand-edited value at or beyond 12010
    // would divide by zero or shift the other way.
    if (V >= 12010.0) V = 12000.0;
    const double F = 0.4 * (12010.0 - V);
    const std::size_t perRow = W >= 0 ? static_cast<std::size_t>(W) + 1 : 0;
    const int blockRows = static_cast<int>(
        std::max<std::size_t>(1, (std::size_t{1} << 20) / std::max<std::size_t>(perRow, 1)));
    constexpr std::ptrdiff_t kNowhere = -1;
    std::vector<Color> values;
    std::vector<std::ptrdiff_t> target;  // canvas index of each value, or kNowhere
    std::vector<int> lowRow, highRow;    // canvas rows a block row paints into
    for (int y0 = 0; y0 <= H; y0 += blockRows) {
        const int rows = std::min(blockRows, H + 1 - y0);
        for (int y = y0; y < y0 + rows; ++y) r.avanza(y);
        const std::size_t n = static_cast<std::size_t>(rows) * perRow;
        values.resize(n);
        target.resize(n);
        lowRow.assign(static_cast<std::size_t>(rows), INT_MAX);
        highRow.assign(static_cast<std::size_t>(rows), -1);
        r.readDump(values.data(), n);
        parallelFor(static_cast<std::size_t>(rows), 16, [&](std::size_t k0, std::size_t k1) {
            // The two coordinates of a row's points first, in a plain loop
            // that vectorises; then which pixel each one paints.
            std::vector<float> px(perRow), py(perRow);
            for (std::size_t k = k0; k < k1; ++k) {
                const int y = y0 + static_cast<int>(k);
                const Color* v = values.data() + k * perRow;
                std::ptrdiff_t* t = target.data() + k * perRow;
                std::fill(t, t + perRow, kNowhere);
                // The dump's extra column and row (-1) are no pixels: their
                // tiny negative shift must not pull them into the picture.
                if (y == H || W <= 0) continue;
                for (int x = 0; x < W; ++x) {
                    const double d = (v[x] / F) / 1000.0;
                    px[static_cast<std::size_t>(x)] = static_cast<float>(x + d);
                    py[static_cast<std::size_t>(x)] = static_cast<float>(y + d);
                }
                int low = INT_MAX, high = -1;
                for (int x = 0; x < W; ++x) {
                    int ix, iy;
                    if (!canvas.pointAt(px[static_cast<std::size_t>(x)],
                                        py[static_cast<std::size_t>(x)], ix, iy))
                        continue;
                    t[x] = static_cast<std::ptrdiff_t>(iy) * canvas.width() + ix;
                    low = std::min(low, iy);
                    high = std::max(high, iy);
                }
                lowRow[k] = low;
                highRow[k] = high;
            }
        });
        const int first = *std::min_element(lowRow.begin(), lowRow.end());
        const int last = *std::max_element(highRow.begin(), highRow.end());
        if (last < first) continue;
        parallelFor(
            static_cast<std::size_t>(last - first) + 1, 16, [&](std::size_t b0, std::size_t b1) {
                const int t0 = first + static_cast<int>(b0);
                const int t1 = first + static_cast<int>(b1);  // rows t0 .. t1 - 1
                Color* const band = canvas.row(t0);
                const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(t0) * canvas.width();
                const std::ptrdiff_t to = static_cast<std::ptrdiff_t>(t1) * canvas.width();
                for (std::size_t k = 0; k < static_cast<std::size_t>(rows); ++k) {
                    if (highRow[k] < t0 || lowRow[k] >= t1) continue;
                    for (std::size_t i = k * perRow; i < (k + 1) * perRow; ++i)
                        if (target[i] >= from && target[i] < to)
                            band[target[i] - from] = paintable(values[i]);
                }
            });
    }
}

}  // namespace zolvik::effects
