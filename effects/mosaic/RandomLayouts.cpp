#include <algorithm>
#include <cmath>
#include <cstddef>

#include "effects/geometric/RowBands.h"
#include "effects/mosaic/Mosaic.h"
#include "pipeline/EffectRun.h"
#include "platform/Canvas.h"

namespace zolvik::effects {

// Both effects find the random source re-seeded by the frame and draw from
// it in a fixed order, so a given random state always gives the same
// picture. Their passes are split into bands of rows on several threads
// (forRowBands), each band writing only its own rows of the grid or the
// canvas; the draws are all made on the calling thread, in the loops'
// order, before the painting, and the Avanza calls of a pass come first.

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
//
// The corners of all copies are drawn first, in order; then every band of
// canvas rows paints the part of each copy that falls in it, copy after
// copy, so each pixel still ends with the last copy that covers it.
void MiniRnd_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const int SX = intOf(r.rnd() * 4) + 2;
    const int SY = intOf(r.rnd() * 4) + 2;
    PixelGrid& grid = r.pixelArray();
    const std::vector<int> xs = miniRndSamples(W, SX);
    const std::vector<int> ys = miniRndSamples(H, SY);
    const int columns = static_cast<int>(xs.size());
    const int b = static_cast<int>(ys.size());
    const PixelView view(r.canvas);
    // Row ys[j], columns 0, SX, 2 SX, ... (all below W - 1) into grid row j.
    for (const int y : ys) r.avanza(y);
    forRowBands(0, b, columns, [&](int j0, int j1) {
        for (int j = j0; j < j1; ++j) {
            const Color* in = view.rowInside(ys[static_cast<std::size_t>(j)]);
            Color* out = grid.row(j);
            for (int i = 0; i < columns; ++i) out[i] = in[i * SX];
        }
    });
    const int a = ys.empty() ? 0 : columns;
    const int N = intOf(r.rnd() * 25) + 15 + SX + SY;
    struct Corner {
        int x0, y0;
    };
    std::vector<Corner> corners(static_cast<std::size_t>(N));
    for (Corner& c : corners) {
        c.x0 = miniRndCorner(W, r.rndFloat());
        c.y0 = miniRndCorner(H, r.rndFloat());
    }
    // Row j of a copy covers columns x0 .. x0 + a - 1, cut at W - 1, and
    // lies on canvas row y0 + j, for j below b and y0 + j below H.
    forRowBands(0, H, W, [&](int y0, int y1) {
        for (const Corner& c : corners) {
            const int length = std::min(a, W - c.x0);
            if (length <= 0) continue;
            const int from = std::max(y0, c.y0), to = std::min({y1, c.y0 + b, H});
            for (int y = from; y < to; ++y) {
                const Color* in = grid.row(y - c.y0);
                Color* out = view.rowInside(y) + c.x0;
                for (int i = 0; i < length; ++i) out[i] = paintable(in[i]);
            }
        }
    });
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
    const PixelView view(r.canvas);
    // Every sampled index is a pixel of the canvas (at least 0, below W and H,
    // or 0 on an axis the even-size step brought down to 0).
    const int* column = columns.data();
    forRowBands(0, NY, NX, [&](int dy0, int dy1) {
        for (int dy = dy0; dy < dy1; ++dy) {
            const Color* in = view.rowInside(rows[static_cast<std::size_t>(dy)]);
            Color* out = grid.row(dy);
            for (int dx = 0; dx < NX; ++dx) out[dx] = in[column[dx]];
        }
    });
    const double GX = (W - 1) - NX;
    const double GY = (H - 1) - NY;
    if (GX <= 0 || GY <= 0) return;
    const double FX = ((W - 1) / GX) / 4.7;
    const double FY = ((H - 1) / GY) / 4.5;
    r.showProgress();
    const std::vector<int> us = deformReadIndices(W, FX, NX);
    const std::vector<int> vs = deformReadIndices(H, FY, NY);
    const int* u = us.data();
    const int length = static_cast<int>(us.size());   // at most W
    const int painted = static_cast<int>(vs.size());  // at most H rows
    for (int y = 0; y < painted; ++y) r.avanza(y);
    forRowBands(0, painted, length, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const Color* in = grid.row(vs[static_cast<std::size_t>(y)]);
            Color* out = view.rowInside(y);
            for (int x = 0; x < length; ++x) out[x] = paintable(in[u[x]]);
        }
    });
}

}  // namespace zolvik::effects
