#include "effects/geometric/Geometric.h"
#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// The reflections work on the live canvas without a copy. The kept half is
// scanned in two bands at once (rows Y and Int(H / 2) + Y for the vertical
// ones, columns X and Int(W / 2) + X for the horizontal ones), and each
// pixel read is painted at its mirror position. The scan orders make every
// read return the colour the mirror needs. Bounds are inclusive; a bound of
// W / 2 or H / 2 is the exact quotient, so the whole counter runs while it
// does not exceed it. Reads and writes past the picture's edge at the ends
// of the loops give -1 and change nothing.

void Sinvert_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const int lower = H / 2;  // Int(H / 2)
    Canvas& cv = r.canvas;
    for (int Y = 0; Y <= H / 2.0; ++Y) {
        r.avanza(2 * Y);
        for (int X = 0; X <= W / 2.0 - 1; ++X) {
            const Color a = cv.readPixel(X, Y);
            const Color b = cv.readPixel(X, lower + Y);
            cv.setPixel(W - 1 - X, Y, a);
            cv.setPixel(W - 1 - X, lower + Y, b);
        }
    }
}

void Desvert_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const int lower = H / 2;
    Canvas& cv = r.canvas;
    for (int Y = 0; Y <= H / 2.0; ++Y) {
        r.avanza(2 * Y);
        for (int X = W / 2; X <= W - 1; ++X) {
            cv.setPixel(W - 1 - X, Y, cv.readPixel(X, Y));
            cv.setPixel(W - 1 - X, lower + Y, cv.readPixel(X, lower + Y));
        }
    }
}

void Super_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const int right = W / 2;  // Int(W / 2)
    Canvas& cv = r.canvas;
    for (int Y = 0; Y <= H / 2; ++Y) {
        r.avanza(2 * Y);
        for (int X = 0; X <= W / 2; ++X) {
            cv.setPixel(X, H - 1 - Y, cv.readPixel(X, Y));
            cv.setPixel(right + X, H - 1 - Y, cv.readPixel(right + X, Y));
        }
    }
}

void Infer_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const int right = W / 2;
    Canvas& cv = r.canvas;
    for (int Y = H / 2; Y <= H; ++Y) {
        r.avanza(2 * Y - H + 1);
        for (int X = 0; X <= W / 2; ++X) {
            cv.setPixel(X, H - 1 - Y, cv.readPixel(X, Y));
            cv.setPixel(right + X, H - 1 - Y, cv.readPixel(right + X, Y));
        }
    }
}

}  // namespace zolvik::effects
