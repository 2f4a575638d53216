#include "effects/mosaic/Mosaic.h"
#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Four copies at half size from the odd-coordinate dump: upright, mirrored
// left-right, upside down and turned, each value painted at its four places.
void Multifoto_Click(EffectRun& r) {
    makeEvenSize(r);
    const int W = r.W(), H = r.H();
    r.catturaMez();
    r.showProgress();
    for (int y = 1; y <= H / 2; ++y) {
        r.avanza(2 * y);
        for (int x = 1; x <= W / 2; ++x) {
            const Color c = r.readDump();
            r.canvas.setPixel(x, y, c);
            r.canvas.setPixel(W - x, y, c);
            r.canvas.setPixel(x, H - y, c);
            r.canvas.setPixel(W - x, H - y, c);
        }
    }
}

}  // namespace zolvik::effects
