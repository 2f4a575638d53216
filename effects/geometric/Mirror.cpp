#include <vector>

#include "effects/geometric/Geometric.h"
#include "pipeline/EffectRun.h"
#include "platform/PixelView.h"

namespace zolvik::effects {

// The three read the full dump in file order and paint each value at a
// position computed from their own two loops. A row's W + 1 values are
// taken from the dump in one go, after the row's progress update, and
// painted through a local view of the canvas (the same Set pixel rules);
// within a row every value lands on a pixel of its own, so the order of
// the stores does not matter.

namespace {

std::vector<Color> rowBuffer(int W) {
    return std::vector<Color>(W >= 0 ? static_cast<std::size_t>(W) + 1 : 0);
}

}  // namespace

void Specchio_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    PixelView canvas(r.canvas);
    std::vector<Color> values = rowBuffer(W);
    for (int y = 0; y <= H; ++y) {
        r.avanza(y);
        r.readDump(values.data(), values.size());
        for (int x = W; x >= 0; --x) canvas.set(x - 1, y, values[static_cast<std::size_t>(W - x)]);
    }
}

void Capov_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    PixelView canvas(r.canvas);
    std::vector<Color> values = rowBuffer(W);
    for (int y = H; y >= 0; --y) {
        r.avanza(H - y);
        r.readDump(values.data(), values.size());
        for (int x = W; x >= 0; --x)
            canvas.set(x - 1, y - 1, values[static_cast<std::size_t>(W - x)]);
    }
}

void CapovSpec(EffectRun& r) {
    const int W = r.W(), H = r.H();
    PixelView canvas(r.canvas);
    std::vector<Color> values = rowBuffer(W);
    for (int y = H; y >= 0; --y) {
        r.avanza(H - y);
        r.readDump(values.data(), values.size());
        for (int x = 0; x <= W; ++x) canvas.set(x, y - 1, values[static_cast<std::size_t>(x)]);
    }
}

}  // namespace zolvik::effects
