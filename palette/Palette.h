#pragma once

#include <vector>

#include "palette/PaletteButton.h"

namespace zolvik {

class Program;

// Every button of the palette: the three history steps, then the effect
// buttons of the effects table in table order.
std::vector<PaletteButton> paletteButtons();

// SSCommand<button>_Click of the tool palette Form10.
void Palette_Click(Program& p, int button);
// The zoom buttons: Command1 (+0.3) and Command2 (-0.3).
void Command1_Click(Program& p);
void Command2_Click(Program& p);

// F6: shows the palette again (after its close button) while a picture is
// open, placed as when it first appears, and brings it forward.
void showPalette(Program& p);

// The handlers of Form10.
void registerPaletteForms(Program& p);

}  // namespace zolvik
