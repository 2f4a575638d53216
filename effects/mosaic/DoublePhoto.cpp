#include "effects/mosaic/Mosaic.h"
#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Both double photos sample every second column (row) of the even-sized
// picture into their own dump, then paint each value twice: once into the
// straight copy and once into the mirrored one, the later write winning
// where the two copies meet. The canvas keeps its size, so after the
// even-size step the old last column (row) is still a real pixel that the
// loops read and paint.

namespace {

// How many of 1, 3, 5 ... are at most n.
std::size_t oddCount(int n) {
    return n > 0 ? static_cast<std::size_t>(n + 1) / 2 : 0;
}

}  // namespace

void makeEvenSize(EffectRun& r) {
    r.makeEvenSize();
}

void Vertdop_Click(EffectRun& r) {
    makeEvenSize(r);
    const int W = r.W(), H = r.H();
    const Canvas& cv = r.canvas;
    r.writeDump(H > 0 ? static_cast<std::size_t>(H) : 0, oddCount(W),
                [&](std::size_t i, char* out) {
                    const int y = static_cast<int>(i) + 1;
                    for (int x = 1; x <= W; x += 2)
                        out = DumpWriter::appendLine(out, cv.readPixel(x, y));
                    return out;
                });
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
    const Canvas& cv = r.canvas;
    r.writeDump(oddCount(H), W > 0 ? static_cast<std::size_t>(W) : 0,
                [&](std::size_t i, char* out) {
                    const int y = 2 * static_cast<int>(i) + 1;
                    for (int x = 1; x <= W; ++x)
                        out = DumpWriter::appendLine(out, cv.readPixel(x, y));
                    return out;
                });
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
