#include "effects/tone/ParamWindow.h"

#include "app/Program.h"

namespace zolvik {

// Placeholder until the parameter window is built.
void runWithParameter(Program&, const QString&, int, std::string_view) {}
void Form11_SliderChange(Program&, int) {}
void Form11_OK(Program&) {}
void Form11_Annulla(Program&) {}
void registerToneForms(Program&) {}

}  // namespace zolvik
