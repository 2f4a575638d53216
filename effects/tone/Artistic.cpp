#include <cstdlib>

#include "effects/tone/MirrorPairs.h"
#include "effects/tone/Tone.h"
#include "pipeline/EffectRun.h"
#include "platform/PixelView.h"

namespace zolvik::effects {

namespace {

enum class Receiver { Scanned, Partner };

// The six share one body: scan the live canvas row by row from the top,
// each row from the left; read the scanned point and its mirror partner now
// (so a partner that was already repainted gives its new colour) and paint
// the absolute difference of the two packed numbers into one of them.
//
// A pair {u, v}, u scanned first, is stepped at u and then at v (see
// MirrorPairs.h). When the scanned point receives: u becomes |u - v|, then
// v becomes |v - u'|. When the partner receives: v becomes |u - v|, then u
// becomes |u - v'|. That is painted pair by pair; the plain scan below is
// kept for a picture that reaches beyond the canvas.
template <Mirror mirror, Receiver receiver>
void artistico(EffectRun& r) {
    const auto pair = [](Color& u, Color& v) {
        const Color first = paintable(std::abs(u - v));
        if (receiver == Receiver::Scanned) {
            v = paintable(std::abs(v - first));
            u = first;
        } else {
            u = paintable(std::abs(u - first));
            v = first;
        }
    };
    if (paintMirrorPairs<mirror>(r, pair)) return;
    const int W = r.W(), H = r.H();
    PixelView canvas(r.canvas);
    for (int y = 0; y < H; ++y) {
        r.avanza(y);
        const int py = mirror == Mirror::LeftRight ? y : H - 1 - y;
        for (int x = 0; x < W; ++x) {
            const int px = mirror == Mirror::TopBottom ? x : W - 1 - x;
            const Color a = canvas.read(x, y);
            const Color b = canvas.read(px, py);
            const Color d = std::abs(a - b);
            if (receiver == Receiver::Scanned)
                canvas.set(x, y, d);
            else
                canvas.set(px, py, d);
        }
    }
}

}  // namespace

void ArtUno_Click(EffectRun& r) {
    artistico<Mirror::HalfTurn, Receiver::Scanned>(r);
}
void ArtDue_Click(EffectRun& r) {
    artistico<Mirror::HalfTurn, Receiver::Partner>(r);
}
void ArTre_Click(EffectRun& r) {
    artistico<Mirror::LeftRight, Receiver::Partner>(r);
}
void ArtQuat_Click(EffectRun& r) {
    artistico<Mirror::TopBottom, Receiver::Scanned>(r);
}
void ArtCinq_Click(EffectRun& r) {
    artistico<Mirror::LeftRight, Receiver::Scanned>(r);
}
void ArtSei_Click(EffectRun& r) {
    artistico<Mirror::TopBottom, Receiver::Partner>(r);
}

}  // namespace zolvik::effects
