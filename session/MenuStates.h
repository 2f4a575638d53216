#pragma once

#include "session/Session.h"

namespace zolvik {

// Puts every menu entry in its design state (the main window just loaded).
void applyDesignMenuStates(Session& p);

// The menu state for no picture, and for an open picture (the menu tree's
// `picture` column).
void Disabil(Session& p);
void Abilita(Session& p);

}  // namespace zolvik
