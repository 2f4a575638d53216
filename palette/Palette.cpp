#include "palette/Palette.h"

#include "app/Program.h"

namespace zolvik {

// Placeholder until the palette is built.
void Palette_Click(Program&, int) {}
void Command1_Click(Program&) {}
void Command2_Click(Program&) {}
void registerPaletteForms(Program&) {}

}  // namespace zolvik
