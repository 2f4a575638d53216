#pragma once

#include <QString>
#include <string_view>

namespace zolvik {

class Program;

// The caller's side of the parameter window: caption Form11, set
// ParamIndex, show it modally, run the effect when it was confirmed, reset
// ParamOk.
void runWithParameter(Program& p, const QString& caption, int slot, std::string_view procedure);

// Events of Form11.
void Form11_SliderChange(Program& p, int value);
void Form11_OK(Program& p);
void Form11_Annulla(Program& p);

// The handlers of Form11.
void registerToneForms(Program& p);

}  // namespace zolvik
