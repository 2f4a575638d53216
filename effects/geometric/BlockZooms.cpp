#include <cmath>
#include <vector>

#include "effects/geometric/Geometric.h"
#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// The corner and centre zooms write one block of the picture to their own
// dump and paint every value as a 2 x 2 square. Bounds are inclusive; the
// quarters start at the exact quotients W / 2 and H / 2, kept fractional in
// double counters, and the canvas maps a fractional position to the pixel
// that contains it. Every block has Int(W / 2) + 1 columns, so each dump row
// fills exactly one pair of canvas rows.

namespace {

// The own dump: rows y0 .. y1 (outer), columns x0 .. x1 (inner), then the
// progress window and the common painting pass.
void zoomBlock(EffectRun& r, double y0, double y1, double x0, double x1) {
    const Canvas& cv = r.canvas;
    std::vector<float> rows, columns;
    for (double Y = y0; Y <= y1; Y += 1.0) rows.push_back(static_cast<float>(Y));
    for (double X = x0; X <= x1; X += 1.0) columns.push_back(static_cast<float>(X));
    r.writeDump(rows.size(), columns.size(), [&](std::size_t i, char* out) {
        const float y = rows[i];
        for (const float x : columns) out = DumpWriter::appendLine(out, cv.readPixelAt(x, y));
        return out;
    });
    r.showProgress();

    const int W = r.W(), H = r.H();
    Canvas& canvas = r.canvas;
    for (int Y = 0; Y <= H; Y += 2) {
        r.avanza(Y);
        for (int X = 0; X <= W; X += 2) {
            const Color c = r.readDump();
            canvas.setPixel(X, Y, c);
            canvas.setPixel(X + 1, Y, c);
            canvas.setPixel(X, Y + 1, c);
            canvas.setPixel(X + 1, Y + 1, c);
        }
    }
}

}  // namespace

void Sintop_Click(EffectRun& r) {
    const double W = r.W(), H = r.H();
    zoomBlock(r, 0, H / 2, 0, W / 2);
}

void Destop_Click(EffectRun& r) {
    const double W = r.W(), H = r.H();
    zoomBlock(r, 0, H / 2, W / 2, W);
}

void Sinbot_Click(EffectRun& r) {
    const double W = r.W(), H = r.H();
    zoomBlock(r, H / 2, H, 0, W / 2);
}

void Desbot_Click(EffectRun& r) {
    const double W = r.W(), H = r.H();
    zoomBlock(r, H / 2, H, W / 2, W);
}

// The centre block: whole bounds, Int(H / 4) .. Int(H - H / 4) and
// Int(W / 4) .. Int(W / 4) + Int(W / 2). When H divided by 4 leaves 3 it has
// one row more than the painting pass reads.
void Incentro_Click(EffectRun& r) {
    const double W = r.W(), H = r.H();
    const double left = std::floor(W / 4);
    zoomBlock(r, std::floor(H / 4), std::floor(H - H / 4), left, left + std::floor(W / 2));
}

}  // namespace zolvik::effects
