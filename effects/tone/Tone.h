#pragma once

namespace zolvik {
class EffectRun;
}

// Bodies of the tone and artistic effects.
namespace zolvik::effects {

// NegativeGlass.cpp
void Negativo(EffectRun& r);
void Vetro(EffectRun& r);
// ColourEffects.cpp
void Colorazione(EffectRun& r);
void ColorRnd(EffectRun& r);
void Forbici(EffectRun& r);
// Artistic.cpp
void ArtUno_Click(EffectRun& r);
void ArtDue_Click(EffectRun& r);
void ArTre_Click(EffectRun& r);
void ArtQuat_Click(EffectRun& r);
void ArtCinq_Click(EffectRun& r);
void ArtSei_Click(EffectRun& r);
// Distortion.cpp
void DisUno_Click(EffectRun& r);
void DisDue_Click(EffectRun& r);
// Pastes the block of PixelArray with columns x..x+n and rows y..y+n at a
// random offset (the block procedure of Distorsione 2).
void sposta(EffectRun& r, int x, int y, int n);
// EmpireoFantastic.cpp
void EmpUno_Click(EffectRun& r);
void EmpDue_Click(EffectRun& r);
void FantUno_Click(EffectRun& r);
void FantDue_Click(EffectRun& r);

}  // namespace zolvik::effects
