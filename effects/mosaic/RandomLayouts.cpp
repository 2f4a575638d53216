#include "effects/mosaic/Mosaic.h"

#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Placeholders until these effects are built.
void MiniRnd_Click(EffectRun&) {}
void MulStepRnd_Click(EffectRun& r) {
    r.showProgress();
}

}  // namespace zolvik::effects
