#include "effects/mosaic/Mosaic.h"
#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// The frame has filled PixelArray (X 0..W, Y 0..H) before these run. The
// loops visit X 0..W and Y 0..H; only odd columns (rows) are painted, so the
// even ones are skipped outright. The mirror is about X = W / 2 (Y = H / 2):
// odd column X takes column W - X, never W itself, so the extra column and
// row of -1 are never painted inside the picture.

void MixVert(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const PixelGrid& grid = r.pixelArray();
    for (int y = 0; y <= H; ++y) {
        r.avanza(y);
        for (int x = 1; x <= W; x += 2) r.canvas.setPixel(x, y, grid.at(W - x, y));
    }
}

void MixOriz(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const PixelGrid& grid = r.pixelArray();
    for (int y = 0; y <= H; ++y) {
        r.avanza(y);
        if (y % 2 == 0) continue;
        for (int x = 0; x <= W; ++x) r.canvas.setPixel(x, y, grid.at(x, H - y));
    }
}

// A point with odd X and odd Y is painted twice and keeps the row mirror's
// value; so odd rows take the row mirror everywhere and even rows the
// column mirror at odd X.
void MixMultif(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const PixelGrid& grid = r.pixelArray();
    for (int y = 0; y <= H; ++y) {
        r.avanza(y);
        if (y % 2 != 0) {
            for (int x = 0; x <= W; ++x) r.canvas.setPixel(x, y, grid.at(x, H - y));
        } else {
            for (int x = 1; x <= W; x += 2) r.canvas.setPixel(x, y, grid.at(W - x, y));
        }
    }
}

}  // namespace zolvik::effects
