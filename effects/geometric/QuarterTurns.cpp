#include "effects/geometric/Geometric.h"

#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Placeholders until these effects are built.
void RotazMeno(EffectRun&) {}
void RotazPiu(EffectRun&) {}

}  // namespace zolvik::effects
