#include <algorithm>
#include <cmath>
#include <cstddef>

#include "effects/geometric/RowBands.h"
#include "effects/mosaic/Mosaic.h"
#include "pipeline/EffectRun.h"
#include "platform/Canvas.h"

namespace zolvik::effects {

// The row pass copies whole rows of the canvas into a grid, the column pass
// copies single cells along every row; both follow the index sequence of
// multiStepSources, which is the same for every column (row), so it is
// worked out once per pass. Both passes read everything before the paint
// pass starts, and the paint pass copies the grid back onto the picture.
// Below 6 rows (columns) the pass would never end: such a picture is left
// as it is.
//
// Every pass is split into bands of rows on several threads
// (forRowBands): a grid row of the row or column pass is written once,
// from the canvas (or the first grid) that the pass only reads, and a
// canvas row of the paint pass only from its own grid row. The paint
// pass's Avanza calls, one per row, all come first, in order.

std::vector<int> multiStepSources(int n, double divisor) {
    std::vector<int> sources;
    const int period = static_cast<int>(std::floor(n / divisor));
    if (period < 1) return sources;
    int a = 0, step = 1, count = 0, change = 1;
    for (;;) {
        sources.push_back(a);
        if (++count == period) {
            count = 0;
            step += change;
        }
        a += step;
        if (a < 0) break;
        if (a > n - 1) {
            count = 0;
            change = -1;
            a = 0;
        }
    }
    return sources;
}

namespace {

// Row pass: grid row t takes canvas row sources[t] (columns 0 .. W - 1); the
// surplus iterations all land in row H, which keeps the last one.
void copyCanvasRow(EffectRun& r, int from, PixelGrid& target, int to) {
    std::copy_n(PixelView(r.canvas).rowInside(from), r.W(), target.row(to));
}

void rowPass(EffectRun& r, const std::vector<int>& sources, PixelGrid& target) {
    const int H = r.H();
    const int n = std::min(static_cast<int>(sources.size()), H);
    forRowBands(0, n, r.W(), [&](int t0, int t1) {
        for (int t = t0; t < t1; ++t)
            copyCanvasRow(r, sources[static_cast<std::size_t>(t)], target, t);
    });
    if (static_cast<int>(sources.size()) > H) copyCanvasRow(r, sources.back(), target, H);
}

// The first n entries of a pass's sequence as runs of constant step: target
// cells t .. t + length - 1 take source cells source, source + step, ...
struct StepRun {
    int target, source, step, length;
};

std::vector<StepRun> stepRuns(const std::vector<int>& sources, int n) {
    std::vector<StepRun> out;
    const auto at = [&](int i) { return sources[static_cast<std::size_t>(i)]; };
    for (int t = 0; t < n;) {
        int length = 1, step = 1;
        if (t + 1 < n && at(t + 1) > at(t)) {
            step = at(t + 1) - at(t);
            while (t + length < n && at(t + length) - at(t + length - 1) == step) ++length;
        }
        out.push_back({t, at(t), step, length});
        t += length;
    }
    return out;
}

template <int Step>
void copyStrided(const Color* in, Color* out, int length) {
    for (int i = 0; i < length; ++i) out[i] = in[i * Step];
}

// Steps above 2 as plain scalar copies: vectorising them means assembling
// each vector from single loads through memory, which stalls on store
// forwarding and runs slower than the loads and stores themselves.
#if defined(__clang__)
void copyStridedScalar(const Color* in, Color* out, int step, int length) {
#pragma clang loop vectorize(disable)
    for (int i = 0; i < length; ++i) out[i] = in[i * step];
}
#else
__attribute__((optimize("no-tree-vectorize"))) void copyStridedScalar(const Color* in, Color* out,
                                                                      int step, int length) {
    for (int i = 0; i < length; ++i) out[i] = in[i * step];
}
#endif

void copyRun(const Color* in, Color* out, const StepRun& run) {
    in += run.source;
    out += run.target;
    switch (run.step) {
        case 1:
            std::copy_n(in, run.length, out);
            break;
        case 2:
            copyStrided<2>(in, out, run.length);
            break;
        default:
            copyStridedScalar(in, out, run.step, run.length);
    }
}

// Column pass, one row at a time: cell q of the target row takes source
// column sources[q] of the same row; cell W keeps the last surplus value.
class ColumnPass {
  public:
    ColumnPass(int W, const std::vector<int>& sources)
        : W_(W),
          surplus_(static_cast<int>(sources.size()) > W),
          last_(sources.back()),
          runs_(stepRuns(sources, std::min(static_cast<int>(sources.size()), W))) {}

    void apply(const Color* in, Color* out) const {
        for (const StepRun& run : runs_) copyRun(in, out, run);
        if (surplus_) out[W_] = in[last_];
    }

  private:
    int W_;
    bool surplus_;
    int last_;
    std::vector<StepRun> runs_;
};

void paintPass(EffectRun& r, const PixelGrid& grid) {
    const int W = r.W(), H = r.H();
    for (int y = 0; y < H; ++y) r.avanza(y);
    const PixelView view(r.canvas);
    forRowBands(0, H, W, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const Color* in = grid.row(y);
            Color* out = view.rowInside(y);
            for (int x = 0; x < W; ++x) out[x] = paintable(in[x]);
        }
    });
}

}  // namespace

void Orizstep_Click(EffectRun& r) {
    const std::vector<int> rows = multiStepSources(r.H(), kRowDivisor);
    if (rows.empty()) return;  // fewer than 6 rows
    PixelGrid& grid = r.pixelArray();
    rowPass(r, rows, grid);
    r.showProgress();
    paintPass(r, grid);
}

void Vertstep_Click(EffectRun& r) {
    const std::vector<int> columns = multiStepSources(r.W(), kColumnDivisor);
    if (columns.empty()) return;  // fewer than 6 columns
    PixelGrid& grid = r.pixelArray();
    const ColumnPass pass(r.W(), columns);
    const PixelView view(r.canvas);
    forRowBands(0, r.H(), r.W(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) pass.apply(view.rowInside(y), grid.row(y));
    });
    r.showProgress();
    paintPass(r, grid);
}

void MultiFotoStep(EffectRun& r) {
    const std::vector<int> rows = multiStepSources(r.H(), kRowDivisor);
    const std::vector<int> columns = multiStepSources(r.W(), kColumnDivisor);
    if (rows.empty() || columns.empty()) return;  // either side below 6
    PixelGrid& first = r.pixelArray();
    PixelGrid& second = r.pixelArray2();
    // The row pass and the column pass row by row: the column pass reads only
    // rows 0 .. H - 1 of the first grid, each of which the row pass writes
    // once, so each row is passed on while it is still at hand, by the band
    // that wrote it.
    const int H = r.H();
    const ColumnPass pass(r.W(), columns);
    const int n = std::min(static_cast<int>(rows.size()), H);
    forRowBands(0, H, r.W(), [&](int t0, int t1) {
        for (int t = t0; t < t1; ++t) {
            if (t < n) copyCanvasRow(r, rows[static_cast<std::size_t>(t)], first, t);
            pass.apply(first.row(t), second.row(t));
        }
    });
    if (static_cast<int>(rows.size()) > H) copyCanvasRow(r, rows.back(), first, H);
    r.showProgress();
    paintPass(r, second);
}

}  // namespace zolvik::effects
