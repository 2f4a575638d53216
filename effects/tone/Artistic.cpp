#include "effects/tone/Tone.h"

#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Placeholders until these effects are built.
void ArtUno_Click(EffectRun&) {}
void ArtDue_Click(EffectRun&) {}
void ArTre_Click(EffectRun&) {}
void ArtQuat_Click(EffectRun&) {}
void ArtCinq_Click(EffectRun&) {}
void ArtSei_Click(EffectRun&) {}

}  // namespace zolvik::effects
