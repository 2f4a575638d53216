#pragma once

#include "session/Session.h"

namespace zolvik {

// Puts every menu entry in its design state (the main window just loaded).
void applyDesignMenuStates(Session& p);

// Sets a menu entry's Enabled state; for "&Salva File" and the history
// steps' entries the working state's ActionStates too.
void setMenuState(Session& p, int index, bool on);
// Sets a history button's Enabled state and the working state's.
void setPaletteState(Session& p, int button, bool on);
// Sets whether the palette shows the hourglass, and the working state's.
void setPaletteBusy(Session& p, bool busy);

// Shows what the working state says of the windows an effect changes:
// the Enabled states of "&Salva File" and the history steps' entries and
// buttons, the check mark (on the entry of LastMenuId, off elsewhere) and
// the palette's pointer. A failed effect puts the state back and calls it.
void updateActions(Session& p);

// The states of the windows as the window side starts them, taken into the
// working state when a session begins.
void takeActionStates(Session& p);

// The menu state for no picture, and for an open picture (the menu tree's
// `picture` column).
void Disabil(Session& p);
void Abilita(Session& p);

}  // namespace zolvik
