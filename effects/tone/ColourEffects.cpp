#include "effects/tone/Tone.h"

#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Placeholders until these effects are built.
void Colorazione(EffectRun&) {}
void ColorRnd(EffectRun&) {}
void Forbici(EffectRun&) {}

}  // namespace zolvik::effects
