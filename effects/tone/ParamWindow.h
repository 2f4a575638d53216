#pragma once

namespace zolvik {

class Program;
struct EffectDef;

// The caller's side of the parameter window, as the palette's parameter
// buttons use it: caption the window with the effect's display name, set
// ParamIndex to its Valori slot, show the window modally, run the effect
// when it was confirmed with "OK", and reset ParamOk in every case.
void runWithParameter(Program& p, const EffectDef& effect);

// Events of the parameter window.
void ParamWindow_Load(Program& p);    // placement relative to the palette
void ParamWindow_Resize(Program& p);  // re-creates Valori, reads "valori.tip", shows the value
void ParamWindow_SliderChange(Program& p, int value);
void ParamWindow_OK(Program& p);       // Command1 "OK"
void ParamWindow_Annulla(Program& p);  // Command2 "Annulla"

// The handlers of the parameter window.
void registerToneForms(Program& p);

}  // namespace zolvik
