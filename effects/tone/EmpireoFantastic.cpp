#include <cstdlib>

#include "effects/tone/LiveCanvas.h"
#include "effects/tone/Tone.h"
#include "pipeline/EffectRun.h"

namespace zolvik::effects {

namespace {

// Fantastic 1 and 2: a point that differs from the point read just before
// it (in scan order, across row ends; 0 before the first) becomes its
// distance from K; runs of equal points keep their colour after the first.
void fantastic(EffectRun& r, Color K) {
    const int W = r.W(), H = r.H();
    LiveCanvas canvas(r.canvas);
    Color prev = 0;
    for (int y = 0; y < H; ++y) {
        r.avanza(y);
        for (int x = 0; x < W; ++x) {
            const Color b = canvas.read(x, y);
            canvas.set(x, y, b == prev ? b : std::abs(b - K));
            prev = b;  // the colour read, not the one painted
        }
    }
}

}  // namespace

// The difference between a point and its half-turn partner, read from the
// live canvas, except where the two differ by more than 10200000: there the
// point keeps its colour.
void EmpUno_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    LiveCanvas canvas(r.canvas);
    for (int y = 0; y < H; ++y) {
        r.avanza(y);
        for (int x = 0; x < W; ++x) {
            const Color a = canvas.read(W - 1 - x, H - 1 - y);
            const Color b = canvas.read(x, y);
            const Color d = std::abs(a - b);
            canvas.set(x, y, d <= 10200000 ? d : b);
        }
    }
}

// Every packed colour number divided by 1.002.
void EmpDue_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    LiveCanvas canvas(r.canvas);
    for (int y = 0; y < H; ++y) {
        r.avanza(y);
        for (int x = 0; x < W; ++x) canvas.set(x, y, roundColour(canvas.read(x, y) / 1.002));
    }
}

void FantUno_Click(EffectRun& r) {
    fantastic(r, 30000);
}
void FantDue_Click(EffectRun& r) {
    fantastic(r, 20000);
}

}  // namespace zolvik::effects
