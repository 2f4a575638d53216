#include "effects/geometric/Geometric.h"

#include "pipeline/EffectRun.h"

namespace zolvik::effects {

// Placeholders until these effects are built.
void Sintop_Click(EffectRun& r) {
    r.showProgress();
}
void Destop_Click(EffectRun& r) {
    r.showProgress();
}
void Sinbot_Click(EffectRun& r) {
    r.showProgress();
}
void Desbot_Click(EffectRun& r) {
    r.showProgress();
}
void Incentro_Click(EffectRun& r) {
    r.showProgress();
}

}  // namespace zolvik::effects
