#include "app/MenuTable.h"

#include <string_view>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "effects/EffectsTable.h"
#include "picture/History.h"
#include "picture/Open.h"
#include "picture/Save.h"

namespace zolvik {

namespace {

// The entries that run a command of their own. An entry without one runs
// the effect whose row in the effects table names it (menuEffect), so an
// effect's entry cannot lose or mismatch its handler.
struct Command {
    int index;
    MenuHandler handler;
};

constexpr Command kCommands[] = {
    {kMenuApri, Apri_Click},         {kMenuSalva, Salva_Click},
    {menuIndex("Esci"), Esci_Click}, {kMenuUndo, Undo_Click},
    {kMenuOrig, Orig_Click},         {kMenuRedo, Redo_Click},
    {menuIndex("Inf"), Inf_Click},   {menuIndex("Inter"), Inter_Click},
};

}  // namespace

MenuHandler menuHandler(int index) {
    for (const Command& c : kCommands)
        if (c.index == index) return c.handler;
    return nullptr;
}

const EffectDef* menuEffect(int index) {
    if (index < 1 || index > kMenuCount) return nullptr;
    return effectByMenuName(menuEntry(index).name);
}

}  // namespace zolvik
