#include <algorithm>

#include "effects/tone/Tone.h"
#include "pipeline/EffectRun.h"
#include "platform/Parallel.h"
#include "platform/PixelView.h"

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
    PixelView canvas(r.canvas);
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
// row or column. Each block re-seeds the random source first.
//
// The block is pasted row by row, which paints what the column-by-column
// paste paints: the cells that land on one point are those of a set of
// columns times a set of rows (the clamped ones), and in either order the
// last of them is the one of the highest column and the highest row.
void sposta(EffectRun& r, int x, int y, int n) {
    const int W = r.W(), H = r.H();
    const PixelGrid& grid = r.m.PixelArray;
    PixelView canvas(r.canvas);
    r.reseed();
    const int ox = intRnd(r, 20) - 10;
    const int oy = intRnd(r, 20) - 10;
    const auto clamp = [](int v, int last) {
        if (v < 0) v = 0;
        if (v > last) v = last;
        return v;
    };
    // Column W and row H are outside the picture: the capture did not fill
    // them, so they are not painted.
    const int lastColumn = std::min(x + n, W - 1);
    const int lastRow = std::min(y + n, H - 1);
    // Within a row: the columns clamped onto the left edge, those that land
    // inside as they are, and those clamped onto the right edge, in order.
    const int inFrom = std::max(x, -ox);
    const int inTo = std::min(lastColumn, W - 1 - ox);
    for (int j = y; j <= lastRow; ++j) {
        const Color* cells = grid.row(j);
        const int py = clamp(j + oy, H - 1);
        Color* const out = canvas.row(py);
        if (!out || W > canvas.width()) {
            for (int i = x; i <= lastColumn; ++i) canvas.set(clamp(i + ox, W - 1), py, cells[i]);
            continue;
        }
        int i = x;
        for (; i <= lastColumn && i < inFrom; ++i) out[clamp(i + ox, W - 1)] = paintable(cells[i]);
        for (; i <= inTo; ++i) out[i + ox] = paintable(cells[i]);
        for (; i <= lastColumn; ++i) out[clamp(i + ox, W - 1)] = paintable(cells[i]);
    }
}

// Cuts the picture into square blocks of one random size R (2..39) and
// pastes each back at a random offset. All colours come from a capture
// taken before the first block.
void DisDue_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    PixelGrid& grid = r.pixelArray();
    const PixelView canvas(r.canvas);
    parallelFor(H > 0 ? static_cast<std::size_t>(H) : 0, 64, [&](std::size_t y0, std::size_t y1) {
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
            Color* row = &grid.at(0, y);
            for (int x = 0; x < W; ++x) row[x] = canvas.read(x, y);
        }
    });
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
