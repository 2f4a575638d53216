#include <algorithm>
#include <cmath>
#include <cstddef>

#include "effects/mosaic/Mosaic.h"
#include "pipeline/EffectRun.h"
#include "platform/Canvas.h"

namespace zolvik::effects {

// Both effects find the random source re-seeded by the frame and draw from
// it in a fixed order, so a given random state always gives the same
// picture.

namespace {

int intOf(double v) {
    return static_cast<int>(std::floor(v));
}

}  // namespace

std::vector<int> miniRndSamples(int size, int step) {
    std::vector<int> samples;
    for (int v = 0; v <= size - 2; v += step) samples.push_back(v);
    return samples;
}

int miniRndCorner(int size, float r) {
    // Single precision throughout: every operation is done exactly in double
    // and rounded to float once, which gives the float operation's own
    // result (double holds more than twice float's digits) and cannot be
    // fused into a multiply-add.
    const float product = static_cast<float>(static_cast<double>(size) * static_cast<double>(r));
    const float sum = static_cast<float>(static_cast<double>(product) + 40.0);
    return static_cast<int>(std::floor(sum)) - 40;
}

// Shrinks the picture by SX x SY into PixelArray (the last column and row
// are never sampled), then scatters N copies of it, each cut off at the
// right and bottom edges, later copies over earlier ones. The frame has
// shown the progress window already; it advances during the sampling only,
// and the canvas caption is left alone.
void MiniRnd_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const int SX = intOf(r.rnd() * 4) + 2;
    const int SY = intOf(r.rnd() * 4) + 2;
    PixelGrid& grid = r.pixelArray();
    const std::vector<int> xs = miniRndSamples(W, SX);
    const std::vector<int> ys = miniRndSamples(H, SY);
    int b = 0;
    const int columns = static_cast<int>(xs.size());
    // Row y, columns 0, SX, 2 SX, ... (all below W - 1) into grid row b.
    for (const int y : ys) {
        r.avanza(y);
        const Color* in = PixelView(r.canvas).rowInside(y);
        Color* out = grid.row(b);
        for (int i = 0; i < columns; ++i) out[i] = in[i * SX];
        ++b;
    }
    const int a = ys.empty() ? 0 : columns;
    const int N = intOf(r.rnd() * 25) + 15 + SX + SY;
    for (int k = 1; k <= N; ++k) {
        const int x0 = miniRndCorner(W, r.rndFloat());
        const int y0 = miniRndCorner(H, r.rndFloat());
        // Row j of the copy covers columns x0 .. x0 + a - 1, cut at W - 1.
        const int length = std::min(a, W - x0);
        for (int j = 0; j < b && y0 + j <= H - 1 && length > 0; ++j) {
            const Color* in = grid.row(j);
            Color* out = PixelView(r.canvas).rowInside(y0 + j) + x0;
            for (int i = 0; i < length; ++i) out[i] = paintable(in[i]);
        }
    }
}

std::vector<int> deformSamples(int size, int period, int largestStep) {
    std::vector<int> samples;
    int src = 0, step = 1, count = 0;
    for (;;) {
        samples.push_back(src);
        if (++count == period) {
            count = 0;
            ++step;
        }
        src += step;
        if (src > size - 1) break;
        if (step > largestStep) {
            count = 0;
            step = 1;
        }
    }
    return samples;
}

std::vector<int> deformReadIndices(int length, double factor, int count) {
    std::vector<int> indices;
    double u = 0;
    for (int i = 0; i < length; ++i) {
        const int nearest = static_cast<int>(std::nearbyint(u));
        // Sample `count` was never filled by this run: its neighbour stands in.
        indices.push_back(nearest == count ? count - 1 : nearest);
        u += factor;
        if (u > count) break;
    }
    return indices;
}

// Samples the picture with randomly cycling steps into PixelArray (every
// row takes the same columns), then stretches the NX x NY samples evenly
// back over the picture. When the sampling kept all but at most one column
// or row, the stretch divisor GX (GY) is not positive: the draws and the
// sampling have happened, and the picture is left as it is.
void MulStepRnd_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const int PX = intOf(r.rnd() * 20) + 15;
    const int PY = intOf(r.rnd() * 20) + 10;
    const int QX = intOf(2 * r.rnd()) + 2;
    const int QY = intOf(2 * r.rnd()) + 2;
    const std::vector<int> columns = deformSamples(W, PX, QX);
    const std::vector<int> rows = deformSamples(H, PY, QY);
    const int NX = static_cast<int>(columns.size());
    const int NY = static_cast<int>(rows.size());
    PixelGrid& grid = r.pixelArray();
    // Every sampled index is a pixel of the canvas (at least 0, below W and H,
    // or 0 on an axis the even-size step brought down to 0).
    for (int dy = 0; dy < NY; ++dy) {
        const Color* in = PixelView(r.canvas).rowInside(rows[static_cast<std::size_t>(dy)]);
        Color* out = grid.row(dy);
        for (int dx = 0; dx < NX; ++dx) out[dx] = in[columns[static_cast<std::size_t>(dx)]];
    }
    const double GX = (W - 1) - NX;
    const double GY = (H - 1) - NY;
    if (GX <= 0 || GY <= 0) return;
    const double FX = ((W - 1) / GX) / 4.7;
    const double FY = ((H - 1) / GY) / 4.5;
    r.showProgress();
    const std::vector<int> us = deformReadIndices(W, FX, NX);
    const std::vector<int> vs = deformReadIndices(H, FY, NY);
    const int* u = us.data();
    const int length = static_cast<int>(us.size());          // at most W
    for (int y = 0; y < static_cast<int>(vs.size()); ++y) {  // at most H rows
        r.avanza(y);
        const Color* in = grid.row(vs[static_cast<std::size_t>(y)]);
        Color* out = PixelView(r.canvas).rowInside(y);
        for (int x = 0; x < length; ++x) out[x] = paintable(in[u[x]]);
    }
}

}  // namespace zolvik::effects
