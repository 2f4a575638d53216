#include "effects/tone/Tone.h"

#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Placeholders until these effects are built.
void DisUno_Click(EffectRun&) {}
void DisDue_Click(EffectRun& r) {
    r.showProgress();
}

}  // namespace zolvik::effects
