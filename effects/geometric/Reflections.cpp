#include "effects/geometric/Geometric.h"

#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Placeholders until these effects are built.
void Sinvert_Click(EffectRun&) {}
void Desvert_Click(EffectRun&) {}
void Super_Click(EffectRun&) {}
void Infer_Click(EffectRun&) {}

}  // namespace zolvik::effects
