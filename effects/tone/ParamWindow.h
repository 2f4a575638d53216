#pragma once

namespace zolvik {

class Program;
struct EffectDef;

// The caller's side of the parameter window, as the palette's parameter
// buttons use it: caption Form11 with the effect's display name, set
// ParamIndex to its Valori slot, show the window modally, run the effect
// when it was confirmed with "OK", and reset ParamOk in every case.
void runWithParameter(Program& p, const EffectDef& effect);

// Events of Form11.
void Form11_Load(Program& p);    // placement relative to the palette
void Form11_Resize(Program& p);  // re-creates Valori, reads "valori.tip", shows the value
void Form11_SliderChange(Program& p, int value);
void Form11_OK(Program& p);       // Command1 "OK"
void Form11_Annulla(Program& p);  // Command2 "Annulla"

// The handlers of Form11.
void registerToneForms(Program& p);

}  // namespace zolvik
