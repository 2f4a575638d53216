#include "effects/geometric/Geometric.h"

#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Placeholders until these effects are built.
void Top_Click(EffectRun&) {}
void Bottom_Click(EffectRun& r) {
    r.showProgress();
}
void Sini_Click(EffectRun& r) {
    r.showProgress();
}
void Destro_Click(EffectRun& r) {
    r.showProgress();
}

}  // namespace zolvik::effects
