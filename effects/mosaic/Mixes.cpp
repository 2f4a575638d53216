#include "effects/mosaic/Mosaic.h"

#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Placeholders until these effects are built.
void MixVert(EffectRun&) {}
void MixOriz(EffectRun&) {}
void MixMultif(EffectRun&) {}

}  // namespace zolvik::effects
