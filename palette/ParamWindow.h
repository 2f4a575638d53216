#pragma once

namespace zolvik {

class Session;
struct EffectDef;

// The caller's side of the parameter window, as the palette's parameter
// buttons use it: caption the window with the effect's display name, set
// ParamIndex to its Valori slot, show the window modally, run the effect
// when it was confirmed with "OK", and reset ParamOk in every case.
void runWithParameter(Session& p, const EffectDef& effect);

// Events of the parameter window.
void ParamWindow_Load(Session& p);    // placement relative to the palette
void ParamWindow_Resize(Session& p);  // re-creates Valori, reads "valori.tip", shows the value
void ParamWindow_SliderChange(Session& p, int value);
void ParamWindow_OK(Session& p);       // Command1 "OK"
void ParamWindow_Annulla(Session& p);  // Command2 "Annulla"

// The handlers of the parameter window.
void registerParamWindowForms(Session& p);

}  // namespace zolvik
