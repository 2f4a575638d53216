#include "effects/geometric/Geometric.h"
#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// The three read the full dump in file order and paint each value at a
// position computed from their own two loops.

void Specchio_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    for (int y = 0; y <= H; ++y) {
        r.avanza(y);
        for (int x = W; x >= 0; --x) r.canvas.setPixel(x - 1, y, r.readDump());
    }
}

void Capov_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    for (int y = H; y >= 0; --y) {
        r.avanza(H - y);
        for (int x = W; x >= 0; --x) r.canvas.setPixel(x - 1, y - 1, r.readDump());
    }
}

void CapovSpec(EffectRun& r) {
    const int W = r.W(), H = r.H();
    for (int y = H; y >= 0; --y) {
        r.avanza(H - y);
        for (int x = 0; x <= W; ++x) r.canvas.setPixel(x, y - 1, r.readDump());
    }
}

}  // namespace zolvik::effects
