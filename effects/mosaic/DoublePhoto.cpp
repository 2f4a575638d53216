#include "effects/mosaic/Mosaic.h"

#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Placeholders until these effects are built.
void Vertdop_Click(EffectRun& r) {
    r.showProgress();
}
void Orizdop_Click(EffectRun& r) {
    r.showProgress();
}

}  // namespace zolvik::effects
