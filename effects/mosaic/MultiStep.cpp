#include "effects/mosaic/Mosaic.h"

#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Placeholders until these effects are built.
void Orizstep_Click(EffectRun& r) {
    r.showProgress();
}
void Vertstep_Click(EffectRun& r) {
    r.showProgress();
}
void MultiFotoStep(EffectRun& r) {
    r.showProgress();
}

}  // namespace zolvik::effects
