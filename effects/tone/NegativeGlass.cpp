#include "effects/tone/Tone.h"
#include "pipeline/EffectRun.h"
#include "platform/LiveCanvas.h"

namespace zolvik::effects {

// Both read the full dump in file order (X 0..W, Y 0..H) and take their
// parameter V from Valori(ParamIndex).

// A negative of the whole packed colour number: the borrows between the
// channels shift the hues, and V shifts the result further. The painted
// number is handed to the canvas as it is, also above 16777215.
void Negativo(EffectRun& r) {
    const int W = r.W(), H = r.H();
    LiveCanvas canvas(r.canvas);
    const double base = 16800000.0 + 20.0 * r.value();
    for (int y = 0; y <= H; ++y) {
        r.avanza(y);
        for (int x = 0; x <= W; ++x) {
            const Color c = r.readDump();
            canvas.set(x, y, roundColour(base - c));
        }
    }
}

// Glass: every pixel moves down and to the right along the diagonal by a
// distance proportional to its own packed colour number. The canvas is not
// cleared; where several pixels land on one point the last one painted wins.
void Vetro(EffectRun& r) {
    const int W = r.W(), H = r.H();
    LiveCanvas canvas(r.canvas);
    double V = r.value();
    // The slider stops at 10000; a hand-edited value at or beyond 12010
    // would divide by zero or shift the other way.
    if (V >= 12010.0) V = 12000.0;
    const double F = 0.4 * (12010.0 - V);
    for (int y = 0; y <= H; ++y) {
        r.avanza(y);
        for (int x = 0; x <= W; ++x) {
            const Color c = r.readDump();
            // The dump's extra column and row (-1) are no pixels: their tiny
            // negative shift must not pull them into the picture.
            if (x == W || y == H) continue;
            const double d = (c / F) / 1000.0;
            canvas.setAt(static_cast<float>(x + d), static_cast<float>(y + d), c);
        }
    }
}

}  // namespace zolvik::effects
