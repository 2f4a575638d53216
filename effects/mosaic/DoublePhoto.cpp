#include "effects/mosaic/Mosaic.h"
#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Both double photos sample every second column (row) of the even-sized
// picture into their own dump, then paint each value twice: once into the
// straight copy and once into the mirrored one, the later write winning
// where the two copies meet. The canvas keeps its size, so after the
// even-size step the old last column (row) is still a real pixel that the
// loops read and paint.

void makeEvenSize(EffectRun& r) {
    if (r.m.ImgHeight % 2 != 0) --r.m.ImgHeight;
    if (r.m.ImgWidth % 2 != 0) --r.m.ImgWidth;
}

void Vertdop_Click(EffectRun& r) {
    makeEvenSize(r);
    const int W = r.W(), H = r.H();
    DumpWriter& out = r.beginDump();
    for (int y = 1; y <= H; ++y)
        for (int x = 1; x <= W; x += 2) out.write(r.canvas.readPixel(x, y));
    r.endDump();
    r.showProgress();
    for (int y = 1; y <= H; ++y) {
        r.avanza(y);
        for (int x = 1; x <= W / 2; ++x) {
            const Color c = r.readDump();
            r.canvas.setPixel(x + 1, y, c);
            r.canvas.setPixel(W - x - 1, y, c);
        }
    }
}

void Orizdop_Click(EffectRun& r) {
    makeEvenSize(r);
    const int W = r.W(), H = r.H();
    DumpWriter& out = r.beginDump();
    for (int y = 1; y <= H; y += 2)
        for (int x = 1; x <= W; ++x) out.write(r.canvas.readPixel(x, y));
    r.endDump();
    r.showProgress();
    for (int y = 1; y <= H / 2; ++y) {
        r.avanza(2 * y);
        for (int x = 1; x <= W; ++x) {
            const Color c = r.readDump();
            r.canvas.setPixel(x, y + 1, c);
            r.canvas.setPixel(x, H - y, c);
        }
    }
}

}  // namespace zolvik::effects
