#pragma once

#include <cstdint>

#include "platform/MenuTree.h"

namespace zolvik {

class Program;
struct EffectDef;

using MenuHandler = void (*)(Program&, std::int16_t index);

// The command that menu entry `index` runs, or nullptr: an effect's entry
// runs its effect (menuEffect), a title or a separator nothing.
MenuHandler menuHandler(int index);

// The menu state for no picture, and for an open picture (the
// `picture` column).
void Disabil(Program& p);
void Abilita(Program& p);

// The effect that menu entry `index` runs, or nullptr.
const EffectDef* menuEffect(int index);
// The Index of the effect's menu entry; 0 when it has none.
int menuIndexOf(const EffectDef& effect);

// Puts every entry in its design state (the main window just loaded).
void applyDesignMenuStates(Program& p);

}  // namespace zolvik
