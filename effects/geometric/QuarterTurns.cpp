#include <cmath>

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

namespace {

// The pixel array entry at the rounded source position, or -1 where the
// rounded index is negative.
inline Color sourceAt(const PixelGrid& grid, double sx, double sy) {
    const int ix = static_cast<int>(std::nearbyint(sx));
    const int iy = static_cast<int>(std::nearbyint(sy));
    if (ix < 0 || iy < 0) return kNoPixel;
    return grid.get(ix, iy);
}

}  // namespace

void RotazMeno(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const PixelGrid& grid = r.pixelArray();
    const double RW = static_cast<double>(W) / H;
    const double RH = static_cast<double>(H) / W;
    r.canvas.clear();
    double SX = -1.0;
    for (int Y = H; Y >= 1; --Y) {
        r.avanza(H - Y);
        SX += RW;
        double SY = 0.0;
        for (int X = 1; X <= W; ++X) {
            SY += RH;
            r.canvas.setPixel(X, Y, sourceAt(grid, SX, SY));
        }
    }
}

void RotazPiu(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const PixelGrid& grid = r.pixelArray();
    const double RW = static_cast<double>(W) / H;
    const double RH = static_cast<double>(H) / W;
    r.canvas.clear();
    double SX = 0.0;
    for (int Y = 1; Y <= H; ++Y) {
        r.avanza(Y);
        SX += RW;
        double SY = -1.0;
        for (int X = W; X >= 1; --X) {
            SY += RH;
            r.canvas.setPixel(X, Y, sourceAt(grid, SX, SY));
        }
    }
}

}  // namespace zolvik::effects
