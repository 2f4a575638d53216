#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "effects/geometric/Geometric.h"
#include "effects/geometric/RowBands.h"
#include "pipeline/EffectRun.h"
#include "session/PixelGrid.h"

namespace zolvik::effects {

// The two quarter turns resample the turned picture into the unchanged
// W x H frame. The source column SX and source row SY are running sums,
// advanced by repeated addition of RW = W / H and RH = H / W and rounded to
// the nearest index, halves to even (std::nearbyint in the default rounding
// mode). Rows and columns 0 are never painted: they keep what Clear put
// back, the background picture. A negative source index reads as -1.
//
// The loops of the turns are shaped for speed, with the same result:
//
// - SX depends on the row only and SY, restarted on every row, takes the
//   same values on every row. Both sequences are worked out once, by the
//   same repeated additions as the loops make, into an index per output row
//   and an index per output column. Pixel (X, Y) is then simply the grid
//   cell (column of Y, row of X): a gather.
// - Clear followed by the loops leaves the background picture only where
//   the loops do not paint: row 0, column 0, and whatever of the canvas lies
//   beyond column W or row H (after the even-size step of the double photos
//   the canvas is bigger than W x H). Only those pixels are copied back from
//   the background instead of the whole picture.
// - One output row reads one column of PixelArray, which in memory is a
//   walk with a stride of a whole grid row. The rows are painted in bands of
//   neighbouring rows and each band in tiles of neighbouring columns: the
//   rows of a band read neighbouring columns, so the grid cache lines a tile
//   reads are loaded once and serve the whole band.
// - Avanza still comes once per outer pass, in the loops' order: the calls
//   for a band's rows are made just before the band is painted.

namespace {

// Output rows per band and output columns per tile. A tile reads about
// kTile grid rows, a few cache lines of each, and writes kBand x kTile
// canvas pixels; both stay in the second-level cache while the band's rows
// are painted. (Measured: larger or smaller sizes gain nothing.)
constexpr int kBand = 32;
constexpr int kTile = 256;

inline int roundIndex(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// The rounded values of a running sum that starts at `start` and takes
// `count` additions of `step`, in the order the loops make them.
std::vector<int> runningIndices(double start, double step, int count) {
    std::vector<int> out(static_cast<std::size_t>(std::max(count, 0)));
    double sum = start;
    for (int& index : out) {
        sum += step;
        index = roundIndex(sum);
    }
    return out;
}

// Paints the canvas as Clear followed by the two loops of a turn would:
// pixel (X, Y), X = 1 .. W and Y = 1 .. H, takes grid cell
// (columnOf[Y], rowOf[X]); the rest of the canvas keeps the background
// picture. A column index outside the grid or a row index outside 0 .. H
// reads -1. `fromBottom` gives the outer loop's order and progress values:
// Y from H down to 1 with Avanza(H - Y), otherwise Y from 1 up to H with
// Avanza(Y).
void paintTurn(EffectRun& r, const std::vector<int>& columnOf, const std::vector<int>& rowOf,
               bool fromBottom) {
    const int W = r.W(), H = r.H();
    PixelGrid& grid = r.pixelArray();
    Canvas& canvas = r.canvas;
    const int cw = canvas.width(), ch = canvas.height();
    const PixelBuffer& background = r.background();
    assert(background.size() == canvas.pixels().size());
    const PixelView view(canvas);

    // What Set pixel paints for -1.
    const Color kPaintedNoPixel = paintable(kNoPixel);

    // The painted part of the canvas: Set pixel changes nothing outside it.
    const int lastX = std::max(0, std::min(W, cw - 1));
    const int lastY = std::max(0, std::min(H, ch - 1));

    // Grid cell (x, y) is cells[y * stride + x]. rowOffset[X] points at the
    // grid row of output column X; a row index that reads -1 gets offset 0
    // (a real cell, read and then painted over) and is listed in
    // noPixelColumns.
    const Color* cells = grid.row(0);
    const std::ptrdiff_t stride = grid.columns();
    const int rowLimit = std::min(H, grid.rows() - 1);
    std::vector<int> rowOffset(static_cast<std::size_t>(lastX) + 1, 0);
    std::vector<int> noPixelColumns;
    for (int X = 1; X <= lastX; ++X) {
        const int iy = rowOf[static_cast<std::size_t>(X)];
        if (iy >= 0 && iy <= rowLimit)
            rowOffset[static_cast<std::size_t>(X)] = static_cast<int>(iy * stride);
        else
            noPixelColumns.push_back(X);
    }

    const auto canvasRow = [&view](int y) { return view.rowInside(y); };
    const auto restore = [&](int y, int from, int to) {  // columns from .. to - 1
        if (from >= to) return;
        const auto row = background.begin() + static_cast<std::ptrdiff_t>(y) * cw;
        std::copy(row + from, row + to, canvasRow(y) + from);
    };

    // Rows the loops do not paint at all.
    restore(0, 0, cw);
    for (int y = lastY + 1; y < ch; ++y) restore(y, 0, cw);

    // Output rows y0 .. y1 (inclusive, within 1 .. lastY), column tile by
    // column tile.
    const auto paintBand = [&](int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            restore(y, 0, 1);
            restore(y, lastX + 1, cw);
        }
        // The grid column each row reads; a column that reads -1 reads
        // column 0 instead and the row is painted over afterwards.
        Color* out[kBand];
        const Color* column[kBand];
        const int n = y1 - y0 + 1;
        for (int k = 0; k < n; ++k) {
            const int ix = columnOf[static_cast<std::size_t>(y0 + k)];
            out[k] = canvasRow(y0 + k);
            column[k] = cells + (ix >= 0 && ix < grid.columns() ? ix : 0);
        }
        for (int x0 = 1; x0 <= lastX; x0 += kTile) {
            const int x1 = std::min(lastX, x0 + kTile - 1);
            int k = 0;
            // Four rows at a time: they share each rowOffset load, and their
            // four reads of a column fall in the same grid row.
            for (; k + 4 <= n; k += 4) {
                const Color *s0 = column[k], *s1 = column[k + 1], *s2 = column[k + 2],
                            *s3 = column[k + 3];
                Color *o0 = out[k], *o1 = out[k + 1], *o2 = out[k + 2], *o3 = out[k + 3];
                for (int x = x0; x <= x1; ++x) {
                    const int offset = rowOffset[static_cast<std::size_t>(x)];
                    o0[x] = paintable(s0[offset]);
                    o1[x] = paintable(s1[offset]);
                    o2[x] = paintable(s2[offset]);
                    o3[x] = paintable(s3[offset]);
                }
            }
            for (; k < n; ++k)
                for (int x = x0; x <= x1; ++x)
                    out[k][x] = paintable(column[k][rowOffset[static_cast<std::size_t>(x)]]);
        }
        for (int y = y0; y <= y1; ++y) {
            const int ix = columnOf[static_cast<std::size_t>(y)];
            if (ix < 0 || ix >= grid.columns())
                std::fill(canvasRow(y) + 1, canvasRow(y) + lastX + 1, kPaintedNoPixel);
        }
        for (int x : noPixelColumns)
            for (int y = y0; y <= y1; ++y) canvasRow(y)[x] = kPaintedNoPixel;
    };

    // The outer loop, a band of kBand passes at a time: the progress of
    // every pass in order, then the bands, each of which paints only its
    // own rows, on several threads (forEachBand).
    std::vector<std::pair<int, int>> bands;
    for (int pass = 0; pass < H; pass += kBand) {
        const int passEnd = std::min(H, pass + kBand);  // passes pass .. passEnd - 1
        for (int n = pass; n < passEnd; ++n) r.avanza(fromBottom ? n : n + 1);
        // Pass n paints row H - n (from the bottom) or row n + 1.
        const int yA = fromBottom ? H - (passEnd - 1) : pass + 1;
        const int yB = fromBottom ? H - pass : passEnd;
        const int y0 = std::max(1, yA), y1 = std::min(lastY, yB);
        if (y0 <= y1) bands.emplace_back(y0, y1);
    }
    forEachBand(static_cast<int>(bands.size()), [&](int b) {
        paintBand(bands[static_cast<std::size_t>(b)].first,
                  bands[static_cast<std::size_t>(b)].second);
    });
}

}  // namespace

void RotazMeno(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const double RW = static_cast<double>(W) / H;
    const double RH = static_cast<double>(H) / W;
    // Outer pass n (Y = H - n) makes SX = -1 + RW + ... (n + 1 additions);
    // inner pass X makes SY = 0 + RH + ... (X additions).
    const std::vector<int> sx = runningIndices(-1.0, RW, H);
    const std::vector<int> sy = runningIndices(0.0, RH, W);
    std::vector<int> columnOf(static_cast<std::size_t>(H) + 1),
        rowOf(static_cast<std::size_t>(W) + 1);
    for (int Y = 1; Y <= H; ++Y)
        columnOf[static_cast<std::size_t>(Y)] = sx[static_cast<std::size_t>(H - Y)];
    for (int X = 1; X <= W; ++X)
        rowOf[static_cast<std::size_t>(X)] = sy[static_cast<std::size_t>(X - 1)];
    paintTurn(r, columnOf, rowOf, true);
}

void RotazPiu(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const double RW = static_cast<double>(W) / H;
    const double RH = static_cast<double>(H) / W;
    // Outer pass Y makes SX = 0 + RW + ... (Y additions); inner pass n
    // (X = W - n) makes SY = -1 + RH + ... (n + 1 additions).
    const std::vector<int> sx = runningIndices(0.0, RW, H);
    const std::vector<int> sy = runningIndices(-1.0, RH, W);
    std::vector<int> columnOf(static_cast<std::size_t>(H) + 1),
        rowOf(static_cast<std::size_t>(W) + 1);
    for (int Y = 1; Y <= H; ++Y)
        columnOf[static_cast<std::size_t>(Y)] = sx[static_cast<std::size_t>(Y - 1)];
    for (int X = 1; X <= W; ++X)
        rowOf[static_cast<std::size_t>(X)] = sy[static_cast<std::size_t>(W - X)];
    paintTurn(r, columnOf, rowOf, false);
}

}  // namespace zolvik::effects
