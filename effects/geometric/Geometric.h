#pragma once

namespace zolvik {
class EffectRun;
}

// Bodies of the geometric effects: mirror, flip and half turn; quarter
// turns; reflections; edge zooms; corner and centre zooms. Each is the part
// of its procedure inside the run frame (see effects/EffectsTable.cpp).
namespace zolvik::effects {

// Mirror.cpp
void Specchio_Click(EffectRun& r);
void Capov_Click(EffectRun& r);
void CapovSpec(EffectRun& r);
// QuarterTurns.cpp
void RotazMeno(EffectRun& r);
void RotazPiu(EffectRun& r);
// Reflections.cpp
void Sinvert_Click(EffectRun& r);
void Desvert_Click(EffectRun& r);
void Super_Click(EffectRun& r);
void Infer_Click(EffectRun& r);
// EdgeZooms.cpp
void Top_Click(EffectRun& r);
void Bottom_Click(EffectRun& r);
void Sini_Click(EffectRun& r);
void Destro_Click(EffectRun& r);
// BlockZooms.cpp
void Sintop_Click(EffectRun& r);
void Destop_Click(EffectRun& r);
void Sinbot_Click(EffectRun& r);
void Desbot_Click(EffectRun& r);
void Incentro_Click(EffectRun& r);

}  // namespace zolvik::effects
