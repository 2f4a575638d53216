#include <vector>

#include "effects/geometric/Geometric.h"
#include "pipeline/EffectRun.h"
#include "platform/PixelView.h"

namespace zolvik::effects {

// The edge zooms double one half of the picture along one axis by painting
// every value of the dump twice, on two neighbouring rows or columns. Bounds
// are inclusive and W / 2, H / 2 are exact quotients: a loop that starts at
// one keeps the half in its (double) counter, and the canvas maps the
// fractional position to the pixel that contains it. Each dump row holds as
// many values as the painting loops take per row, so rows stay aligned.

namespace {

// A loop's number of passes as a count (none for a negative one).
std::size_t valueCount(int n) {
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Paints each dump value at (X, Y) and (X, Y + 1): rows 0, 2, 4 ... up to H,
// W + 1 values each, with the progress update once per row pair; a row of
// the dump is read at a time, after the progress update.
void paintRowPairs(EffectRun& r) {
    const int W = r.W(), H = r.H();
    PixelView cv(r.canvas);
    std::vector<Color> values(valueCount(W + 1));
    for (int Y = 0; Y <= H; Y += 2) {
        r.avanza(Y);
        r.readDump(values.data(), values.size());
        for (int X = 0; X <= W; ++X) {
            const Color c = values[static_cast<std::size_t>(X)];
            cv.set(X, Y, c);
            cv.set(X, Y + 1, c);
        }
    }
}

// Paints each dump value at (X, Y) and (X + 1, Y): every row, columns 0, 2,
// 4 ... up to W.
void paintColumnPairs(EffectRun& r, bool progress) {
    const int W = r.W(), H = r.H();
    Canvas& cv = r.canvas;
    for (int Y = 0; Y <= H; ++Y) {
        if (progress) r.avanza(Y);
        for (int X = 0; X <= W; X += 2) {
            const Color c = r.readDump();
            cv.setPixel(X, Y, c);
            cv.setPixel(X + 1, Y, c);
        }
    }
}

}  // namespace

// The full dump taken by the frame; only its first Int(H / 2) + 1 rows are
// read, the rest is left unread.
void Top_Click(EffectRun& r) {
    paintRowPairs(r);
}

void Bottom_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const Canvas& cv = r.canvas;
    std::vector<float> rows;
    for (double Y = H / 2.0; Y <= H; Y += 1.0) rows.push_back(static_cast<float>(Y));
    r.writeDump(rows.size(), valueCount(W + 1), [&](std::size_t i, char* out) {
        const float y = rows[i];
        for (int X = 0; X <= W; ++X)
            out = DumpWriter::appendLine(out, cv.readPixelAt(static_cast<float>(X), y));
        return out;
    });
    r.showProgress();
    paintRowPairs(r);
}

// The progress update runs while the dump is written, before the progress
// window is shown; the painting loops do not call it.
void Sini_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const Canvas& cv = r.canvas;
    int perRow = 0;
    for (int X = 0; X <= W / 2.0; ++X) ++perRow;
    r.writeDump(
        valueCount(H + 1), valueCount(perRow),
        [&](std::size_t i, char* out) {
            const int Y = static_cast<int>(i);
            for (int X = 0; X < perRow; ++X) out = DumpWriter::appendLine(out, cv.readPixel(X, Y));
            return out;
        },
        [&] {
            for (int Y = 0; Y <= H; ++Y) r.avanza(Y);
        });
    r.showProgress();
    paintColumnPairs(r, false);
}

void Destro_Click(EffectRun& r) {
    const int W = r.W(), H = r.H();
    const Canvas& cv = r.canvas;
    std::vector<float> columns;
    for (double X = W / 2.0; X <= W; X += 1.0) columns.push_back(static_cast<float>(X));
    r.writeDump(valueCount(H + 1), columns.size(), [&](std::size_t i, char* out) {
        const float y = static_cast<float>(static_cast<int>(i));
        for (const float x : columns) out = DumpWriter::appendLine(out, cv.readPixelAt(x, y));
        return out;
    });
    r.showProgress();
    paintColumnPairs(r, true);
}

}  // namespace zolvik::effects
