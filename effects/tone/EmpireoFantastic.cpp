#include <algorithm>
#include <cstdlib>
#include <vector>

#include "effects/tone/MirrorPairs.h"
#include "effects/tone/Tone.h"
#include "pipeline/EffectRun.h"
#include "platform/PixelView.h"

namespace zolvik::effects {

namespace {

// Fantastic 1 and 2: a point that differs from the point read just before
// it (in scan order, across row ends; 0 before the first) becomes its
// distance from K; runs of equal points keep their colour after the first.
// Each point is read just before it is painted and prev is the colour read,
// so a row's colours can be taken all at once at the start of its pass: the
// result is the same, and the loop over the row vectorises.
void fantastic(EffectRun& r, Color K) {
    const int W = r.W(), H = r.H();
    PixelView canvas(r.canvas);
    const auto paint = [K](Color b, Color prev) {
        return paintable(b == prev ? b : std::abs(b - K));
    };
    std::vector<Color> read(static_cast<std::size_t>(std::max(W, 0)));
    Color prev = 0;
    for (int y = 0; y < H; ++y) {
        r.avanza(y);
        Color* row = canvas.row(y);
        const int inside = row ? std::min(W, canvas.width()) : 0;
        if (inside > 0) {
            std::copy_n(row, inside, read.data());
            row[0] = paint(read[0], prev);
            for (int x = 1; x < inside; ++x) row[x] = paint(read[x], read[x - 1]);
            prev = read[static_cast<std::size_t>(inside - 1)];
        }
        // Points beyond the canvas read -1 and take no paint.
        for (int x = inside; x < W; ++x) prev = canvas.read(x, y);
    }
}

}  // namespace

// The difference between a point and its half-turn partner, read from the
// live canvas, except where the two differ by more than 10200000: there the
// point keeps its colour.
//
// A pair {u, v}, u scanned first, is stepped at u and then at v (see
// MirrorPairs.h): u takes its difference from v, then v its difference
// from the new u. That is painted pair by pair; the plain scan below is
// kept for a picture that reaches beyond the canvas.
void EmpUno_Click(EffectRun& r) {
    const auto step = [](Color self, Color partner) {
        const Color d = std::abs(partner - self);
        return paintable(d <= 10200000 ? d : self);
    };
    const auto pair = [step](Color& u, Color& v) {
        u = step(u, v);
        v = step(v, u);
    };
    if (paintMirrorPairs<Mirror::HalfTurn>(r, pair)) return;
    const int W = r.W(), H = r.H();
    PixelView canvas(r.canvas);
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
    PixelView canvas(r.canvas);
    for (int y = 0; y < H; ++y) {
        r.avanza(y);
        // Points beyond the canvas read -1 and take no paint: only the row's
        // points inside it change. Their colours are below 2^24, so the
        // quotient needs no range test before rounding.
        Color* row = canvas.row(y);
        const int inside = row ? std::min(W, canvas.width()) : 0;
        for (int x = 0; x < inside; ++x) row[x] = paintable(roundInRange(row[x] / 1.002));
    }
}

void FantUno_Click(EffectRun& r) {
    fantastic(r, 30000);
}
void FantDue_Click(EffectRun& r) {
    fantastic(r, 20000);
}

}  // namespace zolvik::effects
