#include "effects/tone/Tone.h"

#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Placeholders until these effects are built.
void EmpUno_Click(EffectRun&) {}
void EmpDue_Click(EffectRun&) {}
void FantUno_Click(EffectRun&) {}
void FantDue_Click(EffectRun&) {}

}  // namespace zolvik::effects
