#include "session/MenuStates.h"

namespace zolvik {

namespace {

// The working state's copy of a menu entry's or palette button's Enabled
// state; nullptr for the entries and buttons it does not keep.
bool* menuAction(ActionStates& a, int index) {
    if (index == kMenuSalva) return &a.salva;
    if (index == kMenuUndo) return &a.undo;
    if (index == kMenuOrig) return &a.orig;
    if (index == kMenuRedo) return &a.redo;
    return nullptr;
}

bool* paletteAction(ActionStates& a, int button) {
    if (button == kPaletteUndo) return &a.paletteUndo;
    if (button == kPaletteOrig) return &a.paletteOrig;
    if (button == kPaletteRedo) return &a.paletteRedo;
    return nullptr;
}

}  // namespace

void setMenuState(Session& p, int index, bool on) {
    if (bool* kept = menuAction(p.m.Actions, index)) *kept = on;
    p.ui.setMenuEnabled(index, on);
}

void setPaletteState(Session& p, int button, bool on) {
    if (bool* kept = paletteAction(p.m.Actions, button)) *kept = on;
    p.ui.setPaletteEnabled(button, on);
}

void setPaletteBusy(Session& p, bool busy) {
    p.m.Actions.busy = busy;
    p.roster.setMousePointer(FormId::Palette,
                             busy ? MousePointer::Hourglass : MousePointer::Default);
}

void updateActions(Session& p) {
    ActionStates& a = p.m.Actions;
    for (const int index : {kMenuSalva, kMenuUndo, kMenuOrig, kMenuRedo})
        p.ui.setMenuEnabled(index, *menuAction(a, index));
    const int checked = p.m.LastMenuId != 0 ? p.m.LastMenuId + 1 : 0;
    for (const MenuEntry& e : kMenuTree) p.ui.setMenuChecked(e.index, e.index == checked);
    for (const int button : {kPaletteUndo, kPaletteOrig, kPaletteRedo})
        p.ui.setPaletteEnabled(button, *paletteAction(a, button));
    // A palette that is not there is not made for its pointer.
    if (p.ui.isLoaded(FormId::Palette))
        p.ui.setMousePointer(FormId::Palette,
                             a.busy ? MousePointer::Hourglass : MousePointer::Default);
}

void takeActionStates(Session& p) {
    ActionStates& a = p.m.Actions;
    for (const int index : {kMenuSalva, kMenuUndo, kMenuOrig, kMenuRedo})
        *menuAction(a, index) = p.ui.menuEnabled(index);
    for (const int button : {kPaletteUndo, kPaletteOrig, kPaletteRedo})
        *paletteAction(a, button) = p.ui.paletteEnabled(button);
    a.busy = p.ui.isLoaded(FormId::Palette) &&
             p.ui.mousePointer(FormId::Palette) == MousePointer::Hourglass;
}

void applyDesignMenuStates(Session& p) {
    for (const MenuEntry& e : kMenuTree) {
        setMenuState(p, e.index, e.designEnabled);
        p.ui.setMenuVisible(e.index, e.designVisible);
        p.ui.setMenuChecked(e.index, false);
    }
}

void Disabil(Session& p) {
    for (const MenuEntry& e : kMenuTree) {
        switch (e.picture) {
            case PictureRule::Picture:
            case PictureRule::History:
                setMenuState(p, e.index, false);
                break;
            case PictureRule::Always:
                setMenuState(p, e.index, true);
                break;
            case PictureRule::Free:
            case PictureRule::Opened:
                break;
        }
    }
}

void Abilita(Session& p) {
    for (const MenuEntry& e : kMenuTree) {
        switch (e.picture) {
            case PictureRule::Picture:
            case PictureRule::Opened:
            case PictureRule::Always:
                setMenuState(p, e.index, true);
                break;
            case PictureRule::Free:
            case PictureRule::History:
                break;
        }
    }
}

}  // namespace zolvik
