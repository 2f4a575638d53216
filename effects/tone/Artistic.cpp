#include <cstdlib>

#include "effects/tone/Tone.h"
#include "pipeline/EffectRun.h"
#include "platform/PixelView.h"

namespace zolvik::effects {

namespace {

enum class Mirror { HalfTurn, LeftRight, TopBottom };
enum class Receiver { Scanned, Partner };

// The six share one body: scan the live canvas row by row from the top,
// each row from the left; read the scanned point and its mirror partner now
// (so a partner that was already repainted gives its new colour) and paint
// the absolute difference of the two packed numbers into one of them.
template <Mirror mirror, Receiver receiver>
void artistico(EffectRun& r) {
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
