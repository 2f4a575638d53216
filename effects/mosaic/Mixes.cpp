#include <algorithm>

#include "effects/geometric/RowBands.h"
#include "effects/mosaic/Mosaic.h"
#include "pipeline/EffectRun.h"
#include "platform/Canvas.h"

namespace zolvik::effects {

// The frame has filled PixelArray (X 0..W, Y 0..H) before these run. The
// loops visit Y 0..H and X 0..W; only odd columns (rows) are painted, so the
// even ones are skipped outright, and so are the points outside the canvas
// (X = W or Y = H unless the even-size step left a real column or row there).
// The mirror is about X = W / 2 (Y = H / 2): odd column X takes column
// W - X, never W itself, so the extra column and row of -1 are never painted
// inside the picture.
//
// A row is painted from the copy only, so the rows are painted in bands on
// several threads (forRowBands), after the Avanza of every pass, in order.

namespace {

struct MixBounds {
    int W, H;
    int lastX, lastY;  // last column and row of the loops that lie on the canvas
};

MixBounds boundsOf(const EffectRun& r) {
    const int W = r.W(), H = r.H();
    return {W, H, std::min(W, r.canvas.width() - 1), std::min(H, r.canvas.height() - 1)};
}

// Odd columns of row y take the column mirror of the same row.
void mirrorOddColumns(const PixelView& view, const PixelGrid& grid, const MixBounds& b, int y) {
    const Color* in = grid.row(y);
    Color* out = view.rowInside(y);
    for (int x = 1; x <= b.lastX; x += 2) out[x] = paintable(in[b.W - x]);
}

// Row y takes row H - y of the copy.
void mirrorRow(const PixelView& view, const PixelGrid& grid, const MixBounds& b, int y) {
    const Color* in = grid.row(b.H - y);
    Color* out = view.rowInside(y);
    for (int x = 0; x <= b.lastX; ++x) out[x] = paintable(in[x]);
}

// The loop over Y = 0 .. H: Avanza(Y) for every pass, then paintRow(y) for
// the rows that lie on the canvas, in bands on several threads.
template <class PaintRow>
void mixRows(EffectRun& r, const MixBounds& b, const PaintRow& paintRow) {
    for (int y = 0; y <= b.H; ++y) r.avanza(y);
    forRowBands(0, b.lastY + 1, b.lastX + 1, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) paintRow(y);
    });
}

}  // namespace

void MixVert(EffectRun& r) {
    const MixBounds b = boundsOf(r);
    const PixelGrid& grid = r.pixelArray();
    const PixelView view(r.canvas);
    mixRows(r, b, [&](int y) { mirrorOddColumns(view, grid, b, y); });
}

void MixOriz(EffectRun& r) {
    const MixBounds b = boundsOf(r);
    const PixelGrid& grid = r.pixelArray();
    const PixelView view(r.canvas);
    mixRows(r, b, [&](int y) {
        if (y % 2 != 0) mirrorRow(view, grid, b, y);
    });
}

// A point with odd X and odd Y is painted twice and keeps the row mirror's
// value; so odd rows take the row mirror everywhere and even rows the
// column mirror at odd X.
void MixMultif(EffectRun& r) {
    const MixBounds b = boundsOf(r);
    const PixelGrid& grid = r.pixelArray();
    const PixelView view(r.canvas);
    mixRows(r, b, [&](int y) {
        if (y % 2 != 0)
            mirrorRow(view, grid, b, y);
        else
            mirrorOddColumns(view, grid, b, y);
    });
}

}  // namespace zolvik::effects
