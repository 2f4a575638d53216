#include <algorithm>
#include <cmath>
#include <cstddef>

#include "effects/mosaic/Mosaic.h"
#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// The row pass copies whole rows of the canvas into a grid, the column pass
// copies single cells along every row; both follow the index sequence of
// multiStepSources, which is the same for every column (row), so it is
// worked out once per pass. Both passes read everything before the paint
// pass starts, and the paint pass copies the grid back onto the picture.
// Below 6 rows (columns) the pass would never end: such a picture is left
// as it is.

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
void rowPass(EffectRun& r, const std::vector<int>& sources, PixelGrid& target) {
    const int W = r.W(), H = r.H();
    const auto copyRow = [&](int from, int to) {
        for (int i = 0; i < W; ++i) target.at(i, to) = r.canvas.readPixel(i, from);
    };
    const int n = std::min(static_cast<int>(sources.size()), H);
    for (int t = 0; t < n; ++t) copyRow(sources[static_cast<std::size_t>(t)], t);
    if (static_cast<int>(sources.size()) > H) copyRow(sources.back(), H);
}

// Column pass over rows 0 .. H - 1: cell (q, row) takes source column
// sources[q] of the same row; column W keeps the last surplus value.
template <class Source>
void columnPass(int W, int H, const std::vector<int>& sources, Source source, PixelGrid& target) {
    const int n = std::min(static_cast<int>(sources.size()), W);
    const bool surplus = static_cast<int>(sources.size()) > W;
    for (int row = 0; row < H; ++row) {
        for (int q = 0; q < n; ++q)
            target.at(q, row) = source(sources[static_cast<std::size_t>(q)], row);
        if (surplus) target.at(W, row) = source(sources.back(), row);
    }
}

void paintPass(EffectRun& r, const PixelGrid& grid) {
    const int W = r.W(), H = r.H();
    for (int y = 0; y < H; ++y) {
        r.avanza(y);
        for (int x = 0; x < W; ++x) r.canvas.setPixel(x, y, grid.at(x, y));
    }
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
    const Canvas& canvas = r.canvas;
    columnPass(
        r.W(), r.H(), columns, [&](int x, int y) { return canvas.readPixel(x, y); }, grid);
    r.showProgress();
    paintPass(r, grid);
}

void MultiFotoStep(EffectRun& r) {
    const std::vector<int> rows = multiStepSources(r.H(), kRowDivisor);
    const std::vector<int> columns = multiStepSources(r.W(), kColumnDivisor);
    if (rows.empty() || columns.empty()) return;  // either side below 6
    PixelGrid& first = r.pixelArray();
    PixelGrid& second = r.pixelArray2();
    rowPass(r, rows, first);
    columnPass(
        r.W(), r.H(), columns, [&](int x, int y) { return first.at(x, y); }, second);
    r.showProgress();
    paintPass(r, second);
}

}  // namespace zolvik::effects
