#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/geometric/Geometric.h"
#include "pipeline/EffectRun.h"
#include "pipeline/PixelGrid.h"

namespace zolvik::effects {

// The two quarter turns resample the turned picture into the unchanged
// W x H frame. The source column SX and source row SY are running sums,
// advanced by repeated addition of RW = W / H and RH = H / W and rounded to
// the nearest index, halves to even (std::nearbyint in the default rounding
// mode). Rows and columns 0 are never painted: they keep what Clear put
// back, the background picture. A negative source index reads as -1.
//
// SY restarts at the same value on every row and takes the same additions,
// so its rounded values are the same on every row: they are worked out once,
// by the same repeated addition, before the rows are painted. Each row then
// reads one column of PixelArray.

namespace {

inline int roundIndex(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// The rounded values SY takes over one row: start + RH, start + 2 RH, ...
// (W sums, in the order the inner loop makes them). The sums end at H at
// most; an index past H (or a negative one) is marked -1 and reads -1.
std::vector<int> rowIndices(double start, double RH, int W, int H) {
    std::vector<int> out(static_cast<std::size_t>(W));
    double SY = start;
    for (int n = 0; n < W; ++n) {
        SY += RH;
        const int iy = roundIndex(SY);
        out[static_cast<std::size_t>(n)] = iy <= H ? iy : -1;
    }
    return out;
}

// Reads PixelArray one column at a time. Walking down a column of the grid
// touches a new memory page on every row, so the reader copies a strip of
// neighbouring columns at once into column-major order: a column becomes one
// contiguous run, and each grid row is visited once per strip instead of once
// per column. The turns ask for columns in rising order, so every strip is
// loaded once.
class ColumnReader {
  public:
    ColumnReader(PixelGrid& grid, int rows) : grid_(grid), rows_(rows) {}

    // Column ix, rows 0 .. rows - 1; nullptr for a negative index (or one
    // past the grid), which reads -1.
    const Color* column(int ix) {
        if (ix < 0 || ix >= grid_.columns()) return nullptr;
        if (ix < base_ || ix >= base_ + width_) load(ix);
        return strip_.data() + static_cast<std::size_t>(ix - base_) * rows_;
    }

  private:
    static constexpr int kStrip = 64;
    static constexpr int kBlock = 16;

    void load(int ix) {
        base_ = ix;
        width_ = std::min(kStrip, grid_.columns() - ix);
        strip_.resize(static_cast<std::size_t>(width_) * rows_);
        // A block of rows at a time, so that both the grid rows read and the
        // strip columns written stay in the cache.
        for (int y0 = 0; y0 < rows_; y0 += kBlock) {
            const int y1 = std::min(rows_, y0 + kBlock);
            for (int k = 0; k < width_; ++k) {
                Color* dst = strip_.data() + static_cast<std::size_t>(k) * rows_;
                for (int iy = y0; iy < y1; ++iy) dst[iy] = grid_.at(ix + k, iy);
            }
        }
    }

    PixelGrid& grid_;
    const int rows_;
    int base_ = 0;
    int width_ = 0;
    std::vector<Color> strip_;
};

// Entry iy of a column, -1 where either index was negative.
inline Color pick(const Color* column, int iy) {
    return column && iy >= 0 ? column[iy] : kNoPixel;
}

}  // namespace

void RotazMeno(EffectRun& r) {
    const int W = r.W(), H = r.H();
    ColumnReader source(r.pixelArray(), H + 1);
    const double RW = static_cast<double>(W) / H;
    const double RH = static_cast<double>(H) / W;
    r.canvas.clear();
    const std::vector<int> rows = rowIndices(0.0, RH, W, H);  // for X = 1 .. W
    double SX = -1.0;
    for (int Y = H; Y >= 1; --Y) {
        r.avanza(H - Y);
        SX += RW;
        const Color* column = source.column(roundIndex(SX));
        for (int X = 1; X <= W; ++X)
            r.canvas.setPixel(X, Y, pick(column, rows[static_cast<std::size_t>(X - 1)]));
    }
}

void RotazPiu(EffectRun& r) {
    const int W = r.W(), H = r.H();
    ColumnReader source(r.pixelArray(), H + 1);
    const double RW = static_cast<double>(W) / H;
    const double RH = static_cast<double>(H) / W;
    r.canvas.clear();
    const std::vector<int> rows = rowIndices(-1.0, RH, W, H);  // for X = W .. 1
    double SX = 0.0;
    for (int Y = 1; Y <= H; ++Y) {
        r.avanza(Y);
        SX += RW;
        const Color* column = source.column(roundIndex(SX));
        for (int X = W; X >= 1; --X)
            r.canvas.setPixel(X, Y, pick(column, rows[static_cast<std::size_t>(W - X)]));
    }
}

}  // namespace zolvik::effects
