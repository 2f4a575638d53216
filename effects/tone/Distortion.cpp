#include "effects/tone/Tone.h"
#include "pipeline/EffectRun.h"
#include "platform/LiveCanvas.h"

namespace zolvik::effects {

namespace {

// Int(Rnd x scale) for a positive scale: the product is never negative, so
// truncation is the floor.
int intRnd(EffectRun& r, double scale) {
    return static_cast<int>(r.rnd() * scale);
}

}  // namespace

// Smears the picture: every point of the even rows up to H - 6 and of the
// columns up to W - 6, read from the live canvas, is copied 1..5 points to
// the right and 1..5 points down (dx drawn before dy). Rows read later may
// already hold moved points, which then travel on.
void DisUno_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    LiveCanvas canvas(r.canvas);
    for (int y = 0; y <= H - 6; y += 2) {
        r.avanza(y);
        for (int x = 0; x <= W - 6; ++x) {
            const Color c = canvas.read(x, y);
            const int dx = intRnd(r, 5) + 1;
            const int dy = intRnd(r, 5) + 1;
            canvas.set(x + dx, y + dy, c);
        }
    }
}

// Pastes the block of PixelArray with columns x..x+n and rows y..y+n onto
// the canvas, displaced by a random offset of -10..9 in each direction and
// clamped to the picture, so blocks near the edges pile onto the outermost
// row or column. Each block re-seeds the random source first. The block is
// pasted column by column.
void sposta(EffectRun& r, int x, int y, int n) {
    const int W = r.W(), H = r.H();
    const PixelGrid& grid = r.m.PixelArray;
    LiveCanvas canvas(r.canvas);
    r.reseed();
    r.canvas.setPixelScale();
    const int ox = intRnd(r, 20) - 10;
    const int oy = intRnd(r, 20) - 10;
    for (int i = x; i <= x + n; ++i) {
        if (i > W) break;
        for (int j = y; j <= y + n; ++j) {
            if (j > H) break;
            // Column W and row H are outside the picture: the capture did
            // not fill them, so they are not painted.
            if (i == W || j == H) continue;
            int px = i + ox, py = j + oy;
            if (px < 0) px = 0;
            if (py < 0) py = 0;
            if (px > W - 1) px = W - 1;
            if (py > H - 1) py = H - 1;
            canvas.set(px, py, grid.at(i, j));
        }
    }
}

// Cuts the picture into square blocks of one random size R (2..39) and
// pastes each back at a random offset. All colours come from a capture
// taken before the first block.
void DisDue_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    PixelGrid& grid = r.pixelArray();
    const LiveCanvas canvas(r.canvas);
    for (int y = 0; y < H; ++y) {
        Color* row = &grid.at(0, y);
        for (int x = 0; x < W; ++x) row[x] = canvas.read(x, y);
    }
    const int R = intRnd(r, 38) + 2;
    r.showProgress();
    const double rowLimit = (H - 1) - R / 2.0;
    const double columnLimit = (W - 1) - R / 2.0;
    for (int i = 0; i <= rowLimit; i += R) {
        r.avanza(i);
        for (int j = 0; j <= columnLimit; j += R) sposta(r, j, i, R);
    }
}

}  // namespace zolvik::effects
