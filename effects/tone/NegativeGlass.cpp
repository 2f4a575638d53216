#include "effects/tone/Tone.h"

#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Placeholders until these effects are built.
void Negativo(EffectRun&) {}
void Vetro(EffectRun&) {}

}  // namespace zolvik::effects
