#include <algorithm>

#include "effects/geometric/Geometric.h"
#include "effects/geometric/RowBands.h"
#include "pipeline/EffectRun.h"
#include "platform/PixelView.h"

namespace zolvik::effects {

// The reflections work on the live canvas without a copy. Their loops scan
// the kept half in two bands at once (rows Y and Int(H / 2) + Y for the
// vertical ones, columns X and Int(W / 2) + X for the horizontal ones) and
// paint each pixel read at its mirror position; bounds are inclusive, and a
// bound of W / 2 or H / 2 is the exact quotient. What those loops leave is
// painted here row by row, with the same result:
//
// - Vertical (Sinvert, Desvert): every pass reads and paints within one
//   row, and the columns it reads are never painted (the middle column of
//   an odd width is painted with itself, before anything else of the row in
//   Desvert's order). So each row is a mirror copy of its kept half: rows 0
//   .. 2 Int(H / 2) (row Int(H / 2) comes twice, with the same result), as
//   far as the canvas reaches - row H is a real row after the double
//   photos' even-size step, and is mirrored too.
// - Horizontal (Super, Infer): pass Y copies row Y onto row H - 1 - Y,
//   columns 0 .. 2 Int(W / 2) within the canvas (column Int(W / 2) comes
//   twice; for even W the last one is column W, outside the picture unless
//   the even-size step left one). The rows read are never painted, except
//   for one row mapped onto itself: the middle row of an odd height, and
//   in Super with even H row H / 2 - 1, which the last pass paints with row
//   H / 2, itself painted with row H / 2 - 1 by the pass before. Either way
//   that row keeps its colours (their low 24 bits); it is painted first, so
//   the row copied from it reads those.
//
// Every pass's Avanza comes first, in the loop's order; then the rows are
// painted in bands on several threads, each band writing only its own rows
// and reading only rows no band writes.

namespace {

// Columns 0 .. count - 1 of row `from` onto row `to` (possibly the same).
void copyRow(const PixelView& view, int from, int to, int count) {
    const Color* in = view.rowInside(from);
    Color* out = view.rowInside(to);
    for (int x = 0; x < count; ++x) out[x] = paintable(in[x]);
}

// The columns the horizontal reflections paint: 0 .. 2 Int(W / 2), within
// the canvas.
int horizontalColumns(const PixelView& view, int W) {
    return std::min(2 * (W / 2), view.width() - 1) + 1;
}

// The rows the vertical reflections paint: 0 .. 2 Int(H / 2), within the
// canvas.
int verticalRows(const PixelView& view, int H) {
    return std::min(2 * (H / 2), view.height() - 1) + 1;
}

}  // namespace

void Sinvert_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    for (int Y = 0; Y <= H / 2.0; ++Y) r.avanza(2 * Y);
    const PixelView view(r.canvas);
    // X from 0 up to W / 2 - 1: Int(W / 2) columns, painted at W - 1 - X.
    const int count = W / 2;
    forRowBands(0, verticalRows(view, H), W, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            Color* row = view.rowInside(y);
            for (int X = 0; X < count; ++X) row[W - 1 - X] = paintable(row[X]);
        }
    });
}

void Desvert_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    for (int Y = 0; Y <= H / 2.0; ++Y) r.avanza(2 * Y);
    const PixelView view(r.canvas);
    // X from Int(W / 2) up to W - 1, painted at W - 1 - X: for odd W the
    // first is the middle column onto itself, then Int(W / 2) columns
    // onto columns Int(W / 2) - 1 .. 0.
    const int count = W / 2;
    forRowBands(0, verticalRows(view, H), W, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            Color* row = view.rowInside(y);
            if (W % 2 != 0) row[count] = paintable(row[count]);
            for (int x = 0; x < count; ++x) row[x] = paintable(row[W - 1 - x]);
        }
    });
}

void Super_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    for (int Y = 0; Y <= H / 2; ++Y) r.avanza(2 * Y);
    const PixelView view(r.canvas);
    const int columns = horizontalColumns(view, W);
    const int half = H / 2;
    // The row painted with itself (none when H = 0); then passes 0 ..
    // Int(H / 2) - 1 onto rows H - 1 .. H - Int(H / 2).
    if (const int self = H - 1 - half; self >= 0) copyRow(view, self, self, columns);
    forRowBands(0, half, columns, [&](int y0, int y1) {
        for (int Y = y0; Y < y1; ++Y) copyRow(view, Y, H - 1 - Y, columns);
    });
}

void Infer_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    for (int Y = H / 2; Y <= H; ++Y) r.avanza(2 * Y - H + 1);
    const PixelView view(r.canvas);
    const int columns = horizontalColumns(view, W);
    const int half = H / 2;
    // The middle row of an odd height onto itself; the passes Y = H - 1 ..
    // H - Int(H / 2) onto rows 0 .. Int(H / 2) - 1 (pass H paints row -1,
    // nothing).
    if (H % 2 != 0) copyRow(view, half, half, columns);
    forRowBands(0, half, columns, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) copyRow(view, H - 1 - y, y, columns);
    });
}

}  // namespace zolvik::effects
