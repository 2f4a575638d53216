#pragma once

#include "session/Session.h"

namespace zolvik {

// Puts every menu entry in its design state (the main window just loaded).
void applyDesignMenuStates(Session& p);

// Sets the working state's Enabled state of "&Salva File" or a history
// step's entry and shows it; the other entries follow from the picture
// (Disabil, Abilita) and are left alone.
void setMenuState(Session& p, int index, bool on);
// The same for a history button of the palette.
void setPaletteState(Session& p, int button, bool on);
// Sets whether the palette shows the hourglass, and the working state's.
void setPaletteBusy(Session& p, bool busy);

// Shows what the working state says of the windows: every menu entry's
// Enabled state (the kept ones, the others derived from the picture), the
// history buttons', the check mark (on the entry of LastMenuId, off
// elsewhere) and the palette's pointer. A failed effect puts the state back
// and calls it.
void updateActions(Session& p);

// The states of the windows as the window side starts them, taken into the
// working state when a session begins.
void takeActionStates(Session& p);

// The working state for no picture, and for an open picture, and the menu
// entries' states that follow from it (the menu tree's `picture` column).
void Disabil(Session& p);
void Abilita(Session& p);

}  // namespace zolvik
