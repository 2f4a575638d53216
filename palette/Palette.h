#pragma once

#include <vector>

#include "palette/PaletteButton.h"

namespace zolvik {

class Session;
struct EffectDef;

// Every button of the palette: the three history steps, then the effect
// buttons in the palette's table order.
std::vector<PaletteButton> paletteButtons();
// How many there are: they are numbered SSCommand1..SSCommand<count>.
int paletteButtonCount();

// The effect that palette button `button` runs, or nullptr (a history step
// or no such button).
const EffectDef* effectByPaletteButton(int button);
// The number of the effect's palette button; 0 when it has none.
int paletteButtonOf(const EffectDef& effect);

// SSCommand<button>_Click of the tool palette.
void Palette_Click(Session& p, int button);
// The zoom buttons: zoom in (Command1, +0.3) and zoom out (Command2, -0.3).
void ZoomIn_Click(Session& p);
void ZoomOut_Click(Session& p);

// F6: shows the palette again (after its close button) while a picture is
// open, placed as when it first appears, and brings it forward.
void showPalette(Session& p);

// The handlers of the palette window.
void registerPaletteForms(Session& p);

}  // namespace zolvik
