#pragma once

#include <cstdint>
#include <span>

namespace zolvik {

class Program;

using MenuHandler = void (*)(Program&, std::int16_t index);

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
    MenuHandler handler;  // nullptr: no handler
};

// The 62 entries of the main window's menus.
std::span<const MenuEntry> menuTable();
const MenuEntry& menuEntry(int index);  // index 1..62

// The menu state for no picture, and for an open picture.
void Disabil(Program& p);
void Abilita(Program& p);

// Puts every entry in its design state (Form1 just loaded).
void applyDesignMenuStates(Program& p);

}  // namespace zolvik
