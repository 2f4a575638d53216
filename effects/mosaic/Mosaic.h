#pragma once

namespace zolvik {
class EffectRun;
}

// Bodies of the mosaic and random-layout effects.
namespace zolvik::effects {

// DoublePhoto.cpp
void Vertdop_Click(EffectRun& r);
void Orizdop_Click(EffectRun& r);
// Multifoto.cpp
void Multifoto_Click(EffectRun& r);
// MultiStep.cpp
void Orizstep_Click(EffectRun& r);
void Vertstep_Click(EffectRun& r);
void MultiFotoStep(EffectRun& r);
// Mixes.cpp
void MixVert(EffectRun& r);
void MixOriz(EffectRun& r);
void MixMultif(EffectRun& r);
// RandomLayouts.cpp
void MiniRnd_Click(EffectRun& r);
void MulStepRnd_Click(EffectRun& r);

}  // namespace zolvik::effects
