#pragma once

#include <vector>

#include "palette/PaletteButton.h"

namespace zolvik {

class Program;

// Every button of the palette: the three history steps, then the effect
// buttons of the effects table in table order.
std::vector<PaletteButton> paletteButtons();
// How many there are: they are numbered SSCommand1..SSCommand<count>.
int paletteButtonCount();

// SSCommand<button>_Click of the tool palette.
void Palette_Click(Program& p, int button);
// The zoom buttons: zoom in (Command1, +0.3) and zoom out (Command2, -0.3).
void ZoomIn_Click(Program& p);
void ZoomOut_Click(Program& p);

// F6: shows the palette again (after its close button) while a picture is
// open, placed as when it first appears, and brings it forward.
void showPalette(Program& p);

// The handlers of the palette window.
void registerPaletteForms(Program& p);

}  // namespace zolvik
