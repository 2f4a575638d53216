#pragma once

#include <cstdint>
#include <span>

namespace zolvik {

class Program;
struct EffectDef;

using MenuHandler = void (*)(Program&, std::int16_t index);

// What opening a picture (Abilita) and closing it (Disabil) do to an
// entry's Enabled.
enum class PictureRule {
    Free,     // neither touches it
    Picture,  // disabled without a picture, enabled with one
    History,  // disabled without a picture; the history steps enable it
    Opened,   // enabled when a picture opens, left as it is when it closes
    Always,   // enabled by both
};

// One entry of Form1's menu tree. Entries are listed in Index order; the
// control-collection position of an entry is Index - 1.
struct MenuEntry {
    std::int16_t index;
    const char* name;     // control name ("Apri")
    const char* caption;  // "&Apri"; "-" makes a separator
    std::int16_t parent;  // Index of the title it sits under; 0 = the menu bar
    bool title;           // opens a submenu
    bool designEnabled;
    bool designVisible;
    PictureRule picture;
    // nullptr: none, or the effect whose row names this entry (menuEffect).
    MenuHandler handler;
};

// The kMenuCount entries of the main window's menus.
std::span<const MenuEntry> menuTable();
const MenuEntry& menuEntry(int index);  // index 1..kMenuCount

// The menu state for no picture, and for an open picture (the
// `picture` column).
void Disabil(Program& p);
void Abilita(Program& p);

// The effect that menu entry `index` runs, or nullptr.
const EffectDef* menuEffect(int index);
// The Index of the effect's menu entry; 0 when it has none.
int menuIndexOf(const EffectDef& effect);

// Puts every entry in its design state (Form1 just loaded).
void applyDesignMenuStates(Program& p);

}  // namespace zolvik
